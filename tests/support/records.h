// Expected bytes and texts, written out by hand.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "com/owners.h"
#include "foundation/archive/memory_archive.h"
#include "foundation/xml/xml_node.h"

namespace fixtara {

// Builds a record field by field, without the help of the code under test.
struct Record : std::vector<std::uint8_t> {
    Record() = default;
    Record(Bytes bytes) : vector(bytes.begin(), bytes.end()) {}
    Record(const vector& bytes) : vector(bytes) {}

    // Pairs of hexadecimal digits; blanks are passed over.
    Record& Hex(std::string_view digits);
    Record& Add(const Record& other);
    Record& Zeros(std::size_t count);
    Record& Guid(REFGUID guid) { return Add(AsBytes(std::span(&guid, 1))); }
    Record& U8(auto... values) { return (Number(values, 1), ...); }
    Record& U16(auto... values) { return (Number(values, 2), ...); }
    Record& I32(auto... values) { return (Number(values, 4), ...); }
    Record& F64(auto... values) { return (Number(std::bit_cast<std::uint64_t>(double(values)), 8), ...); }
    Record& Str(auto... texts) { return (OneString(texts), ...); }

private:
    Record& Number(std::uint64_t value, int size);
    Record& OneString(std::wstring_view text);
};

inline Record Hex(std::string_view digits) { return Record().Hex(digits); }
inline Record Ascii(std::string_view text) { return AsBytes(std::span(text)); }

// What `write` stores in an archive.
Record Stored(auto&& write) {
    CMemoryArchive archive;
    write(archive);
    return archive.Content();
}

ComPtr<IStorage> NewStorage();
// The platform's own storage on the compound file that the block holds: what a test changes there goes into the block.
ComPtr<IStorage> EditDocfile(HGLOBAL block);
Record StreamIn(IStorage* storage, const wchar_t* name);
void PutStream(IStorage* storage, const wchar_t* name, const Record& content);
Record ContentOf(IStream* stream);

// The names of the elements, each followed by a blank.
std::wstring ElementsOf(IStorage* storage);

// The root element of the document.
XMLNode ParseXML(std::wstring_view xml);

// Without line breaks and indentation, and with single quotes.
std::wstring XMLOf(const XMLNode& node);

}  // namespace fixtara
