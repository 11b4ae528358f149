#include <gtest/gtest.h>

#include "support/failing_storage.h"
#include "support/luminaires.h"
#include "support/user_item.h"
#include "support/whole_tree.h"

namespace fixtara {
namespace {

// A full product, loaded once so that its lamps know their places and its checksum is what a compound file leaves.
class FailedWrites : public testing::Test {
protected:
    FailedWrites() : product_(Reloaded(WholeTree())), expected_(TreeOf(Saved(product_))) {}

    // The medium's n-th write fails, and every one after it, for each n until the save no longer meets a failure.
    // Each time the save answers the failure, or it has written everything; and the product is as it was.
    template <class Save>
    void Sweep(const char* road, Save&& save) {
        for (unsigned n = 1;; ++n) {
            WriteCount count{n};
            const auto [result, written] = save(count);
            if (count.writes < n) {
                ASSERT_EQ(result, S_OK) << road;
                EXPECT_EQ(written, expected_) << road;
                std::printf("%s: %u writes, each made to fail in turn\n", road, n - 1);
                return;
            }
            EXPECT_TRUE(FAILED(result)) << road << ": write " << n << " failed, and the save said nothing";
            ASSERT_EQ(TreeOf(Saved(product_)), expected_) << road << ": write " << n << " changed the product";
        }
    }

    ComPtr<IProduct6> product_;
    Tree expected_;
};

TEST_F(FailedWrites, ACompoundFileIsWrittenWholeOrTheSaveFails) {
    Sweep("compound file", [&](WriteCount& count) {
        const auto storage = NewStorage();
        const HRESULT result = Guard([&] { SaveObjectToStorage(product_, FailingStorage(storage, count), FALSE); });
        return std::pair(result, SUCCEEDED(result) ? TreeOf(storage) : Tree{});
    });
}

TEST_F(FailedWrites, AStreamIsWrittenWholeOrTheSaveFails) {
    Sweep("stream", [&](WriteCount& count) {
        const auto stream = FailingStream(count);
        const HRESULT result = As<IPersistStream>(product_)->Save(stream, TRUE);
        if (FAILED(result)) return std::pair(result, Tree{});
        Rewind(stream);
        const auto copy = NewProduct();
        Check(As<IPersistStream>(copy)->Load(stream));
        return std::pair(result, TreeOf(Saved(copy)));
    });
}

// Beside its own stream, a host's storage holds an earlier save of a product that had a fourth article since removed.
// Whichever creation or write of the next save it refuses, the save fails and loses nothing that it did not replace:
// the host's stream and the fourth article stay, and where it was the first creation, the earlier save loads back
// whole.
TEST_F(FailedWrites, AFailedSaveOverAnEarlierOneLosesNothingItDidNotReplace) {
    const auto product = NewProduct();
    Variant text = BytesOf(kIES);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(product->LoadFromSafearray(&text), S_OK);
    const auto earlier = NewStorage();
    SaveObjectToStorage(product, earlier, FALSE);
    PutStream(earlier, L"HostNote", Ascii("the host's"));
    const Tree before = TreeOf(earlier);
    ASSERT_EQ(product->RemoveDataItem(3), S_OK);

    for (unsigned n = 1;; ++n) {
        const auto storage = NewStorage();
        Check(earlier->CopyTo(0, nullptr, nullptr, storage));
        WriteCount count{n};
        const HRESULT result = Guard([&] { SaveObjectToStorage(product, FailingStorage(storage, count), FALSE); });
        const Tree after = TreeOf(storage);
        if (count.writes < n) {
            ASSERT_EQ(result, S_OK);
            EXPECT_EQ(after.count(L"/DataItem3/CONTENTS"), 0u);
            EXPECT_EQ(after.at(L"/HostNote"), Ascii("the host's"));
            std::printf("save over an earlier one: %u writes, each made to fail in turn\n", n - 1);
            return;
        }
        EXPECT_TRUE(FAILED(result)) << "write " << n;
        for (const auto& [path, content] : before) {
            if (!path.starts_with(L"/DataItem3") && path != L"/HostNote") continue;
            EXPECT_EQ(after.count(path) ? after.at(path) : Record(), content) << "write " << n << ": " << path;
        }
        if (n != count.firstCreation) continue;
        EXPECT_EQ(after, before);
        long items = 0;
        EXPECT_EQ(CreateObjectFromStorage<IProduct6>(storage)->get_NrDataItems(&items), S_OK);
        EXPECT_EQ(items, 4);
    }
}

// A host's item that cannot be written makes every save to a path fail, and the file that was there stays as it was.
TEST_F(FailedWrites, AFailedSaveToAPathLeavesTheOldFileAlone) {
    const ScratchFolder folder;
    const Bstr fxd = folder.Path(L"old.fxd"), xml = folder.Path(L"old.xml");
    ASSERT_EQ(As<IPersistFile>(product_)->Save(fxd.Get(), FALSE), S_OK);
    ASSERT_EQ(product_->SaveXMLFile(xml.Get()), S_OK);
    const Record oldFxd = folder.Read(L"old.fxd"), oldXml = folder.Read(L"old.xml");

    DWORD cookie = 0;
    CoRegisterClassObject(kNoteClass, &ClassFactory<Note>::Instance(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                          &cookie);
    product_->AddUserDataItem(Make<Note>(-1));
    EXPECT_EQ(As<IPersistFile>(product_)->Save(fxd.Get(), FALSE), E_ABORT);
    EXPECT_EQ(product_->SaveXMLFile(xml.Get()), E_ABORT);
    CoRevokeClassObject(cookie);

    EXPECT_EQ(folder.Read(L"old.fxd"), oldFxd);
    EXPECT_EQ(folder.Read(L"old.xml"), oldXml);
    EXPECT_EQ(folder.Names(), L"old.fxd old.xml ");
}

}  // namespace
}  // namespace fixtara
