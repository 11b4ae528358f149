// bench [folder] [compound]: drives the registered DLL through its interfaces and prints each piece of work beside its
// floor. Every figure is a median of several runs, and every ratio is to a floor measured in the same run.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <random>
#include <string>
#include <utility>

#include "com/owners.h"
#include "com/query.h"
#include "fixtures.h"
#include "floors.h"
#include "foundation/arrays/variant_arrays.h"
#include "foundation/storage/balanced_storage.h"
#include "foundation/storage/growing_lock_bytes.h"
#include "keeper.h"
#include "measure.h"
#include "typelib/interfaces.h"

namespace fixtara::bench {
namespace {

namespace fs = std::filesystem;

// Both figures must be in the same unit, as their quotient is what `limit` bounds. Rows that give
// no unit are in milliseconds.
struct Row {
    std::string work, floor;
    double measured, reference, limit;
    const char* unit = "ms";
};

// A ratio is marked only when it is above its limit: 3 ms beside a floor of 2 ms prints 1.50 x,
// which passes a limit of 1.5. The mark is all that happens, and the program's exit status does
// not depend on it.
void Print(const std::vector<Row>& rows) {
    std::printf("| work | floor | measured | floor | ratio | at most |\n|---|---|---:|---:|---:|---:|\n");
    for (const Row& row : rows) {
        const double ratio = row.measured / row.reference;
        std::printf("| %s | %s | %.4g %s | %.4g %s | %.2f x | %.1f x%s |\n", row.work.c_str(), row.floor.c_str(),
                    row.measured, row.unit, row.reference, row.unit, ratio, row.limit,
                    ratio > row.limit ? " (over)" : "");
    }
}

// Nanoseconds in a millisecond, since the timers answer in nanoseconds.
constexpr double kMillisecond = 1e6;

template <class I>
ComPtr<I> New(REFCLSID classId) {
    return CreateInstance<I>(classId);
}

// Creates a fresh object at each call, so a timed call covers the creation, the load and, where
// the caller drops the result, the release as well.
ComPtr<IPhotometricObj3> PhotometryOf(const fs::path& file) {
    const auto photometry = New<IPhotometricObj3>(__uuidof(PhotometricObj));
    Check(photometry->LoadFile(Bstr(file.wstring()).Get()));
    return photometry;
}

ComPtr<IProduct> ProductOf(const fs::path& file) {
    const auto product = New<IProduct>(__uuidof(Product));
    Check(product->LoadFile(Bstr(file.wstring()).Get()));
    return product;
}

// Takes index 0 at both levels, so the product must hold a data item with at least one light
// emitting object. The later interface is asked for because SaveAsSafearray is called through it.
ComPtr<ILightEmittingObj3> FirstEmitter(IProduct* product) {
    ComPtr<IDataItem> item;
    ComPtr<ILightEmittingObj> emitter;
    Check(product->get_DataItem(0, &item));
    Check(item->get_LightEmittingObj(0, &emitter));
    return As<ILightEmittingObj3>(emitter.Get());
}

// Random directions over the sphere, in radians.
std::vector<std::pair<double, double>> Directions(std::size_t count) {
    // The fixed seed gives the same directions in each run of the same build, so figures can be
    // compared between runs. The braces below draw C before gamma, in that order by the rules of
    // the language.
    std::mt19937 random(29122026);
    std::uniform_real_distribution<double> c(0, 2 * std::numbers::pi), gamma(0, std::numbers::pi);
    std::vector<std::pair<double, double>> directions(count);
    for (auto& direction : directions) direction = {c(random), gamma(random)};
    return directions;
}

// A row whose work and floor are timed by turns; `perCall` divides both times, which are then in nanoseconds.
Row ByTurns(std::string work, std::string floor, const std::function<void()>& measured,
            const std::function<void()>& reference, double limit, int runs = 9, double perCall = 0) {
    // The two are timed alternately, so that a drift in the machine's speed falls on both. With
    // `perCall` at 65,536, a run of 6,553,600 ns is shown as 100 ns; with 0, the same run is shown
    // as 6.554 ms.
    const auto [time, floorTime] = MedianNanosecondsByTurns(measured, reference, runs);
    if (perCall > 0) return {std::move(work), std::move(floor), time / perCall, floorTime / perCall, limit, "ns"};
    return {std::move(work), std::move(floor), time / kMillisecond, floorTime / kMillisecond, limit};
}

// From radians, which get_I takes, to the degrees that the bare table is laid out in: pi / 2
// becomes 90.
constexpr double kDegrees = 180 / std::numbers::pi;
constexpr const char* kFileFloor = "one read, one from_chars a number";

// Compares get_I with a plain table lookup over the same 65,536 directions. It also leaves
// even.ies in the folder, which LargeSaves and LargeXML load later.
void Lookups(std::vector<Row>& rows, const fs::path& folder) {
    // 72 planes leave out 360 and so lie 5 degrees apart; 73 gamma angles include 180 and so lie
    // 2.5 degrees apart.
    const Grid even = EvenGrid(72, 73), uneven = UnevenGrid(72, 73);
    WriteFile(folder / "even.ies", IESText(even));
    WriteFile(folder / "uneven.ies", IESText(uneven));
    const auto directions = Directions(1 << 16);
    // Each sum ends in this volatile, so that the compiler cannot drop the lookups as unused.
    volatile double sink = 0;
    // The closure keeps a bare pointer, so the object behind it must outlive the timing;
    // evenObject and unevenObject below hold theirs to the end of the function.
    const auto lookups = [&](IPhotometricObj* photometry) {
        return [&directions, &sink, photometry] {
            double sum = 0;
            for (const auto& [c, gamma] : directions) {
                double value = 0;
                photometry->get_I(c, gamma, 0, &value);
                sum += value;
            }
            sink = sum;
        };
    };

    // The bare lookup finds its cell by dividing by a constant step, so the table can be built
    // from the even grid alone.
    BareTable table{{},
                    static_cast<int>(even.planes.size()),
                    static_cast<int>(even.gammas.size()),
                    even.planes[1] - even.planes[0],
                    even.gammas[1] - even.gammas[0]};
    // Plane by plane, the order in which the lookup computes its index: plane 2 and gamma 3 stand
    // at 2 * 73 + 3 = 149, which is C 10 and gamma 7.5.
    for (const double c : even.planes) {
        for (const double gamma : even.gammas) table.values.push_back(Intensity(c, gamma));
    }
    const auto bare = [&] {
        double sum = 0;
        // The conversion to degrees is part of the floor's time.
        for (const auto& [c, gamma] : directions) sum += bareLookup(table, c * kDegrees, gamma * kDegrees);
        sink = sum;
    };

    const auto evenObject = PhotometryOf(folder / "even.ies"), unevenObject = PhotometryOf(folder / "uneven.ies");
    const double calls = static_cast<double>(directions.size());
    rows.push_back(ByTurns("get_I, linear, 72 x 73, even steps", "bare bilinear lookup", lookups(evenObject.Get()),
                           bare, 3, 15, calls));
    // The uneven grid is held against the same even table, so its higher limit also has to cover
    // the search for a cell that has no constant step.
    rows.push_back(ByTurns("get_I, linear, 72 x 73, uneven steps", "bare bilinear lookup", lookups(unevenObject.Get()),
                           bare, 6, 15, calls));
}

// Writes large.ies and large.ldt, which Saves and Memory read again, so this group must run before
// them.
void Loads(std::vector<Row>& rows, const fs::path& folder) {
    const Grid largeGrid = EvenGrid(360, 181), largerGrid = EvenGrid(720, 361);
    WriteFile(folder / "large.ies", IESText(largeGrid));
    WriteFile(folder / "large.ldt", EulumdatText(largeGrid));
    WriteFile(folder / "larger.ies", IESText(largerGrid));

    for (const char* name : {"large.ies", "large.ldt"}) {
        const fs::path file = folder / name;
        const std::string kind = file.extension() == ".ies" ? "IES" : "EULUMDAT";
        const auto photometry = [&] { PhotometryOf(file); };
        const auto product = [&] { ProductOf(file); };
        const auto floor = [&] { ReadNumbers(file); };
        // The three limits fit together: a photometry may take 3 times the floor and a product 1.5
        // times the photometry, hence 4.5 times the floor for a product.
        rows.push_back(ByTurns("PhotometricObj.LoadFile, 360 x 181 " + kind, kFileFloor, photometry, floor, 3));
        rows.push_back(ByTurns("Product.LoadFile, 360 x 181 " + kind, kFileFloor, product, floor, 4.5));
        rows.push_back(ByTurns("Product.LoadFile, 360 x 181 " + kind, "PhotometricObj.LoadFile of the file", product,
                               photometry, 1.5));
    }
    // Shows whether the load time grows in step with the size. The files hold 259,920 and 65,160
    // values, so a strictly linear load gives the same time per value and a ratio of 1; the limit
    // of 1.3 leaves room for cache effects.
    const auto [larger, large] = MedianNanosecondsByTurns([&] { PhotometryOf(folder / "larger.ies"); },
                                                          [&] { PhotometryOf(folder / "large.ies"); }, 9);
    rows.push_back({"PhotometricObj.LoadFile, 720 x 361 IES, per value", "the same at 360 x 181",
                    larger / largerGrid.Values(), large / largeGrid.Values(), 1.3, "ns"});
}

// Needs large.ldt from Loads. The emitter and the product are made before the timing, so the first
// row times the saving alone.
void Saves(std::vector<Row>& rows, const fs::path& folder) {
    const auto product = ProductOf(folder / "large.ldt");
    const auto emitter = FirstEmitter(product);
    std::vector<double> values;
    const Grid large = EvenGrid(360, 181);
    // The same values in the same plane order as the file's, so that the floor formats as many
    // numbers as the file holds.
    for (const double c : large.planes) {
        for (const double gamma : large.gammas) values.push_back(Intensity(c, gamma));
    }
    rows.push_back(ByTurns(
        "SaveAsSafearray (EULUMDAT), 360 x 181", "to_chars over the values",
        [&] {
            // A new Variant for each run, so the release of the array counts towards the time too.
            Variant bytes;
            Check(emitter->SaveAsSafearray(0, &bytes));
        },
        [&] { WriteNumbers(values); }, 3));

    const Bstr xml((folder / "large.xml").wstring());
    // This file must exist before the rows below: it is what LoadXMLFile and its floor load, and
    // what ReadElements copies for the save's floor.
    Check(product->SaveXMLFile(xml.Get()));
    rows.push_back(ByTurns(
        "Product.LoadXMLFile, 360 x 181", "DOM load and serialise",
        [&] { Check(New<IProduct>(__uuidof(Product))->LoadXMLFile(xml.Get())); },
        [&] { LoadAndSerialise(folder / "large.xml"); }, 3));
    // Read before the timing starts, so that the floor of the save pays for building the document
    // and not for parsing one.
    const Element elements = ReadElements(folder / "large.xml");
    // Saved under another name, so that large.xml stays as it was read.
    const Bstr again((folder / "again.xml").wstring());
    rows.push_back(ByTurns(
        "Product.SaveXMLFile, 360 x 181", "DOM build, serialise and save",
        [&] { Check(product->SaveXMLFile(again.Get())); },
        [&] { BuildSerialiseAndSave(elements, folder / "bare.xml"); }, 1.5));
}

// Times the storages of a product with many small items, where the number of elements weighs more
// than the number of values.
void CompoundFiles(std::vector<Row>& rows, const fs::path& folder) {
    WriteFile(folder / "small.ies", IESText(EvenGrid(24, 19)));
    const auto product = New<IProduct>(__uuidof(Product));
    // LoadFile adds to what the product already holds, so 200 loads of one file give 200 data
    // items, each of 24 x 19 = 456 values.
    for (int item = 0; item < 200; ++item) Check(product->LoadFile(Bstr((folder / "small.ies").wstring()).Get()));
    const fs::path file = folder / "items.fxd";
    const auto persist = As<IPersistFile>(product.Get());
    // FALSE tells the object that this is a copy and not its new current file.
    Check(persist->Save(file.c_str(), FALSE));
    // The floor writes back exactly the storages, streams and bytes that the library saved, so
    // both sides make the same elements.
    const Storage tree = ReadStorages(file);
    const fs::path copy = folder / "copy.fxd";
    // Both sides write a file, open it again and create objects; the floor creates one photometry
    // for each storage in the tree.
    rows.push_back(ByTurns(
        "save and load a product of 200 data items (.fxd)", "bare storage calls and creations",
        [&] {
            Check(persist->Save(copy.c_str(), FALSE));
            Check(As<IPersistFile>(New<IProduct>(__uuidof(Product)).Get())
                      ->Load(copy.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE));
        },
        [&] { WriteAndReadStorages(tree, folder / "bare.fxd", __uuidof(PhotometricObj)); }, 1.5, 7));

    // A product's LoadFile asks for a snapshot that others may write meanwhile, which the platform takes in time
    // that grows with the square of the elements; the library reads the file's bytes instead.
    Variant bytes;
    // Taken once before the timing; each run of the floor loads the same array into a new product.
    Check(product->SaveSafeArray(&bytes));
    const Bstr path(file.wstring());
    rows.push_back(ByTurns(
        "Product.LoadFile, a product of 200 data items (.fxd)", "LoadFromSafearray of the same bytes",
        [&] { Check(New<IProduct>(__uuidof(Product))->LoadFile(path.Get())); },
        [&] { Check(New<IProduct5>(__uuidof(Product))->LoadFromSafearray(&bytes)); }, 2.0, 7));
}

// The platform's writer does most of the work of so large a save, in time that grows with the square of the entries.
void LargeSaves(std::vector<Row>& rows, const fs::path& folder) {
    // Needs even.ies from Lookups. At 72 x 73 = 5,256 values an article, the product holds
    // 5,256,000 values.
    const auto product = New<IProduct5>(__uuidof(Product));
    const Bstr article((folder / "even.ies").wstring());
    for (int item = 0; item < 1000; ++item) Check(product->LoadFile(article.Get()));
    Variant bytes;
    Check(product->SaveSafeArray(&bytes));
    // Serves as the floor of both saves and then as the measured side of the last row, so the
    // three rows can be read against one another.
    const auto load = [&] { Check(New<IProduct5>(__uuidof(Product))->LoadFromSafearray(&bytes)); };
    // The first row writes this file and the floor of the last row reads it, so the rows must stay
    // in this order.
    const fs::path file = folder / "articles.fxd";
    rows.push_back(ByTurns(
        "IPersistFile::Save, a product of 1,000 articles of 72 x 73 values", "LoadFromSafearray of its bytes",
        [&] { Check(As<IPersistFile>(product.Get())->Save(file.c_str(), FALSE)); }, load, 5, 5));
    rows.push_back(ByTurns(
        "SaveSafeArray, the same product", "the same",
        [&] {
            Variant saved;
            Check(product->SaveSafeArray(&saved));
        },
        load, 5, 5));
    // The library reads the compound file itself, each element once, and builds the product from what it read.
    rows.push_back(ByTurns(
        "LoadFromSafearray, the same product", "the platform's reader taking every element of its file", load,
        [&] { ReadStorages(file); }, 4, 5));
}

// The DOM copied the stream that it was handed 4 KiB at a time into a block that grew at each: 15 s for this product.
void LargeXML(std::vector<Row>& rows, const fs::path& folder) {
    // Needs even.ies from Lookups, as LargeSaves does.
    const auto product = New<IProduct>(__uuidof(Product));
    const Bstr article((folder / "even.ies").wstring());
    for (int item = 0; item < 300; ++item) Check(product->LoadFile(article.Get()));
    const fs::path file = folder / "articles.xml";
    const Bstr path(file.wstring());
    // Written once, outside the timing; both sides then start from this file, the floor by reading
    // it into memory and handing the bytes to the DOM.
    Check(product->SaveXMLFile(path.Get()));
    rows.push_back(ByTurns(
        "Product.LoadXMLFile, a product of 300 articles of 72 x 73 values (30 MB)", "the DOM loading its bytes",
        [&] { Check(New<IProduct>(__uuidof(Product))->LoadXMLFile(path.Get())); }, [&] { LoadBytes(file); }, 3.0, 3));
}

// Made once into the folder, and taken from there by later runs, so that two builds of the DLL load the same files.
fs::path Made(const fs::path& file, const std::function<void(const fs::path&)>& make) {
    // Only the presence of the file is tested. After a change to what `make` writes, the old file
    // has to be deleted from the folder for the change to show.
    if (!fs::exists(file)) make(file);
    return file;
}

// Takes IUnknown and asks for IPersistFile itself, so a product can be passed by whichever
// interface the caller holds.
void SaveProduct(IUnknown* product, const fs::path& file) {
    Check(As<IPersistFile>(product)->Save(file.c_str(), FALSE));
}

// A load by path and one from bytes, each beside its floor; a road that refuses the file is named instead.
void LoadsBeside(std::vector<Row>& rows, const std::string& what, const fs::path& file, const std::string& floor,
                 const fs::path& floorFile, double limit, int runs) {
    const Bstr path(file.wstring()), floorPath(floorFile.wstring());
    // Both files are read into memory before the timing, so the rows from bytes hold no file
    // access.
    std::vector<std::uint8_t> content(fs::file_size(file)), floorContent(fs::file_size(floorFile));
    std::ifstream(file, std::ios::binary).read(reinterpret_cast<char*>(content.data()), content.size());
    std::ifstream(floorFile, std::ios::binary).read(reinterpret_cast<char*>(floorContent.data()), floorContent.size());
    Variant bytes = BytesToVariant(content), floorBytes = BytesToVariant(floorContent);
    // These hand back the HRESULT instead of checking it, so that a refused file can be reported
    // and its rows left out while the other road is still measured.
    const auto byPath = [](const Bstr& at) { return New<IProduct5>(__uuidof(Product))->LoadFile(at.Get()); };
    const auto fromBytes = [](Variant& from) { return New<IProduct5>(__uuidof(Product))->LoadFromSafearray(&from); };
    for (const auto& [road, answer] :
         {std::pair{"LoadFile", byPath(path)}, std::pair{"LoadFromSafearray", fromBytes(bytes)}}) {
        if (FAILED(answer))
            std::printf("%s, %s: refused, 0x%08lX\n", road, what.c_str(), static_cast<unsigned long>(answer));
    }
    // One load outside the timing decides whether the row is made. The floor's file gets no such
    // trial and is expected to load.
    if (SUCCEEDED(byPath(path))) {
        rows.push_back(ByTurns(
            "LoadFile, " + what, "LoadFile, " + floor, [&] { Check(byPath(path)); }, [&] { Check(byPath(floorPath)); },
            limit, runs));
    }
    if (SUCCEEDED(fromBytes(bytes))) {
        rows.push_back(ByTurns(
            "LoadFromSafearray, " + what, "LoadFromSafearray, " + floor, [&] { Check(fromBytes(bytes)); },
            [&] { Check(fromBytes(floorBytes)); }, limit, runs));
        // The growth of the heaps while the product is alive: the difference is computed in the
        // return statement, before the product is released. A new product is made at each call, so
        // the two figures are independent.
        const auto held = [&](Variant& from) {
            const std::size_t before = HeapBytesInUse();
            const auto product = New<IProduct5>(__uuidof(Product));
            Check(product->LoadFromSafearray(&from));
            return static_cast<double>(HeapBytesInUse() - before) / 1024;
        };
        // The limit for the time bounds the memory as well.
        rows.push_back({"memory held, " + what + " from bytes", floor, held(bytes), held(floorBytes), limit, "KiB"});
    }
}

// A product of one article whose host's item holds `streams` empty streams, made by bare calls of the platform's writer
// in ascending order of their names, which under Wine links them as one line, or middle first.
void WriteWithStreams(const fs::path& product, std::uint32_t streams, bool ascending, const fs::path& file) {
    std::vector<std::wstring> names;
    // Counting from 1,000,000 gives the names one length, so that their order as text is the order
    // of their numbers: S1000000, S1000001 and so on. Plain numbers would put S10 before S2.
    for (std::uint32_t i = 0; i < streams; ++i) names.push_back(L"S" + std::to_wstring(1'000'000 + i));
    // The names are already sorted, which is what taking the middle first relies on to give a
    // balanced tree.
    if (!ascending) names = MiddleFirst(std::move(names));
    ComPtr<IStorage> source;
    Check(StgOpenStorage(product.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &source));
    const auto bytes = WriteDocfile([&](IStorage* root) {
        // Copies the whole article into the new root; the host's item is then added beside it.
        Check(source->CopyTo(0, nullptr, nullptr, root));
        ComPtr<IStorage> item;
        Check(root->CreateStorage(L"UserDataItem0", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &item));
        // The class that CompoundShapes registers before its loads, so that the item's object can
        // be created when the file is read.
        Check(item->SetClass(kKeeperClass));
        for (const std::wstring& name : names) {
            ComPtr<IStream> stream;
            Check(item->CreateStream(name.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream));
        }
        Check(item->Commit(STGC_DEFAULT));
    });
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->Content().data()),
               static_cast<std::streamsize>(bytes->Content().size()));
}

// The XML of the product that the file holds.
std::wstring XMLOfFile(const fs::path& file, const fs::path& xml) {
    const auto product = New<IProduct>(__uuidof(Product));
    Check(product->LoadFile(Bstr(file.wstring()).Get()));
    Check(product->SaveXMLFile(Bstr(xml.wstring()).Get()));
    std::wifstream in(xml);
    return {std::istreambuf_iterator<wchar_t>(in), {}};
}

// What other writers make, each loaded by path and from bytes beside the same product as the library itself writes it
// (the library reads each element once, whatever the shape), and products of many articles.
void CompoundShapes(std::vector<Row>& rows, const fs::path& folder) {
    // Registers the keeper's class for this process while the files are made and loaded.
    // REGCLS_MULTIPLEUSE lets one registration serve any number of creations.
    DWORD cookie = 0;
    Check(CoRegisterClassObject(kKeeperClass, &ClassFactory<Keeper>::Instance(), CLSCTX_INPROC_SERVER,
                                REGCLS_MULTIPLEUSE, &cookie));
    // Writes its own even.ies, so that this group can run alone for "compound" in an empty folder.
    WriteFile(folder / "even.ies", IESText(EvenGrid(72, 73)));
    const Bstr article((folder / "even.ies").wstring());
    const auto articles = [&](int count) {
        // `count` is captured by value because the returned maker outlives the call that received
        // it; `article` is taken by reference and lives to the end of the function.
        return [&, count](const fs::path& file) {
            const auto product = New<IProduct>(__uuidof(Product));
            for (int item = 0; item < count; ++item) Check(product->LoadFile(article.Get()));
            SaveProduct(product, file);
        };
    };
    // The one article that both shapes below are built around, so it has to be made before them.
    const fs::path one = Made(folder / "one.fxd", articles(1));
    const std::pair<const char*, std::function<void(const fs::path&)>> shapes[] = {
        {"a host's item of 10,000 streams in one line",
         [&](const fs::path& file) { WriteWithStreams(one, 10'000, true, file); }},
        {"a host's item of 100,000 empty streams",
         [&](const fs::path& file) { WriteWithStreams(one, 100'000, false, file); }},
    };
    int shape = 0;
    for (const auto& [what, make] : shapes) {
        // The file name comes from the position in the list. If shapes are reordered or one is
        // inserted, files left from an earlier run would be taken for the wrong description.
        const std::string name = "shape" + std::to_string(shape++);
        const fs::path theirs = Made(folder / (name + ".fxd"), make);
        // The library loads the other writer's file and saves it again, which gives the same
        // content in its own layout.
        const fs::path ours = Made(folder / (name + "-own.fxd"), [&](const fs::path& file) {
            const auto product = New<IProduct>(__uuidof(Product));
            Check(product->LoadFile(Bstr(theirs.wstring()).Get()));
            SaveProduct(product, file);
        });
        LoadsBeside(rows, what, theirs, "the same as the library writes it", ours, 1.5, 5);
        // Guarded on its own, so that a file that is refused here gives a printed line and the
        // remaining shapes still run.
        const HRESULT same = Guard(
            [&] { Require(XMLOfFile(theirs, folder / "theirs.xml") == XMLOfFile(ours, folder / "ours.xml"), E_FAIL); });
        std::printf("%s: the XML of both files %s\n", what, same == S_OK ? "is identical" : "differs or is refused");
    }
    // The file is its own floor here, so the ratios should lie near 1 and show the noise of the
    // measurement; the absolute times and the memory at 1,000 and 2,000 articles are what to
    // compare.
    for (const int count : {1000, 2000}) {
        const fs::path file = Made(folder / ("articles" + std::to_string(count) + ".fxd"), articles(count));
        LoadsBeside(rows, "a product of " + std::to_string(count) + " articles of 72 x 73 values", file, "the same",
                    file, 1.5, 5);
    }
    // Comes after the last load, as items of the keeper's class can no longer be created once it
    // is revoked.
    CoRevokeClassObject(cookie);
}

void Memory(std::vector<Row>& rows, const fs::path& folder) {
    const fs::path file = folder / "large.ies";
    ProductOf(file);  // the module's own first allocations are not the product's
    const std::size_t before = HeapBytesInUse();
    // Held in a variable so that the product is still alive when the heaps are counted on the next
    // line.
    const auto product = ProductOf(file);
    const double held = static_cast<double>(HeapBytesInUse() - before) / 1024;
    // The floor is 65,160 values * 8 / 1024 = about 509 KiB, so the limit lies near 662 KiB.
    rows.push_back({"memory held by a loaded 360 x 181 product", "8 bytes a value", held,
                    EvenGrid(360, 181).Values() * 8.0 / 1024, 1.3, "KiB"});
}

// Every group of rows, or those of compound files alone for "compound".
int Run(const fs::path& folder, const std::wstring& group) {
    fs::create_directories(folder);
    std::vector<Row> rows;
    // This group needs nothing from the others. Any other word runs everything.
    if (group == L"compound") {
        CompoundShapes(rows, folder);
        Print(rows);
        return 0;
    }
    // The order matters: Lookups leaves even.ies for LargeSaves and LargeXML, and Loads leaves
    // large.ies and large.ldt for Memory and Saves.
    Lookups(rows, folder);
    Loads(rows, folder);
    Saves(rows, folder);
    CompoundFiles(rows, folder);
    LargeSaves(rows, folder);
    LargeXML(rows, folder);
    Memory(rows, folder);
    CompoundShapes(rows, folder);
    // The table appears once all groups are done, so a failure in any of them leaves no table; the
    // lines that CompoundShapes prints itself come before it.
    Print(rows);
    return 0;
}

}  // namespace
}  // namespace fixtara::bench

int wmain(int count, wchar_t** arguments) {
    // COM must be ready before the first object is created, and Run releases its objects inside
    // the guard, before CoUninitialize below.
    if (FAILED(CoInitialize(nullptr))) return 1;
    int status = 1;
    const HRESULT result = fixtara::Guard([&] {
        // The group is the second argument, so the folder has to be named to choose one. Without
        // arguments the files go to a folder under the system's temporary one.
        status =
            fixtara::bench::Run(count > 1 ? arguments[1] : std::filesystem::temp_directory_path() / L"fixtara-bench",
                                count > 2 ? arguments[2] : L"");
    });
    if (FAILED(result)) std::fprintf(stderr, "The benchmark failed: 0x%08lX\n", static_cast<unsigned long>(result));
    CoUninitialize();
    // 1 for a failure and otherwise what Run returned, which is 0 even when a ratio is over its
    // limit.
    return FAILED(result) ? 1 : status;
}
