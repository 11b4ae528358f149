/*
 * Saves one filled product through several roads and checks the unused bytes of each resulting
 * compound file. Each table entry reduces its own kind of output, be it a file, an array, a stream
 * or clipboard memory, to a plain Record, so that one loop can judge them all. The entries are
 * lambdas, so nothing is saved until the loop calls them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/arrays/variant_arrays.h"
#include "foundation/clipboard_formats.h"
#include "foundation/storage/primitives.h"
#include "support/compound_files.h"
#include "support/freed_heap.h"
#include "support/scratch.h"
#include "support/whole_tree.h"

namespace fixtara {
namespace {

Record ByPath(const std::function<HRESULT(BSTR)>& save) {
    const ScratchFolder folder;
    Check(save(folder.Path(L"saved").Get()));
    return folder.Read(L"saved");
}

// Every save that makes a compound file in memory writes zeros where no element has bytes: the end of each stream's
// last sector and every sector that is free, whatever the heap held before.
TEST(Slack, EverySaveLeavesItZero) {
    const auto product = WholeTree();
    const std::pair<const char*, std::function<Record()>> saves[] = {
        {"to a path", [&] { return ByPath([&](BSTR path) { return As<IPersistFile>(product)->Save(path, FALSE); }); }},
        {"to bytes",
         [&] {
             Variant bytes;
             Check(product->SaveSafeArray(&bytes));
             return Record(AccessBytes(&bytes).Elements<const std::uint8_t>());
         }},
        {"to a stream",
         [&] {
             const auto stream = CreateMemoryStream();
             Check(As<IPersistStream>(product)->Save(stream, TRUE));
             // Saving leaves the position behind the last byte written, and reading from there
             // would find nothing.
             Rewind(stream);
             return Record(ReadAllBytes(stream));
         }},
        {"to the clipboard",
         [&] {
             FORMATETC format{g_cfProductData, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
             STGMEDIUM medium{};
             Check(As<IDataObject>(product)->GetData(&format, &medium));
             // Copied out before the release below, after which the handle may no longer be used.
             const Record bytes(LockedBytes(medium.hGlobal).Get());
             ReleaseStgMedium(&medium);
             return bytes;
         }},
        {"its model to a path", [&] { return ByPath([&](BSTR path) { return product->SaveModel3D(path); }); }},
        {"an item's model to a path",
         [&] { return ByPath([&](BSTR path) { return ItemOf(product)->SaveModel3D(path); }); }},
    };
    for (const auto& [road, save] : saves) {
        // Repeated for each road, because the save before it has used the heap again.
        FillFreedHeap();
        const Record slack = SlackOf(save());
        // An empty slack would pass the next check, as 0 equals 0.
        EXPECT_GT(slack.size(), 0u) << road;
        EXPECT_EQ(std::ranges::count(slack, 0), std::ssize(slack)) << road;
    }
}

}  // namespace
}  // namespace fixtara
