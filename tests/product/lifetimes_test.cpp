#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <numeric>
#include <thread>

#include "foundation/xml/xml_node.h"
#include "support/luminaires.h"
#include "support/whole_tree.h"

namespace fixtara {
namespace {

// The library, as the platform loaded it for CoCreateInstance.
HRESULT CanUnloadNow() {
    const auto function = GetProcAddress(GetModuleHandleW(L"fixtara.dll"), "DllCanUnloadNow");
    return function ? reinterpret_cast<HRESULT(WINAPI*)()>(reinterpret_cast<void (*)()>(function))() : E_FAIL;
}

// An object of every kind of link in a tree, each held by the test: a nested item and a lamp hang on their parents
// as an item and a photometric object do.
std::vector<ComPtr<IUnknown>> Levels() {
    const auto product = WholeTree();
    const auto emitter = EmitterOf(product);
    const auto filters = GET(product, FilterController);
    return {product, ItemOf(product), emitter, GET(emitter, PhotometricObj), filters, GET(filters, FilterObj, 0)};
}

// Whoever goes first, those that stay behind can still be asked about their parents, and nothing is left in the end.
TEST(Lifetimes, ParentsAndChildrenGoInAnyOrder) {
    std::vector<int> order(Levels().size());
    std::iota(order.begin(), order.end(), 0);
    int orders = 0;
    do {
        auto held = Levels();
        for (const int i : order) {
            held[i].Reset();
            for (const auto& left : held) {
                if (const auto item = TryAs<IDataItem>(left)) {
                    ComPtr<IProduct> product;
                    item->get_Product(&product);
                }
                if (const auto emitter = TryAs<ILightEmittingObj>(left)) {
                    ComPtr<IDataItem> parent;
                    emitter->get_DataItem(&parent);
                }
            }
        }
        ++orders;
        ASSERT_EQ(CanUnloadNow(), S_OK) << "after order " << orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 720);
}

// What the process holds. The platform may not count GDI objects and handles (Wine answers 0), so the next ones
// that it hands out stand for them: their numbers grow with every one that is left behind.
struct Usage {
    std::size_t heapBytes;
    std::uintptr_t nextGdiObject, nextHandle;
};

std::size_t HeapBytes() {
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    std::size_t bytes = 0;
    for (const HANDLE heap : heaps) {
        HeapLock(heap);
        for (PROCESS_HEAP_ENTRY entry{}; HeapWalk(heap, &entry);) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
        }
        HeapUnlock(heap);
    }
    return bytes;
}

Usage Now() {
    const HBRUSH brush = CreateSolidBrush(0);
    const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    const Usage usage{HeapBytes(), reinterpret_cast<std::uintptr_t>(brush) & 0xFFFF,
                      reinterpret_cast<std::uintptr_t>(event)};
    DeleteObject(brush);
    CloseHandle(event);
    return usage;
}

TEST(Lifetimes, AThousandRoundsOfLoadDrawAndSaveLeaveNothingBehind) {
    const ScratchFolder folder;
    const Bstr xml = folder.Path(L"round.xml");
    const auto round = [&] {
        const auto product = Imported(kEulumdat);
        const auto emitter = EmitterOf(product);
        for (const PictureFormat format : {PF_PNG, PF_EMF, PF_WMF}) {
            Variant picture;
            Check(emitter->GetLVKPictureAsSafearray(format, 200, &picture));
        }
        Variant bytes;
        Check(product->SaveSafeArray(&bytes));
        Check(product->SaveXMLFile(xml.Get()));
    };
    // Wine's DOM keeps every processing instruction that it made, and an XML file begins with one.
    const auto declaration = [] {
        ComPtr<IXMLDOMProcessingInstruction> made;
        Check(CreateXMLDOMDocument()->createProcessingInstruction(L"xml"_b, L"version='1.0'"_b, &made));
    };
    constexpr int kRounds = 1000;
    for (int i = 0; i < 20; ++i) round(), declaration();  // The platform fills its caches first.
    const std::size_t platformBefore = HeapBytes();
    for (int i = 0; i < kRounds; ++i) declaration();
    const std::size_t platformKeeps = HeapBytes() - platformBefore;

    const Usage before = Now();
    for (int i = 0; i < kRounds; ++i) round();
    const Usage after = Now();
    EXPECT_LE(after.heapBytes, before.heapBytes + platformKeeps + (64 << 10));
    EXPECT_LE(after.nextGdiObject, before.nextGdiObject + 16);
    EXPECT_LE(after.nextHandle, before.nextHandle + 16 * sizeof(void*));
    std::printf(
        "Before and after: %zu and %zu bytes on the heaps (of which the platform keeps %zu), GDI object %#zx "
        "and %#zx, handle %#zx and %#zx\n",
        before.heapBytes, after.heapBytes, platformKeeps, before.nextGdiObject, after.nextGdiObject, before.nextHandle,
        after.nextHandle);
}

// Each apartment imports its own luminaire, of its own brightness, and writes it out, all at once.
TEST(Lifetimes, EightApartmentsAtOnceEachGetTheirOwnFile) {
    const ScratchFolder folder;
    constexpr int kApartments = 8;
    std::barrier start(kApartments);
    std::vector<double> found(kApartments, -1);
    std::vector<std::thread> apartments;
    apartments.reserve(kApartments);
    for (int a = 0; a < kApartments; ++a) {
        apartments.emplace_back([&, a] {
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            const double brightness = 100.0 * (a + 1);
            const std::wstring name = L"apartment" + std::to_wstring(a);
            const Bstr ies = folder.Write(name + L".ies", Ascii(IESOf([&](double, double) { return brightness; })));
            start.arrive_and_wait();
            HRESULT result = Guard([&] {
                for (int i = 0; i < 10; ++i) {
                    const auto product = NewProduct();
                    Check(product->LoadFile(ies.Get()));
                    Check(EmitterOf(product)->SaveFile(folder.Path(name + L".ldt").Get(), 0));
                    const auto again = NewProduct();
                    Check(again->LoadFile(folder.Path(name + L".ldt").Get()));
                    found[a] = GET(GET(EmitterOf(again), PhotometricObj), I, 0.5, 0.5, 0) * 1000;
                }
            });
            if (FAILED(result)) found[a] = result;
            CoUninitialize();
        });
    }
    for (auto& apartment : apartments) apartment.join();
    for (int a = 0; a < kApartments; ++a) EXPECT_NEAR(found[a], 100.0 * (a + 1), 0.05) << "apartment " << a;
}

}  // namespace
}  // namespace fixtara
