#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "foundation/storage/files.h"
#include "support/luminaires.h"
#include "support/products.h"

namespace fixtara {
namespace {

// The same product made by each build: an imported table with what the import derives from it, vectors and records.
ComPtr<IProduct6> Sample() {
    auto product = Imported(kEulumdat);
    Check(SetProperties(product, L"GrossPrice=1234.56|DefaultMountingHeight(16)=2.75|Description(1031)=Pendelleuchte"));
    Check(SetProperties(EmitterOf(product),
                        L"Position=0.1,-2.5,3|Rotation=0,90,12.5|DimValue=33.3|"
                        L"LampSelectionData=2,T16,1,maker,G5,EVG,54.5,230,1,LED,3,other,GX53,,8.1,24"));
    return product;
}

// A product's storage less what is written and never read: the checksum, and the system kind of the type library
// that wrote it (bytes 20 to 23 of "TLibAttr").
Tree Portable(IStorage* storage) {
    Tree tree = TreeOf(storage);
    tree.at(L"/Checksum") = Record().I32(0);
    Record& library = tree.at(L"/TLibAttr");
    EXPECT_EQ(library.size(), 32u);
    std::fill(library.begin() + 20, library.begin() + 24, 0);
    return tree;
}

// The path of each element in which two trees differ, with the offset of the first byte that differs.
std::map<std::wstring, std::size_t> Differences(const Tree& left, const Tree& right) {
    std::map<std::wstring, std::size_t> differences;
    for (const auto& [one, other] : {std::pair{&left, &right}, {&right, &left}}) {
        for (const auto& [path, content] : *one) {
            const auto found = other->find(path);
            if (found == other->end()) {
                differences[path] = 0;
            } else if (found->second != content) {
                differences[path] = std::ranges::mismatch(content, found->second).in1 - content.begin();
            }
        }
    }
    return differences;
}

// FIXTARA_EXCHANGE may name a folder that the 32-bit and the 64-bit build share: each writes its product file there,
// and loads those of the other.
TEST(Exchange, AProductFileOfTheOtherBuildLoadsWithTheSameValues) {
    const char* folder = std::getenv("FIXTARA_EXCHANGE");
    if (!folder) GTEST_SKIP() << "FIXTARA_EXCHANGE names no folder";
    const auto mine = std::filesystem::absolute(folder) / (sizeof(void*) == 4 ? "x86.fxd" : "x64.fxd");
    const auto product = Sample();
    ASSERT_EQ(As<IPersistFile>(product)->Save(mine.c_str(), FALSE), S_OK);

    for (const auto& entry : std::filesystem::directory_iterator(mine.parent_path())) {
        if (entry.path() == mine || entry.path().extension() != ".fxd") continue;
        const auto theirs = NewProduct();
        ASSERT_EQ(theirs->LoadFile(Bstr(entry.path().wstring()).Get()), S_OK) << entry.path();
        // Every value that the other build wrote comes back to the bit.
        EXPECT_EQ(Differences(Portable(Saved(theirs)), Portable(OpenCompoundFile(entry.path().c_str()))),
                  (std::map<std::wstring, std::size_t>{}))
            << entry.path();
        // And it made the same product, to the digits that XML keeps: the C libraries of the two builds may round
        // a black body's spectrum apart in the last bit. (A loaded lamp has an index, a new one not yet.)
        EXPECT_EQ(XMLOf(ElementOf(ItemOf(theirs))), XMLOf(ElementOf(ItemOf(Reloaded(product))))) << entry.path();
    }
}

}  // namespace
}  // namespace fixtara
