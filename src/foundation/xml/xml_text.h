// The text of an XML file, decoded once, for the scan and for the DOM alike.
#pragma once

#include <string_view>
#include <vector>

#include "com/owners.h"

namespace fixtara {

// The file's characters in UTF-8, as its byte order mark and its declaration say they are encoded: UTF-8, UTF-16 in
// either byte order, or a code page that the platform decodes. A text of two-byte characters has a mark or begins
// with "<?"; any other is UTF-8 unless its declaration names another encoding. The declaration then names none any
// more (blanks take its place), so that no parser decodes the text again. Bytes that are no text in their encoding, an
// encoding that is not known here, and one that disagrees with the mark fail with kFileNotFound, as a file that does
// not load. A file in UTF-8 without a mark keeps its bytes.
std::vector<std::uint8_t> XMLFileAsUtf8(std::vector<std::uint8_t> bytes);

inline std::string_view AsChars(Bytes bytes) noexcept {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace fixtara
