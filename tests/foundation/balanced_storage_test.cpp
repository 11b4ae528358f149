/*
 * Checks a save that is first collected in memory and then carried out on the real storage in a
 * chosen order. SaveBalanced hands a staged storage to the caller's function; when that returns,
 * the elements are created with the middle of each sorted range first. Names inserted in that
 * order keep a search tree shallow: seven names need three levels, where ascending order could
 * give a chain of seven. Wrappers around the real storage record what reaches it or refuse one
 * name, which shows both the order and the moment of creation.
 */
#include <gtest/gtest.h>

#include "foundation/storage/balanced_storage.h"
#include "foundation/storage/primitives.h"
#include "support/expect.h"
#include "support/failing_storage.h"
#include "support/forwarding_storage.h"
#include "support/records.h"

namespace fixtara {
namespace {

TEST(BalancedStorage, CreatesEachRangesMiddleFirst) {
    const std::pair<std::vector<std::wstring>, std::vector<std::wstring>> cases[] = {
        {{}, {}},
        {{L"A"}, {L"A"}},
        {{L"A", L"B"}, {L"B", L"A"}},
        {{L"G", L"F", L"E", L"D", L"C", L"B", L"A"}, {L"D", L"B", L"A", L"C", L"F", L"E", L"G"}},
        // Shorter names first, then by their upper-case letters.
        {{L"DataItem10", L"DataItem2", L"DataItem1"}, {L"DataItem2", L"DataItem1", L"DataItem10"}},
        {{L"b", L"A", L"c"}, {L"b", L"A", L"c"}},
        {{L"CONTENTS", L"Checksum", L"VersionInfo", L"TLibAttr"},
         {L"TLibAttr", L"CONTENTS", L"Checksum", L"VersionInfo"}},
    };
    // The middle is item size / 2 of the sorted names, then the left part follows in the same way,
    // then the right. For A to G that is D, then B, A, C, then F, E, G; of two names the second
    // comes first.
    for (const auto& [names, order] : cases) EXPECT_EQ(MiddleFirst(names), order);
}

// Tells which elements were made in it, at any depth, in the order they were made.
class Recording final : public ForwardingStorage {
public:
    Recording(ComPtr<IStorage> storage, std::wstring path, std::vector<std::wstring>& made)
        : ForwardingStorage(std::move(storage)), path_(std::move(path)), made_(made) {}

    STDMETHODIMP CreateStream(const OLECHAR* name, DWORD mode, DWORD a, DWORD b, IStream** out) noexcept override {
        // Noted before the call is passed on, so a refused element would be listed as well.
        made_.push_back(path_ + name);
        return inner_->CreateStream(name, mode, a, b, out);
    }
    STDMETHODIMP CreateStorage(const OLECHAR* name, DWORD mode, DWORD a, DWORD b, IStorage** out) noexcept override {
        made_.push_back(path_ + name);
        const HRESULT result = inner_->CreateStorage(name, mode, a, b, out);
        if (FAILED(result)) return result;
        // Takes over the reference that the inner storage handed out, since the pointer is then
        // replaced by a wrapper. The wrapper carries the longer path, and this is how elements at
        // any depth reach the same list.
        const auto inner = ComPtr<IStorage>::Adopt(*out);
        *out = Make<Recording>(inner, path_ + name + L'/', made_).Detach();
        return S_OK;
    }

private:
    std::wstring path_;
    // Refers to the caller's list, which must outlive this storage and the ones created in it.
    std::vector<std::wstring>& made_;
};

constexpr CLSID kBoxClass = {0x3c9d0e6a, 0x52b1, 0x4f7e, {0x8a, 0x10, 0x2b, 0x66, 0x41, 0x0c, 0x9e, 0x73}};

// Seven streams, each holding its number, and a storage with a class and three streams, made in ascending order.
void MakeAscending(IStorage* storage) {
    for (int i = 0; i < 7; ++i) PutStream(storage, (L"E" + std::to_wstring(i)).c_str(), Record().I32(i));
    const auto box = CreateSubStorage(storage, L"Box");
    Check(WriteClassStg(box, kBoxClass));
    for (const wchar_t* name : {L"X", L"Y", L"Z"}) PutStream(box, name, Ascii("in the box"));
}

TEST(BalancedStorage, MakesTheSameElementsInAnotherOrder) {
    const auto storage = NewStorage();
    std::vector<std::wstring> made;
    SaveBalanced(Make<Recording>(storage, L"", made), MakeAscending);
    // Box sorts last because its name is longer. Of the eight names item 4 is E4; the left part
    // gives E2, E1, E0, E3 and the right part E6, E5, Box. The content of Box is ordered by
    // itself: Y, X, Z.
    EXPECT_EQ(made, (std::vector<std::wstring>{L"E4", L"E2", L"E1", L"E0", L"E3", L"E6", L"E5", L"Box", L"Box/Y",
                                               L"Box/X", L"Box/Z"}));

    EXPECT_EQ(ElementsOf(storage), L"E0 E1 E2 E3 E4 E5 E6 Box ");
    EXPECT_EQ(StreamIn(storage, L"E6"), Record().I32(6));
    const auto box = OpenSubStorage(storage, L"Box");
    EXPECT_EQ(StreamIn(box, L"Z"), Ascii("in the box"));
    STATSTG stat{};
    ASSERT_EQ(box->Stat(&stat, STATFLAG_NONAME), S_OK);
    // The class was set on the staged storage and has to be carried over along with the elements.
    EXPECT_EQ(stat.clsid, kBoxClass);

    // Inside a save that is balanced already, the elements go straight to the storage in memory.
    made.clear();
    SaveBalanced(Make<Recording>(NewStorage(), L"", made), [&](IStorage* staged) {
        SaveBalanced(staged, MakeAscending);
        EXPECT_EQ(ElementsOf(staged), L"E0 E1 E2 E3 E4 E5 E6 Box ");
        EXPECT_EQ(StreamIn(OpenSubStorage(staged, L"Box"), L"Y"), Ascii("in the box"));
        // The inner save has ended, yet nothing may have reached the real storage; that happens
        // once, when the outer save ends. The 11 elements are seven streams, Box and its three.
        EXPECT_TRUE(made.empty());
    });
    EXPECT_EQ(made.size(), 11u);
}

TEST(BalancedStorage, SeesReplacesAndDestroysWhatTheStorageHeld) {
    const auto storage = NewStorage();
    PutStream(storage, L"Old", Ascii("old"));
    PutStream(storage, L"Kept", Ascii("before"));
    SaveBalanced(storage, [](IStorage* staged) {
        // The staged storage shows what the real one held before, so code that looks for old
        // elements works as usual.
        EXPECT_EQ(ElementsOf(staged), L"Old Kept ");
        Check(staged->DestroyElement(L"Old"));
        PutStream(staged, L"Kept", Ascii("after"));
        PutStream(staged, L"New", Ascii("new"));
        EXPECT_EQ(ElementsOf(staged), L"New Kept ");
        EXPECT_EQ(StreamIn(staged, L"Kept"), Ascii("after"));
        ComPtr<IStream> stream;
        // Without the flag to replace, an existing name is refused at once, even if it was made in
        // this same save. Names longer than the 31 characters of a compound file are refused here
        // too, not later when the save is carried out.
        EXPECT_EQ(staged->CreateStream(L"New", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream),
                  STG_E_FILEALREADYEXISTS);
        EXPECT_EQ(staged->CreateStream(L"Too long a name for any compound file", kCreate, 0, 0, &stream),
                  STG_E_INVALIDNAME);
        EXPECT_EQ(staged->DestroyElement(L"None"), STG_E_FILENOTFOUND);
    });
    EXPECT_EQ(ElementsOf(storage), L"New Kept ");
    EXPECT_EQ(StreamIn(storage, L"Kept"), Ascii("after"));
}

// The first refusal ends the save: what came before it in the order of creation stays, nothing after it is tried.
// A save that fails before it is over creates nothing at all.
TEST(BalancedStorage, StopsAtTheFirstRefusalAndMakesNothingOfAFailedSave) {
    const auto storage = NewStorage();
    EXPECT_EQ(CODE_OF(SaveBalanced(FailingStorage(storage, L"E3"), MakeAscending)), STG_E_MEDIUMFULL);
    // The order is E4, E2, E1, E0, E3, so four streams exist when E3 is refused, and E6, E5 and
    // Box are not reached.
    EXPECT_EQ(ElementsOf(storage), L"E0 E1 E2 E4 ");

    const auto again = NewStorage();
    PutStream(again, L"Kept", Ascii("kept"));
    EXPECT_EQ(CODE_OF(SaveBalanced(again,
                                   [](IStorage* staged) {
                                       PutStream(staged, L"Made", Ascii("made"));
                                       // Destroying is held back like creating: after the
                                       // exception Kept must still be in the real storage.
                                       Check(staged->DestroyElement(L"Kept"));
                                       Throw(E_ABORT);
                                   })),
              E_ABORT);
    EXPECT_EQ(ElementsOf(again), L"Kept ");
}

}  // namespace
}  // namespace fixtara
