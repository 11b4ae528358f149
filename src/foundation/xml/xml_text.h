// The text of an XML file, decoded once, for the scan and for the DOM alike.
#pragma once

#include <string_view>
#include <vector>

#include "com/owners.h"

namespace fixtara {

// The file's characters in UTF-8, as its byte order mark and its declaration say they are encoded: UTF-8, UTF-16 in
// either byte order, or an encoding that keeps ASCII as it is and that the declaration names by one of its names. A
// text of two-byte characters has a mark or begins with "<?"; any other is UTF-8 unless its declaration names another
// encoding. One mark is taken off, and the file's declaration gives way to the library's, which names no encoding, so
// that no parser decodes the text again. Bytes that are no text in their encoding, a declaration that XML's grammar
// refuses, an encoding that is not known here or that disagrees with the mark, a second mark and a NUL fail with
// kFileNotFound, as a file that does not load. A file in UTF-8 without a mark or declaration keeps its bytes.
std::vector<std::uint8_t> XMLFileAsUtf8(std::vector<std::uint8_t> bytes);

inline std::string_view AsChars(Bytes bytes) noexcept {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace fixtara
