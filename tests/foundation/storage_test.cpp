/*
 * Exercises how objects go into and come back from compound files, plain streams, archives and
 * files on disk, and which code each failure gives. A small test object holding one number stands
 * in for real children: it refuses negative numbers, counts its loads and can run a hook in
 * mid-load, so the tests can provoke a failure or look at a load from inside. The fixture
 * registers its class with COM before each test, since loading code makes objects from the class
 * id it reads back. Byte-for-byte comparisons pin the stored formats. The file tests then compare
 * loading by path with the platform's own open, mode by mode, and change the file around the load.
 */
#include <gtest/gtest.h>

#include <functional>

#include "com/class_factory.h"
#include "foundation/arrays/variant_arrays.h"
#include "foundation/storage/child_list.h"
#include "foundation/storage/files.h"
#include "foundation/storage/global_storage.h"
#include "foundation/storage/persistence.h"
#include "foundation/text/strings.h"
#include "support/compound_files.h"
#include "support/costs.h"
#include "support/expect.h"
#include "support/scratch.h"
#include "support/scripted_storage.h"

namespace fixtara {
namespace {

constexpr CLSID kNoteClass = {0x51f0a1c2, 0x11aa, 0x4d1e, {0x80, 1, 2, 3, 4, 5, 6, 7}};
// Counts the loads that reach a note, including those that then fail. It is shared by all tests in
// the program, so a test sets it to 0 before it relies on it.
int notesLoaded = 0;
// Runs inside a note's load when it is set. A test that sets it must clear it again, since the
// function may refer to that test's local variables.
std::function<void()> whileNotesLoad;

// A child that stores one number. It cannot store a negative one.
template <class... Persistence>
class Note final : public Object<IUserDataItem, Persistence...> {
public:
    // The default lets a note be made empty and then loaded, as the file tests do.
    explicit Note(long initial = 0) : number(initial) {}

    STDMETHODIMP get_Product(IDispatch**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP put_Product(IDispatch*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP get_index(long* out) noexcept override { return Get(number, out); }
    STDMETHODIMP put_index(long value) noexcept override { return Put(index, value); }
    STDMETHODIMP ExportXML(IDispatch*, IDispatch*, IDispatch**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP ImportXML(IDispatch*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetClassID(CLSID* out) noexcept override { return Get(kNoteClass, out); }

    // Which of these override depends on the persistence that the note is made with.
    CFXDVersionInfoHolder& VersionInfo() noexcept { return version_; }   // NOLINT(modernize-use-override)
    // Both roads share one body, so a note has the same contents whether a storage or a stream
    // asks for them.
    void SerializeStream(CArchiveBase& archive) { Serialize(archive); }  // NOLINT(modernize-use-override)
    // Reads or writes the number, depending on the archive's direction. The load is counted and
    // the hook is run before the check, so a load that fails here has still been counted.
    void Serialize(CArchiveBase& archive) {                              // NOLINT(modernize-use-override)
        notesLoaded += archive.IsLoading();
        if (archive.IsLoading() && whileNotesLoad) whileNotesLoad();
        // Comes before the number is transferred, so it tests the value the note holds already. A
        // save of -1 ends before the number is written, and a note set to -1 beforehand refuses to
        // load whatever the file holds.
        Require(number >= 0, E_ABORT);
        archive.Fields(number);
    }

    // Public, so that a test can set a value that makes the next load fail and read the number
    // back without an interface call.
    long number, index = -1;

private:
    // Version 1.10 is what a save records: major 1, then minor 10, which appears as 0A 00 in the
    // stored bytes.
    CFXDVersionInfoHolder version_{{1, 10}};
};

using FullNote = Note<CPersistStorageBase, CPersistStreamInitBase, CPersistFileBase>;
using StreamNote = Note<CPersistStreamInitBase, CPersistFileBase>;

// A host's object: it lacks our link interface, its storage form fails and its stream form works.
class ForeignNote final : public IPersistStorage {
public:
    // Answers for its own three interfaces and passes other requests to the inner note, which
    // supplies the stream form. The link interface has to be refused first, or the request would
    // be passed on to the inner note.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) noexcept override {
        if (iid == __uuidof(ILinkTarget)) return *out = nullptr, E_NOINTERFACE;
        if (iid != IID_IUnknown && iid != IID_IPersist && iid != IID_IPersistStorage)
            return stream_->QueryInterface(iid, out);
        *out = static_cast<IPersistStorage*>(this);
        // The caller receives a counted pointer and must release it.
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() noexcept override { return ++references_; }
    // The count is copied first because the member no longer exists once the object has deleted
    // itself.
    STDMETHODIMP_(ULONG) Release() noexcept override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    STDMETHODIMP GetClassID(CLSID* out) noexcept override { return *out = kNoteClass, S_OK; }
    STDMETHODIMP IsDirty() noexcept override { return S_FALSE; }
    STDMETHODIMP InitNew(IStorage*) noexcept override { return S_OK; }
    STDMETHODIMP Load(IStorage*) noexcept override { return E_NOTIMPL; }
    // The particular code matters: the test looks for this very one, to see that the storage
    // failure reached the caller.
    STDMETHODIMP Save(IStorage*, BOOL) noexcept override { return STG_E_MEDIUMFULL; }
    STDMETHODIMP SaveCompleted(IStorage*) noexcept override { return S_OK; }
    STDMETHODIMP HandsOffStorage() noexcept override { return S_OK; }

private:
    // Private, so the object can live only on the heap and ends through Release.
    ~ForeignNote() = default;

    // A note without storage persistence, so what it adds to this object is the stream and file
    // forms.
    ComPtr<IUnknown> stream_{Make<StreamNote>(1)->Unknown()};
    // Starts at 1 for the creator, whose reference the test hands over with Adopt. Starting at 0
    // would leave that reference uncounted.
    ULONG references_ = 1;
};

// Gives each test a registered note class, a new storage and a scratch folder, so nothing stored
// by one test is seen by the next.
class Storage : public testing::Test {
protected:
    void SetUp() override {
        // Lets COM make a FullNote from the class id alone. Multiple use keeps the one
        // registration valid for many creations, such as a list of twelve children, and the cookie
        // is what TearDown needs to revoke it.
        CoRegisterClassObject(kNoteClass, &ClassFactory<FullNote>::Instance(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                              &cookie_);
    }
    void TearDown() override { CoRevokeClassObject(cookie_); }

    // Loads the children into a fresh list and returns their numbers in the order of loading. A
    // child that cannot be loaded adds no number.
    std::vector<long> LoadedNumbers() {
        ChildList<IUserDataItem> list;
        std::vector<long> numbers;
        // Adds a zero and lets the note overwrite it at once. The address is used before the
        // vector can grow again, so it is still valid.
        list.LoadStorages(storage_, L"Note", [&](IUserDataItem* note) { note->get_index(&numbers.emplace_back()); });
        return numbers;
    }

    DWORD cookie_ = 0;
    ComPtr<IStorage> storage_ = NewStorage();
    ScratchFolder folder_;
};

// Joins the names in the order of the walk, with a space after each one, the last included. An
// error of the walk passes through to the caller.
std::wstring WalkOf(IStorage* storage) {
    std::wstring names;
    for (CStorageEnumHelper walk(storage); walk.Next();) names += walk.GetName() + L" ";
    return names;
}

// However a storage answers, a walk of it ends: each name comes once, in whichever order the platform keeps.
TEST(StorageWalk, EndsAtANameThatComesAgain) {
    // `names` are the answers in the order given, and `expected` is the code with which the walk
    // ends. Rows that end in S_OK include B before A, and the same two accented names in either
    // order, so the walk cannot demand one sort order. The small and the capital accented e count
    // as two names, not as a repeat.
    struct Case {
        std::vector<std::wstring> names;
        bool forever;
        HRESULT expected;
    } cases[] = {
        {{L"A", L"b", L"AA", L"Ab", L"abc"}, false, S_OK},
        {{L"B", L"A", L"AB", L"C"}, false, S_OK},
        {{L"\u00d6ffnung", L"\u00e4u\u00dferer", L"\u00e9", L"\u00c9", L"\uff41", L"\uff21"}, false, S_OK},
        {{L"\u00e4u\u00dferer", L"\u00d6ffnung"}, false, S_OK},
        {{L"A"}, true, STG_E_DOCFILECORRUPT},  // the same element for ever
        {{L"A", L"B"}, true, STG_E_DOCFILECORRUPT},
        {{L"A", L"B", L"A"}, false, STG_E_DOCFILECORRUPT},
    };
    for (const Case& c : cases) {
        const auto storage = Make<ScriptedStorage>(NewStorage(), c.names, c.forever);
        EXPECT_EQ(CODE_OF(WalkOf(storage)), c.expected) << ToAnsi(c.names.back());
    }
    EXPECT_EQ(WalkOf(Make<ScriptedStorage>(NewStorage(), cases[1].names, false)), L"B A AB C ");

    // A storage that answers a new name for ever ends at the bound on the elements of any storage.
    std::vector<std::wstring> names;
    // Makes 1001 different names, 0 to 1000, so no repeat can end the walk and only the bound is
    // tested.
    for (int i = 0; i < 1001; ++i) names.push_back(std::to_wstring(i));
    const auto endless = Make<ScriptedStorage>(NewStorage(), names, false);
    // With a bound of 1000 the 1001st element is an error. The next check raises the bound to 1001
    // and the same walk ends normally, so the bound itself is still allowed.
    EXPECT_EQ(CODE_OF([&] {
                  for (CStorageEnumHelper walk(endless, 1000); walk.Next();) {
                  }
              }()),
              STG_E_DOCFILECORRUPT);
    EXPECT_EQ(CODE_OF([&] {
                  for (CStorageEnumHelper walk(endless, 1001); walk.Next();) {
                  }
              }()),
              S_OK);
}

TEST_F(Storage, AnObjectIsItsVersionAndItsContents) {
    SaveObjectToStorage(Make<FullNote>(7)->Unknown(), storage_, FALSE);
    // The last four bytes are the object's version, two little-endian words: 01 00 is major 1 and
    // 0A 00 is minor 10.
    EXPECT_EQ(StreamIn(storage_, L"VersionInfo"), Hex("01 00 00 00 01 00 0A 00"));
    // The class id comes first, so that a reader knows what to create, then the number in four
    // bytes.
    EXPECT_EQ(StreamIn(storage_, L"CONTENTS"), Record().Guid(kNoteClass).I32(7));
    const auto stream = CreateMemoryStream();
    SaveObjectToStream(Make<FullNote>(7)->Unknown(), stream);
    // The stream form equals the CONTENTS stream, class id included, but carries no version
    // record.
    EXPECT_EQ(ContentOf(stream), StreamIn(storage_, L"CONTENTS"));
}

TEST_F(Storage, TheVersionRecordRefusesANewerFormat) {
    const CMemoryArchive loading(Record{});
    CFXDVersionInfoHolder version({1, 10});
    // The storage has no version record yet. The loaded data then counts as older than 1.1, while
    // the effective version stays the object's own 1.10.
    version.LoadFromStorage(storage_);
    EXPECT_FALSE(version.Reaches(loading, {1, 1}));
    EXPECT_EQ(version.Effective(), (Version{1, 10}));

    // A newer format is refused after the object's version has been taken.
    const std::tuple<const char*, HRESULT, Version> cases[] = {
        {"0200 0000 0100 0A00", STG_E_OLDDLL, {1, 10}},    {"0000 0000 0100 0300", S_OK, {1, 3}},
        {"0100 0100 0100 0A00", STG_E_OLDDLL, {1, 10}},    {"0000 0700 0100 0A00", STG_E_OLDDLL, {1, 10}},
        {"0100 0000 0200", STG_E_DOCFILECORRUPT, {2, 10}}, {"0000 0000 0100 0500", S_OK, {1, 5}}};
    // One holder serves all rows, so what a row does not replace is kept. The six-byte record
    // shows it: major 2 is read, the minor is cut off, and the 10 of the row before remains, which
    // gives 2.10 along with the error.
    for (const auto& [bytes, result, loaded] : cases) {
        PutStream(storage_, L"VersionInfo", Hex(bytes));
        EXPECT_EQ(CODE_OF(version.LoadFromStorage(storage_)), result) << bytes;
        // Brackets the loaded version: it must be reached and the next minor must not. For 1.3
        // that means 1.3 yes and 1.4 no. The cast is needed because the sum is an int, which
        // braces would not narrow.
        const Version next{loaded.major, static_cast<std::uint16_t>(loaded.minor + 1)};
        EXPECT_TRUE(version.Reaches(loading, loaded) && !version.Reaches(loading, next)) << bytes;
    }
    // Once a record has been read in full, the effective version is that of the data, 1.5 from the
    // last row, and no longer the object's own 1.10.
    EXPECT_EQ(version.Effective(), (Version{1, 5}));
    EXPECT_TRUE(version.Reaches(loading, {1, 5}));
    EXPECT_FALSE(version.Reaches(loading, {1, 10}));
}

TEST_F(Storage, ChildrenComeBackInOrderAndADamagedOneIsLeftOut) {
    ChildList<IUserDataItem> list;
    // Twelve children take the numbering past one digit, to Note11. Child 3 has no storage
    // persistence and so has to take the stream road among the others.
    for (long i = 0; i < 12; ++i)
        list.Add(i == 3 ? ComPtr<IUserDataItem>(Make<StreamNote>(i)) : ComPtr<IUserDataItem>(Make<FullNote>(i)));
    list.SaveStorages(storage_, L"Note", FALSE);
    EXPECT_EQ(StreamIn(storage_, L"Note3"), Record().Guid(kNoteClass).I32(3));
    // An empty storage in place of child 5 has no contents to load. The child is skipped, and the
    // later ones keep their order.
    CreateSubStorage(storage_, L"Note5");
    EXPECT_EQ(LoadedNumbers(), (std::vector<long>{0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11}));

    while (list.size() > 1) list.Remove(0);
    // One child is left of twelve. The elements of the other eleven must be gone from this
    // storage, or the load would bring them back beside number 11.
    list.SaveStorages(storage_, L"Note", TRUE);
    EXPECT_EQ(LoadedNumbers(), std::vector<long>{11});
}

TEST_F(Storage, AChildThatCannotBeSavedIsReportedAndTheOthersAreStillSaved) {
    ChildList<IUserDataItem> list;
    for (const long number : {-1, 5}) list.Add(Make<FullNote>(number));
    // The first child fails, yet the second is still written. The error is raised only after the
    // list has been gone through.
    EXPECT_EQ(CODE_OF(list.SaveStorages(storage_, L"Note", FALSE)), E_ABORT);
    EXPECT_EQ(LoadedNumbers(), std::vector<long>{5});
}

TEST_F(Storage, AStorageSaveThatFailedIsNotCoveredUpByAStream) {
    const auto foreign = ComPtr<IUnknown>::Adopt(new ForeignNote);
    // The stream form of this object would work, so falling back to it would hide the full disk.
    // The code of the storage save has to come out, and the two checks below show that no element
    // of either kind is left under the name.
    EXPECT_EQ(CODE_OF(SaveChildObject(storage_, foreign, L"Note0", FALSE)), STG_E_MEDIUMFULL);
    EXPECT_EQ(CODE_OF(OpenSubStream(storage_, L"Note0")), STG_E_FILENOTFOUND);
    EXPECT_EQ(CODE_OF(OpenSubStorage(storage_, L"Note0")), STG_E_FILENOTFOUND);
}

TEST_F(Storage, AClassThatLacksTheWantedInterfaceSeesNoData) {
    SaveObjectToStorage(Make<FullNote>(7)->Unknown(), storage_, FALSE);
    notesLoaded = 0;
    // The note class can be created but lacks the wanted interface. That must be found out before
    // any data is handed to it, so the load count stays at 0 for the storage and for the stream.
    EXPECT_EQ(CODE_OF(CreateObjectFromStorage<ILampData>(storage_)), E_NOINTERFACE);
    EXPECT_EQ(CODE_OF(CreateObjectFromStream<ILampData>(OpenSubStream(storage_, L"CONTENTS"))), E_NOINTERFACE);
    EXPECT_EQ(notesLoaded, 0);
}

TEST_F(Storage, AnElementIsAlsoFoundUnderItsNarrowName) {
    // The narrow text "abc" read as wide characters: the bytes 61 62 form 0x6261, and 63 with the
    // closing zero forms 0x63. A lookup of the proper wide name must find this element too.
    PutStream(storage_, L"\x6261\x63", Hex("2A"));
    EXPECT_EQ(StreamIn(storage_, L"abc"), Hex("2A"));
    EXPECT_EQ(CODE_OF(OpenSubStream(storage_, L"abd")), STG_E_FILENOTFOUND);

    CStorageEnumHelper walk(storage_);
    ASSERT_TRUE(walk.Next());
    // The element here is a stream, so opening it as a storage is refused instead of skipping on
    // to another element.
    EXPECT_EQ(CODE_OF(walk.OpenStorage()), STG_E_INVALIDFUNCTION);
    // A null storage gives an empty walk and no error.
    EXPECT_FALSE(CStorageEnumHelper(nullptr).Next());
}

TEST_F(Storage, AWalkOpensTheElementsOfOneKindInTheirOrder) {
    // The elements are created in reverse, so the expected order below is that of the storage and
    // not that of creation.
    for (const wchar_t* name : {L"DataItem1", L"DataItem0"})
        PutStream(CreateSubStorage(storage_, name), L"x", Hex("00"));
    for (const wchar_t* name : {L"VersionInfo", L"CONTENTS"}) PutStream(storage_, name, Hex("01"));
    std::wstring names;
    for (CStorageEnumHelper walk(storage_); walk.Next();) names += walk.GetName() + (walk.IsStorage() ? L"/ " : L" ");
    EXPECT_EQ(names, L"CONTENTS DataItem0/ DataItem1/ VersionInfo ");

    CStorageEnumHelper storages(storage_);
    ComPtr<IStorage> storage;
    for (const wchar_t* name : {L"DataItem0", L"DataItem1"}) {
        // Passes over elements of the other kind: CONTENTS comes first in this storage, but the
        // first answer is DataItem0.
        ASSERT_TRUE(storages.NextStorage(storage));
        EXPECT_EQ(storages.GetName(), name);
        EXPECT_EQ(StreamIn(storage, L"x"), Hex("00"));
    }
    // At the end the pointer is cleared as well, so the last storage is not kept open by it.
    EXPECT_FALSE(storages.NextStorage(storage));
    EXPECT_EQ(storage, nullptr);

    CStorageEnumHelper streams(storage_);
    ComPtr<IStream> stream;
    ASSERT_TRUE(streams.NextStream(stream));
    EXPECT_EQ(streams.GetName(), L"CONTENTS");
    // Both ways of stepping share one position: after CONTENTS, the plain step arrives at
    // DataItem0, which is a storage and cannot be opened as a stream.
    ASSERT_TRUE(streams.Next());
    EXPECT_EQ(CODE_OF(streams.OpenStream()), STG_E_INVALIDFUNCTION);
}

TEST_F(Storage, AnOleObjectTravelsInAnArchiveAndASharedOneOnlyOnce) {
    const auto note = Make<FullNote>(9);
    const Record once = Stored([&](auto& archive) { archive.WriteOleObject(note->Unknown()); });
    long number = 0;
    // The object is made anew from the class id in the record, so this reads a second note and not
    // the one that was written.
    As<IUserDataItem>(CMemoryArchive(once).ReadOleObject())->get_index(&number);
    EXPECT_EQ(number, 9);

    const Record twice = Stored([&](auto& archive) {
        archive.WriteSharedObject(note->Unknown());
        archive.WriteSharedObject(note->Unknown());
    });
    // Each shared write begins with four bytes. The first is followed by the whole object, while
    // the second is those four bytes alone.
    EXPECT_EQ(twice.size(), 4 + once.size() + 4);
    EXPECT_EQ(CODE_OF(CMemoryArchive(twice).ReadSharedObject()), E_NOINTERFACE);
}

TEST_F(Storage, AFailedSaveLeavesTheOldFileAndNothingBesideIt) {
    const Bstr path = folder_.Write(L"a.fxd", Ascii("old"));
    // The negative number makes the save fail after it has begun. The old text must survive, and
    // the folder listing shows that no temporary file stays behind.
    EXPECT_EQ(As<IPersistFile>(Make<FullNote>(-1)->Unknown())->Save(path.Get(), TRUE), E_ABORT);
    EXPECT_EQ(folder_.ReadText(L"a.fxd"), "old");
    EXPECT_EQ(folder_.Names(), L"a.fxd ");

    EXPECT_EQ(As<IPersistFile>(Make<StreamNote>(4)->Unknown())->Save(path.Get(), TRUE), S_OK);
    // Without storage persistence the file is a bare stream of four bytes, with no class id before
    // the number.
    EXPECT_EQ(folder_.Read(L"a.fxd"), Record().I32(4));
}

TEST_F(Storage, ACompoundFileIsRememberedAndReadOnlyOnce) {
    const Bstr path = folder_.Path(L"a.fxd");
    const auto note = Make<FullNote>(3);
    const auto file = As<IPersistFile>(note->Unknown());
    ASSERT_EQ(file->Save(path.Get(), TRUE), S_OK);
    // FALSE saves a copy without adopting its path, so the current file below is still a.fxd and
    // not b.fxd.
    ASSERT_EQ(file->Save(folder_.Path(L"b.fxd").Get(), FALSE), S_OK);
    TaskMem<wchar_t> name;
    EXPECT_EQ(file->GetCurFile(name.Receive()), S_OK);
    EXPECT_STREQ(name.Get(), path.Get());

    // Makes the note refuse its next load. The count of 1 then shows that the failure is reported
    // at once and the file is not tried again in another form.
    note->number = -1;
    notesLoaded = 0;
    EXPECT_EQ(file->Load(path.Get(), kOpenToRead), E_ABORT);
    EXPECT_EQ(notesLoaded, 1);
}

// The mode a product's LoadFile asks for: a snapshot that others may go on writing while it is read.
TEST_F(Storage, ASnapshotByPathIsTakenWhileOthersWriteTheFile) {
    constexpr DWORD kSnapshot = STGM_TRANSACTED | STGM_SHARE_DENY_NONE | STGM_READ;
    const Bstr path = folder_.Path(L"a.fxd");
    ASSERT_EQ(As<IPersistFile>(Make<FullNote>(3)->Unknown())->Save(path.Get(), FALSE), S_OK);
    // Holds the file open for writing but shares everything, so the load succeeds only if its own
    // open tolerates a writer.
    const FileHandle writer(CreateFileW(path.Get(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(writer.Get(), INVALID_HANDLE_VALUE);

    const auto note = Make<FullNote>();
    const auto file = As<IPersistFile>(note->Unknown());
    ASSERT_EQ(file->Load(path.Get(), kSnapshot), S_OK);
    EXPECT_EQ(note->number, 3);
    TaskMem<wchar_t> name;
    EXPECT_EQ(file->GetCurFile(name.Receive()), S_OK);
    EXPECT_STREQ(name.Get(), path.Get());
    // The writer shares deletion, so only a handle kept by the load could prevent this.
    EXPECT_TRUE(DeleteFileW(path.Get())) << "nothing of the file is held";

    EXPECT_EQ(file->Load(folder_.Path(L"missing.fxd").Get(), kSnapshot), kFileNotFound);
    folder_.Write(L"empty.fxd", Record());
    EXPECT_EQ(file->Load(folder_.Path(L"empty.fxd").Get(), kSnapshot), STG_E_DOCFILECORRUPT);
}

// Sharing is a field of values, not of single bits: deny read, 0x30, equals exclusive, 0x10,
// combined with deny write, 0x20. A mode therefore takes exactly one of them, or none.
constexpr DWORD kTransacted = STGM_TRANSACTED, kExclusive = STGM_SHARE_EXCLUSIVE, kDenyNone = STGM_SHARE_DENY_NONE,
                kDenyWrite = STGM_SHARE_DENY_WRITE, kDenyRead = STGM_SHARE_DENY_READ;

// Modes that the platform's open by path takes.
constexpr DWORD kOpenableModes[] = {
    STGM_READ | kDenyWrite,
    STGM_READ | kExclusive,
    STGM_READWRITE | kExclusive,
    STGM_WRITE | kExclusive,
    kTransacted | STGM_READ,
    kTransacted | kDenyNone | STGM_READ,
    kTransacted | STGM_READWRITE,
    kTransacted | kDenyNone | STGM_READWRITE,
    kTransacted | kDenyRead | STGM_READWRITE,
    kTransacted | kDenyWrite | STGM_READWRITE,
    kTransacted | kExclusive | STGM_READWRITE,
    STGM_PRIORITY | STGM_READ | kExclusive,
    STGM_DIRECT_SWMR | STGM_READ | kDenyNone,
    STGM_DIRECT_SWMR | STGM_READWRITE | kDenyWrite,
    kTransacted | STGM_NOSCRATCH | STGM_READWRITE | kExclusive,
    kTransacted | STGM_NOSNAPSHOT | STGM_READWRITE | kDenyNone,
    STGM_SIMPLE | STGM_READWRITE | kExclusive,
    STGM_CONVERT | STGM_READ | kExclusive,
};

// And modes that it refuses, each for another rule.
constexpr DWORD kRefusedModes[] = {
    0,
    STGM_READ | kDenyNone,
    STGM_READWRITE | kDenyNone,
    STGM_READWRITE | kDenyWrite,
    STGM_READWRITE | kDenyRead,
    3 | kExclusive,
    STGM_READ | 0x50,
    STGM_CREATE | STGM_READWRITE | kExclusive,
    STGM_PRIORITY | STGM_READWRITE,
    STGM_PRIORITY | kTransacted | STGM_READ,
    STGM_PRIORITY | STGM_DELETEONRELEASE | STGM_READ,
    STGM_NOSCRATCH | STGM_READ | kExclusive,
    kTransacted | STGM_NOSNAPSHOT | STGM_READ | kDenyWrite,
    kTransacted | STGM_SIMPLE | STGM_READWRITE | kExclusive,
    STGM_DIRECT_SWMR | STGM_READWRITE | kExclusive,
    0x80000000 | STGM_READ | kExclusive,
};

// The platform's own open of the file: what it answers for `mode`.
HRESULT PlatformOpen(const wchar_t* path, DWORD mode) {
    // The root is released on return, so the file is not held when the next mode is tried.
    ComPtr<IStorage> root;
    return StgOpenStorageEx(path, mode, STGFMT_DOCFILE, 0, nullptr, nullptr, IID_PPV_ARGS(&root));
}

// Every mode by path is answered as the platform's own open answers it: a mode it refuses, a file that may only be
// read, and one that another holds.
TEST_F(Storage, AFileByPathIsAnsweredInEachModeAsThePlatformOpensIt) {
    const Bstr path = folder_.Path(L"a.fxd");
    ASSERT_EQ(As<IPersistFile>(Make<FullNote>(3)->Unknown())->Save(path.Get(), FALSE), S_OK);
    // Loads first and asks the platform second, while the note still lives. A handle kept by the
    // load would change the platform's answer in the exclusive modes. A load that succeeds must
    // also have read the number.
    const auto expectAsThePlatform = [&](DWORD mode, const char* what) {
        const auto note = Make<FullNote>();
        const HRESULT answer = As<IPersistFile>(note->Unknown())->Load(path.Get(), mode);
        EXPECT_EQ(answer, PlatformOpen(path.Get(), mode)) << what << ", mode " << std::hex << mode;
        if (SUCCEEDED(answer)) {
            EXPECT_EQ(note->number, 3);
        }
    };
    for (const DWORD mode : kRefusedModes) expectAsThePlatform(mode, "refused");
    for (const DWORD mode : kOpenableModes) expectAsThePlatform(mode, "a file of its own");

    const struct {
        const char* what;
        DWORD access, sharing;
    } others[] = {
        {"a file that another reads and lets others read", GENERIC_READ, FILE_SHARE_READ},
        {"a file that another writes and lets others do anything", GENERIC_READ | GENERIC_WRITE,
         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
        {"a file that another reads and lets others write", GENERIC_READ, FILE_SHARE_WRITE},
        {"a file that another holds alone", GENERIC_READ, 0},
    };
    for (const auto& other : others) {
        // Held for one round of modes and closed at the end of the pass, before the next row opens
        // the file with other rights.
        const FileHandle held(CreateFileW(path.Get(), other.access, other.sharing, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_NE(held.Get(), INVALID_HANDLE_VALUE);
        for (const DWORD mode : kOpenableModes) expectAsThePlatform(mode, other.what);
    }
    ASSERT_TRUE(SetFileAttributesW(path.Get(), FILE_ATTRIBUTE_READONLY));
    for (const DWORD mode : kOpenableModes) expectAsThePlatform(mode, "a file that may only be read");
    // Windows refuses to delete a file with the read-only attribute, so it is taken off again
    // after the last mode.
    ASSERT_TRUE(SetFileAttributesW(path.Get(), FILE_ATTRIBUTE_NORMAL));
}

// In every mode, the object reads the bytes that were checked, from memory: nothing of the file is held while it
// loads, and a file put in its place then, damaged past the platform's reader, is never read.
TEST_F(Storage, AFileByPathIsReadFromTheCheckedBytesInEveryMode) {
    const Bstr path = folder_.Path(L"a.fxd"), damaged = folder_.Path(L"damaged.fxd");
    for (const DWORD mode : kOpenableModes) {
        // Saved anew in each pass, because the pass before has left the damaged file under this
        // name.
        ASSERT_EQ(As<IPersistFile>(Make<FullNote>(3)->Unknown())->Save(path.Get(), FALSE), S_OK);
        HandMadeFile wrapped;
        wrapped.Put(wrapped.Fat(3), 0x40000003);  // the mini stream's chain comes round to itself
        folder_.Write(L"damaged.fxd", wrapped);
        bool swapped = false;
        // Runs from within the note's Serialize, in the middle of the load. The replacement fails
        // while the file is held without shared deletion, and `swapped` then stays false.
        whileNotesLoad = [&] { swapped = MoveFileExW(damaged.Get(), path.Get(), MOVEFILE_REPLACE_EXISTING); };
        const auto note = Make<FullNote>();
        EXPECT_EQ(As<IPersistFile>(note->Unknown())->Load(path.Get(), mode), S_OK) << std::hex << mode;
        // Cleared before the captured locals go out of scope, and before another note is loaded.
        whileNotesLoad = nullptr;
        EXPECT_TRUE(swapped) << std::hex << mode;
        EXPECT_EQ(note->number, 3);
        EXPECT_EQ(folder_.Read(L"a.fxd"), Record(wrapped)) << "nothing written back";
    }
}

// Writes `bytes` at `offset` in a file, which grows to hold them; what it skips on the way takes no room on the disk.
void WriteAt(const wchar_t* path, std::uint64_t offset, Bytes bytes) {
    // Needs an existing file that nobody else has open, since it shares nothing.
    const FileHandle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    DWORD written = 0;
    // The write is not attempted if the move to the offset fails. `written` is only there because
    // a write without an overlapped structure must have a place for the count.
    Require(SetFilePointerEx(file.Get(), at, nullptr, FILE_BEGIN) &&
                WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr),
            E_FAIL);
}

// A road by path that only reads opens in memory the bytes that the file's structures reach, and no more.
TEST_F(Storage, AFileByPathIsReadAsFarAsItsStructuresReach) {
    constexpr DWORD kSnapshot = STGM_TRANSACTED | STGM_SHARE_DENY_NONE | STGM_READ;
    const Bstr path = folder_.Path(L"a.fxd");
    ASSERT_EQ(As<IPersistFile>(Make<FullNote>(3)->Unknown())->Save(path.Get(), FALSE), S_OK);
    // Taken before the file is changed, as the source of the header and the FAT sector that are
    // written back further down.
    const Record file = folder_.Read(L"a.fxd");

    // Padded with zeros to 3 GiB, it costs what the note does.
    WriteAt(path.Get(), (std::uint64_t{3} << 30) - 1, Hex("00"));
    // A peak only rises, so measuring it after the padding and before the loads isolates what the
    // loads add. The limit is 64 MiB, far below the 3 GiB of the file.
    const std::uint64_t peak = PeakMemory();
    for (const DWORD mode : {kSnapshot, kOpenToRead}) {
        const auto note = Make<FullNote>();
        EXPECT_EQ(As<IPersistFile>(note->Unknown())->Load(path.Get(), mode), S_OK);
        EXPECT_EQ(note->number, 3);
    }
    EXPECT_LT(PeakMemory(), peak + (64 << 20));

    // Its one FAT sector copied to sector 8,388,608, past 4 GiB, and named there: the platform's reader in memory
    // would read sector 0 in its place.
    constexpr std::uint32_t kFar = 8'388'608;
    // Offset 76 of the header holds the number of the first FAT sector.
    const std::uint32_t fatSector = WordAt(file, 76);
    Record header(Bytes(file).first(512));
    // Writes 8,388,608, which is 0x00800000, in little-endian order: 00 00 80 00.
    header.at(76) = 0, header.at(77) = 0, header.at(78) = 0x80, header.at(79) = 0;
    WriteAt(path.Get(), 0, header);
    // Sector n begins at (n + 1) * 512, as the header takes the first 512 bytes. Here that is
    // 4,294,967,808, or 4 GiB + 512. The sum must be made in 64 bits: in 32 bits it would wrap to
    // 512, the place of sector 0.
    WriteAt(path.Get(), (kFar + std::uint64_t{1}) * 512, Bytes(file).subspan((fatSector + 1) * 512, 512));
    for (const DWORD mode : {kSnapshot, kOpenToRead}) {
        EXPECT_EQ(As<IPersistFile>(Make<FullNote>()->Unknown())->Load(path.Get(), mode), STG_E_DOCFILECORRUPT);
    }
}

// A file that has become shorter since it was measured is a read fault, not bytes to wait for.
TEST(Files, AReadCutShortIsAFault) {
    std::vector<std::uint8_t> into(100);
    // Gives at most 30 bytes a call and none from offset 60 on. A request for 100 gets 30, 30 and
    // then 0, which must end as a fault and not as an endless loop. A request for 60 is filled by
    // two calls.
    const auto shorter = [](std::uint64_t offset, std::span<std::uint8_t> part) {
        return offset < 60 ? std::min<std::size_t>(part.size(), 30) : 0;
    };
    EXPECT_EQ(CODE_OF(ReadInFull(shorter, into)), STG_E_READFAULT);
    EXPECT_EQ(CODE_OF(ReadInFull(shorter, std::span(into).first(60))), S_OK) << "in pieces";
}

TEST(GlobalStorage, TakesOnlyByteArraysAndWholeStreams) {
    // The array of longs is empty, so it is refused for its element type and not for its contents.
    const Variant bytes = BytesToVariant(Hex("010203")), numbers = LongArrayToVariant({});
    CGlobalStorage block = CGlobalStorage::FromSafeArray(&bytes);
    const Variant copy = block.ToSafeArray();
    EXPECT_EQ(Record(AccessBytes(&copy).Elements<const std::uint8_t>()), Hex("010203"));
    EXPECT_EQ(CODE_OF(CGlobalStorage::FromSafeArray(&numbers)), E_INVALIDARG);

    // The block writes its bare bytes, so a reader must know the length by other means.
    // WriteHGlobal puts a four-byte length before the same bytes.
    EXPECT_EQ(Stored([&](auto& archive) { block.Serialize(archive); }), Hex("010203"));
    EXPECT_EQ(Stored([&](auto& archive) { archive.WriteHGlobal(block.Get()); }), Hex("03000000 010203"));
    EXPECT_EQ(Stored([&](auto& archive) { CGlobalStorage().Serialize(archive); }), Record());

    const auto stream = CreateMemoryStream(Hex("0102"));
    // Moves the position of the shared stream past its first byte. The load then finds one byte of
    // two and refuses it as incomplete.
    CStreamArchive(stream, ArchiveMode::Load).Seek(1);
    EXPECT_EQ(CODE_OF(block.LoadFromStream(stream)), STG_E_DOCFILECORRUPT);
    // After the failed load the block does not give back its earlier three bytes either, so a
    // caller cannot mistake them for the new data.
    EXPECT_EQ(CODE_OF(block.ToSafeArray()), E_FAIL);
}

}  // namespace
}  // namespace fixtara
