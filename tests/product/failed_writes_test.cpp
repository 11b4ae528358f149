#include <gtest/gtest.h>

#include "foundation/text/strings.h"
#include "support/failing_storage.h"
#include "support/luminaires.h"
#include "support/pictures.h"
#include "support/refusing_storage.h"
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
class OverAnEarlierSave : public testing::Test {
protected:
    OverAnEarlierSave() {
        Variant text = BytesOf(kIES);
        for (int i = 0; i < 4; ++i) Check(product_->LoadFromSafearray(&text));
        SaveObjectToStorage(product_, earlier_, FALSE);
        PutStream(earlier_, L"HostNote", Ascii("the host's"));
        before_ = TreeOf(earlier_);
        Check(product_->RemoveDataItem(3));
        const auto storage = Copy();
        SaveObjectToStorage(product_, storage, FALSE);
        clean_ = TreeOf(storage);
    }

    ComPtr<IStorage> Copy() const {
        const auto storage = NewStorage();
        Check(earlier_->CopyTo(0, nullptr, nullptr, storage));
        return storage;
    }

    static long ItemsIn(IStorage* storage) { return GET(CreateObjectFromStorage<IProduct6>(storage), NrDataItems); }

    const ComPtr<IProduct6> product_ = NewProduct();
    const ComPtr<IStorage> earlier_ = NewStorage();
    Tree before_, clean_;
};

// The save meets one refused creation, write or destroy, or a full medium from that call on, for every call it
// makes, and with a creation that fails before or after it made its element. It stops at the refusal and answers it,
// changing nothing more. A refused first creation leaves the earlier save whole; a save that met no refusal leaves
// what it would have left without the refusing storage.
TEST_F(OverAnEarlierSave, ASaveStopsAtTheFirstRefusal) {
    for (const bool fromThenOn : {false, true}) {
        for (const bool madeFirst : {false, true}) {
            for (unsigned k = 1;; ++k) {
                const auto storage = Copy();
                Refusals refusals{
                    {StorageCall::kCreate, StorageCall::kWrite, StorageCall::kDestroy}, k, fromThenOn, madeFirst};
                const HRESULT result =
                    Guard([&] { SaveObjectToStorage(product_, RefusingStorage(storage, refusals), FALSE); });
                const Tree after = TreeOf(storage);
                const std::string what =
                    "call " + std::to_string(k) + (fromThenOn ? " and after" : "") + (madeFirst ? ", made first" : "");
                if (!refusals.Refused()) {
                    ASSERT_EQ(result, S_OK) << what;
                    EXPECT_EQ(after, clean_) << what;
                    EXPECT_EQ(ItemsIn(storage), 3);
                    std::printf("a save over an earlier one: %u calls, each refused in turn\n", k - 1);
                    break;
                }
                EXPECT_EQ(result, STG_E_MEDIUMFULL) << what;
                EXPECT_EQ(refusals.changesAfter, 0u) << what;
                EXPECT_EQ(after.at(L"/HostNote"), Ascii("the host's")) << what;
                if (k <= refusals.firstCreation && !madeFirst) {
                    EXPECT_EQ(after, before_) << what;
                    EXPECT_EQ(ItemsIn(storage), 4) << what;
                }
            }
        }
    }
}

// A storage that cannot be listed cannot be saved into: the save would not know what to replace.
TEST_F(OverAnEarlierSave, ARefusedListingFailsTheSave) {
    const auto storage = Copy();
    Refusals refusals{{StorageCall::kList}, 1};
    refusals.answer = STG_E_ACCESSDENIED;
    EXPECT_EQ(Guard([&] { SaveObjectToStorage(product_, RefusingStorage(storage, refusals), FALSE); }),
              STG_E_ACCESSDENIED);
    EXPECT_EQ(TreeOf(storage), before_);
}

// Loads `stored` through a storage that refuses one of the `counted` calls with each answer, for each such call in
// turn: the load fails with that answer, or brings back the whole product; never a part of it.
void ExpectEachRefusalFailsTheLoad(IStorage* stored, std::set<StorageCall> counted,
                                   std::initializer_list<HRESULT> answers) {
    const Tree whole = TreeOf(Saved(CreateObjectFromStorage<IProduct6>(stored)));
    for (const HRESULT answer : answers) {
        for (unsigned k = 1;; ++k) {
            Refusals refusals{counted, k};
            refusals.answer = answer;
            ComPtr<IProduct6> loaded;
            const HRESULT result =
                Guard([&] { loaded = CreateObjectFromStorage<IProduct6>(RefusingStorage(stored, refusals)); });
            if (!refusals.Refused()) {
                ASSERT_EQ(result, S_OK);
                break;
            }
            if (SUCCEEDED(result)) {
                EXPECT_EQ(WhereTheyPart(TreeOf(Saved(loaded)), whole), std::vector<std::wstring>())
                    << "call " << k << " refused with " << std::hex << answer;
            } else {
                EXPECT_EQ(result, answer) << "call " << k;
            }
        }
    }
}

// A load through a storage that refuses one open, listing or Stat, as a host's storage may when it is locked,
// denied or out of memory.
TEST_F(OverAnEarlierSave, ALoadFailsAtARefusalOrComesBackWhole) {
    ExpectEachRefusalFailsTheLoad(earlier_, {StorageCall::kOpen, StorageCall::kList, StorageCall::kStat},
                                  {STG_E_ACCESSDENIED, STG_E_READFAULT, STG_E_LOCKVIOLATION, E_OUTOFMEMORY});
}

// The same with answers that tell nothing of what the storage holds (pending, incomplete, unexpected, a network that
// went away), at any step of a walk too, and through a lamp's pictures, a picture's data and the filters: only
// absence and damage leave a part out.
TEST(FailedLoads, AnAnswerThatIsNeitherAbsenceNorDamageFailsTheLoad) {
    const auto product = WholeTree();
    Variant picture = BytesToVariant(BitmapFile(6, 4));
    Check(product->AddPictureFromSafearray(&picture));
    ComPtr<ILampData> lamp;
    Check(EmitterOf(product)->get_LampData(0, &lamp));
    Check(As<ILampData4>(lamp)->AddPictureFromSafearray(&picture));
    const auto stored = Saved(product);
    const Tree whole = TreeOf(stored);
    for (const wchar_t* part :
         {L"/Picture0/PictureData", L"/DataItem0/LightEmittingObj0/LampData0/Picture0/PictureData",
          L"/FilterController/CONTENTS"}) {
        ASSERT_TRUE(whole.contains(part)) << ToAnsi(part);
    }
    ExpectEachRefusalFailsTheLoad(
        stored, {StorageCall::kOpen, StorageCall::kList, StorageCall::kNext, StorageCall::kStat},
        {E_UNEXPECTED, E_PENDING, STG_E_INCOMPLETE, HRESULT_FROM_WIN32(ERROR_NETNAME_DELETED)});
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

// A file that may only be read is replaced by no save to a path: Windows refuses to move a file over it, and Wine,
// which would, is not asked to.
TEST_F(FailedWrites, AFileThatMayOnlyBeReadIsNotReplaced) {
    const ScratchFolder folder;
    const Bstr path = folder.Write(L"kept", Ascii("kept"));
    ASSERT_TRUE(SetFileAttributesW(path.Get(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(As<IPersistFile>(product_)->Save(path.Get(), FALSE), E_ACCESSDENIED);
    EXPECT_EQ(product_->SaveXMLFile(path.Get()), E_ACCESSDENIED);
    EXPECT_EQ(EmitterOf(product_)->SaveFile(path.Get(), 0), E_ACCESSDENIED);
    EXPECT_EQ(folder.Read(L"kept"), Ascii("kept"));
    EXPECT_EQ(folder.Names(), L"kept ");
    ASSERT_TRUE(SetFileAttributesW(path.Get(), FILE_ATTRIBUTE_NORMAL));
}

}  // namespace
}  // namespace fixtara
