// A damaged photometric file, loaded into any object of a product by any road, leaves the whole product as it was.

#include <gtest/gtest.h>

#include <functional>

#include "support/luminaires.h"
#include "support/products.h"

namespace fixtara {
namespace {

// Each has its own names and sizes, so that anything it wrote would show.
const std::pair<const wchar_t*, std::string> kDamaged[] = {
    {L"too few intensities.ies",
     "IESNA:LM-63-2002\n[MANUFAC] Broken Lighting\n[LUMCAT] B-2\n[LUMINAIRE] Broken\nTILT=NONE\n"
     "1 1000 1 3 2 1 2 0.5 0.6 0.1\n1 1 30\n0 45 90\n0 90\n300 200\n"},
    {L"cut short.ldt", kEulumdat.substr(0, kEulumdat.size() - 12)},
    {L"cut short.cib", kTM14.substr(0, kTM14.find("300 200 0"))},
};

using Road = std::function<HRESULT(IProduct6* product, BSTR path, VARIANT* bytes)>;

// Reaches the photometric object through the product's own emitter, so a load into it works on a
// part of that product and any change would show in the product's saved tree.
ComPtr<IPhotometricObj3> PhotometryOf(IProduct6* product) {
    return As<IPhotometricObj3>(GET(EmitterOf(product), PhotometricObj));
}

// Every road has the same signature and uses either the path or the bytes, so the test can hand
// over both. The target is looked up from the product at the call, since each run brings a new
// one.
const std::pair<const char*, Road> kRoads[] = {
    {"Product.LoadFile", [](IProduct6* product, BSTR path, VARIANT*) { return product->LoadFile(path); }},
    {"Product.LoadFromSafearray",
     [](IProduct6* product, BSTR, VARIANT* bytes) { return product->LoadFromSafearray(bytes); }},
    {"DataItem.LoadFile", [](IProduct6* product, BSTR path, VARIANT*) { return ItemOf(product)->LoadFile(path); }},
    {"LightEmittingObj.LoadFile",
     [](IProduct6* product, BSTR path, VARIANT*) { return EmitterOf(product)->LoadFile(path); }},
    {"LightEmittingObj.LoadFromSafearray",
     [](IProduct6* product, BSTR, VARIANT* bytes) { return EmitterOf(product)->LoadFromSafearray(bytes); }},
    {"PhotometricObj.LoadFile",
     [](IProduct6* product, BSTR path, VARIANT*) { return PhotometryOf(product)->LoadFile(path); }},
    {"PhotometricObj.LoadFromSafearray",
     [](IProduct6* product, BSTR, VARIANT* bytes) { return PhotometryOf(product)->LoadFromSafearray(bytes); }},
};

// Crosses three damaged texts with seven roads, 21 loads in all.
TEST(FailedLoad, ChangesNothingInTheWholeProduct) {
    const ScratchFolder folder;
    for (const auto& [name, text] : kDamaged) {
        const Bstr path = folder.Write(name, Ascii(text));
        Variant bytes = BytesOf(text);
        for (const auto& [road, load] : kRoads) {
            // A new product for each pair keeps a change made by one road from becoming the
            // starting state of the next. The tree must be taken before the load, as it is the
            // measure of "unchanged".
            const auto product = Imported(kIES);
            const Tree before = TreeOf(Saved(product));
            // Any failure code will do here; what counts is the state afterwards. The item count
            // catches a half-made item left behind, and the tree comparison covers all else that a
            // save writes.
            EXPECT_HRESULT_FAILED(load(product.Get(), path.Get(), &bytes)) << road;
            EXPECT_EQ(GET(product, NrDataItems), 1) << road;
            EXPECT_TRUE(TreeOf(Saved(product)) == before) << road << " with " << name;
        }
    }
}

}  // namespace
}  // namespace fixtara
