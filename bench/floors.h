// What each piece of work costs at the least, done by bare means in the same run.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "com/platform.h"
#include "fixtures.h"

namespace fixtara::bench {

// A bilinear lookup with even steps and no checks, called through a pointer as the library's lookup is.
struct BareTable {
    std::vector<double> values;
    int planes = 0, gammas = 0;
    double planeStep = 0, gammaStep = 0;
};
using Lookup = double (*)(const BareTable& table, double c, double gamma);
extern Lookup volatile bareLookup;

// Reads the file with one call and converts each number once with std::from_chars, stepping over what lies between
// them itself; answers their sum.
double ReadNumbers(const std::filesystem::path& file);

// Writes every value with std::to_chars into one text.
std::size_t WriteNumbers(const std::vector<double>& values);

// Loads the XML file into a bare DOM and serialises it once.
std::size_t LoadAndSerialise(const std::filesystem::path& file);

// Loads the XML file's bytes from an array into a bare DOM.
void LoadBytes(const std::filesystem::path& file);

// The elements, attributes and texts of an XML file, to be built again by bare DOM calls.
struct Element {
    std::wstring name, text;
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    std::vector<Element> children;
};
Element ReadElements(const std::filesystem::path& file);
void BuildSerialiseAndSave(const Element& root, const std::filesystem::path& file);

// The storages and streams of a compound file, to be written and read again by bare calls.
struct Storage {
    std::wstring name;
    CLSID classId{};
    std::vector<std::pair<std::wstring, std::vector<char>>> streams;
    std::vector<Storage> storages;
    std::size_t Count() const;
};
Storage ReadStorages(const std::filesystem::path& file);
// Writes them into a new compound file, reads them back, and creates as many objects as there are storages.
void WriteAndReadStorages(const Storage& root, const std::filesystem::path& file, REFCLSID anyClass);

// The bytes that the heaps of the process hand out at present.
std::size_t HeapBytesInUse();

}  // namespace fixtara::bench
