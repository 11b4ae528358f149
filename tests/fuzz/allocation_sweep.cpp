#include "fuzz/allocation_sweep.h"

#include <cstdio>
#include <functional>

#include "com/owners.h"
#include "com/query.h"
#include "foundation/arrays/variant_arrays.h"
#include "foundation/storage/files.h"
#include "foundation/storage/global_storage.h"
#include "foundation/storage/primitives.h"
#include "fuzz/allocations.h"
#include "support/luminaires.h"
#include "support/whole_tree.h"

namespace fixtara::fuzz {
namespace {

struct Operation {
    const char* name;
    std::function<HRESULT()> run;                           // It keeps nothing that it made.
    std::function<bool()> leftAlone = [] { return true; };  // Whether a run that failed left its target as it was.
};

ComPtr<IProduct6> New() { return CreateInstance<Product, IProduct6>(); }

HRESULT Import(const std::string& text) {
    Variant bytes = BytesToVariant(Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return New()->LoadFromSafearray(&bytes);
}

std::vector<Operation> Operations(const std::wstring& folder) {
    static const auto product = WholeTree();
    static Variant compound;
    Check(product->SaveSafeArray(&compound));
    static const Bstr xml(folder + L"\\sweep.xml"), saved(folder + L"\\swept.xml");
    Check(product->SaveXMLFile(xml.Get()));
    static const Bstr fxd(folder + L"\\swept.fxd");
    const auto fxdBytes = [] { return ReadAllBytes(OpenFileStream(fxd.Get())); };
    Check(As<IPersistFile>(product)->Save(fxd.Get(), FALSE));
    static const auto firstSave = fxdBytes();
    return {
        {"import of EULUMDAT", [] { return Import(kEulumdat); }},
        {"import of IES", [] { return Import(kIES); }},
        {"import of TM14", [] { return Import(kTM14); }},
        {"import of LTLI", [] { return Import(kLTLI); }},
        {"load of a compound file", [] { return New()->LoadFromSafearray(&compound); }},
        {"load of XML", [] { return New()->LoadXMLFile(xml.Get()); }},
        {"save as a compound file",
         [] {
             Variant bytes;
             return product->SaveSafeArray(&bytes);
         }},
        {"save to a path", [] { return As<IPersistFile>(product)->Save(fxd.Get(), FALSE); },
         [=] { return fxdBytes() == firstSave; }},
        {"save as a stream", [] { return As<IPersistStream>(product)->Save(CreateMemoryStream(), TRUE); }},
        {"save as XML", [] { return product->SaveXMLFile(saved.Get()); }},
    };
}

// Runs it with the n-th request refused. Answers whether one was.
bool RunRefusing(const Operation& operation, std::uint64_t n, HRESULT& result) {
    RefuseRequest(n);
    // An object that could not be made is a failure code too. No exception can leave the library's methods.
    result = Guard(operation.run);
    const bool refused = RefusedOne();
    RefuseRequest(0);
    return refused;
}

}  // namespace

int SweepAllocations(const std::wstring& folder) {
    int faults = 0;
    for (const Operation& operation : Operations(folder)) {
        HRESULT result = S_OK;
        RunRefusing(operation, 0, result);  // The first run fills the caches of the module and the platform.
        if (FAILED(result)) {
            std::printf("%s fails even with every allocation: 0x%08lX\n", operation.name, result);
            ++faults;
            continue;
        }
        const std::size_t held = Allocations().held;
        std::uint64_t n = 1, absorbed = 0;
        for (; RunRefusing(operation, n, result); ++n) {
            if (SUCCEEDED(result)) ++absorbed;
            if (FAILED(result) && !operation.leftAlone()) {
                std::printf("%s changes its target when request %llu is refused\n", operation.name,
                            static_cast<unsigned long long>(n));
                ++faults;
            }
            if (Allocations().held != held) {
                std::printf("%s keeps %zd bytes when request %llu is refused\n", operation.name,
                            static_cast<std::ptrdiff_t>(Allocations().held - held), static_cast<unsigned long long>(n));
                ++faults;
                break;
            }
        }
        std::printf("%-26s %6llu requests refused in turn, %llu of them absorbed\n", operation.name,
                    static_cast<unsigned long long>(n - 1), static_cast<unsigned long long>(absorbed));
    }
    return faults;
}

}  // namespace fixtara::fuzz
