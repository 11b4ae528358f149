/*
 * Plays scripted calls on a storage twice, once through SaveBalanced and once on the platform's
 * storage directly, and compares the answers, the text that reads and enumerations gave, and the
 * tree left behind. A script is a list of steps that name their objects by number, and the steps
 * that create, open, enumerate or clone append the next number to a shared list. RunCase plays one
 * script; the staged run goes first, because the platform's run leaves out the steps that the
 * staged storage declined. A separate test passes null pointers to the same interfaces and to the
 * lock bytes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "foundation/storage/balanced_storage.h"
#include "foundation/storage/growing_lock_bytes.h"
#include "foundation/text/strings.h"
#include "support/products.h"
#include "support/records.h"

namespace fixtara {
namespace {

// The objects that a case has in hand, 0 being the storage itself, and what its reads and enumerations gave.
struct Objects {
    // A number is never used again: a failed call appends a null and Release empties its slot in
    // place. Erasing a slot or leaving out a null would shift the numbers that later steps name.
    std::vector<ComPtr<IUnknown>> all;
    // Each read, Stat and enumeration adds a piece that ends in '|', so two pieces cannot run
    // together and both runs compare as one string.
    std::string seen;

    template <class I>
    ComPtr<I> At(std::size_t index) const {
        // Stat relies on a null here when the object has no such interface, to tell a stream from
        // a storage. A number not yet handed out throws std::out_of_range.
        return TryAs<I>(all.at(index));
    }
    void Add(IUnknown* object) { all.emplace_back(object); }
};

// One call on an object in hand. A call that no save needs may answer STG_E_UNIMPLEMENTEDFUNCTION instead.
struct Step {
    // The answer is recorded whether it succeeds or fails, and the steps after a failure still
    // run.
    std::function<HRESULT(Objects&)> call;
    bool optional = false;
};

// The name is kept as a bare pointer and the step runs long after this returns, so it must point
// to a string that lives as long, as the literals in the cases do. Only a transacted storage is
// optional: a stream asked for with STGM_TRANSACTED has to be answered just as the platform
// answers it.
template <class I>
Step Create(std::size_t on, const wchar_t* name, DWORD mode = kCreate) {
    return {[=](Objects& objects) {
                ComPtr<I> made;
                const auto storage = objects.At<IStorage>(on);
                HRESULT result;
                if constexpr (std::is_same_v<I, IStream>) {
                    result = storage->CreateStream(name, mode, 0, 0, &made);
                } else {
                    result = storage->CreateStorage(name, mode, 0, 0, &made);
                }
                // Done before the result is looked at, so a refused creation takes a number too,
                // with a null in it.
                objects.Add(made.Get());
                return result;
            },
            std::is_same_v<I, IStorage> && (mode & STGM_TRANSACTED)};
}

// An element that the storage held before the save may be seen but need not be opened.
template <class I>
Step Open(std::size_t on, const wchar_t* name, DWORD mode = kOpenToRead, bool earlier = false) {
    // `earlier` marks the open of an element that was there before the steps began, which makes
    // the step optional whatever its mode. Otherwise only opening a storage as transacted is.
    return {[=](Objects& objects) {
                ComPtr<I> opened;
                const auto storage = objects.At<IStorage>(on);
                HRESULT result;
                if constexpr (std::is_same_v<I, IStream>) {
                    result = storage->OpenStream(name, nullptr, mode, 0, &opened);
                } else {
                    result = storage->OpenStorage(name, nullptr, mode, nullptr, 0, &opened);
                }
                objects.Add(opened.Get());
                return result;
            },
            earlier || (std::is_same_v<I, IStorage> && (mode & STGM_TRANSACTED))};
}

Step OpenEarlier(const wchar_t* name) { return Open<IStream>(0, name, kOpenToRead, true); }

// The pointer from At is a temporary that lasts until `call` returns, so the object is held during
// the call even if `call` changes the list. The object must have the interface I, since the calls
// use the pointer without testing it.
template <class I, class Call>
Step On(std::size_t on, Call call, bool optional = false) {
    return {[=](Objects& objects) { return call(objects.At<I>(on).Get(), objects); }, optional};
}

// The count written is not recorded; what was written shows in later reads, in Stat and in the
// final tree. The text is a view, so it too must outlive the step.
Step Write(std::size_t on, std::string_view text) {
    return On<IStream>(on, [=](IStream* stream, Objects&) {
        ULONG written = 0;
        return stream->Write(text.data(), static_cast<ULONG>(text.size()), &written);
    });
}

Step Read(std::size_t on, ULONG size) {
    return On<IStream>(on, [=](IStream* stream, Objects& objects) {
        std::string bytes(size, '\0');
        ULONG read = 0;
        const HRESULT result = stream->Read(bytes.data(), size, &read);
        // Only the bytes that were read are added, so a short read shows as short. In the first
        // case "abcdef" is written, and a read of 2 from position 2 adds "cd|"; after the cut to 4
        // bytes, a read of 10 from the reopened stream adds "abcd|".
        objects.seen += bytes.substr(0, read) + '|';
        return result;
    });
}

Step Seek(std::size_t on, LONGLONG to) {
    return On<IStream>(
        on, [=](IStream* stream, Objects&) { return stream->Seek({.QuadPart = to}, STREAM_SEEK_SET, nullptr); });
}

Step SetSize(std::size_t on, ULONGLONG size) {
    return On<IStream>(on, [=](IStream* stream, Objects&) { return stream->SetSize({.QuadPart = size}); });
}

// The type and size of a stream or a storage.
Step Stat(std::size_t on) {
    return {[=](Objects& objects) {
        STATSTG stat{};
        const auto stream = objects.At<IStream>(on);
        // The object is tried as a stream first and taken for a storage otherwise, so it must be
        // one of the two. STATFLAG_NONAME spares the caller a name to free.
        const HRESULT result =
            stream ? stream->Stat(&stat, STATFLAG_NONAME) : objects.At<IStorage>(on)->Stat(&stat, STATFLAG_NONAME);
        // Four numbers are added: type, size, mode and the first field of the class. As `stat`
        // starts zeroed, a call that fails without filling it adds "0:0:0:0|".
        objects.seen += std::to_string(stat.type) + ':' + std::to_string(stat.cbSize.QuadPart) + ':' +
                        std::to_string(stat.grfMode) + ':' + std::to_string(stat.clsid.Data1) + '|';
        return result;
    }};
}

// Objects already given out for the element keep their numbers, so later steps can call them and
// record how they answer once it is gone.
Step Destroy(std::size_t on, const wchar_t* name) {
    return On<IStorage>(on, [=](IStorage* storage, Objects&) { return storage->DestroyElement(name); });
}

Step Release(std::size_t on) {
    return {[=](Objects& objects) {
        // A slot that is already null may be released as well. One case depends on it: it releases
        // 4 and 5 after two opens that the staged storage may decline.
        objects.all.at(on).Reset();
        return S_OK;
    }};
}

// The enumerator gets a number of its own, and Next, Skip, Reset and CloneEnumerator name that
// number, not the storage's. Where eleven elements are created first, they take 1 to 11 and the
// enumerator is 12.
Step Enumerate(std::size_t on) {
    return On<IStorage>(on, [](IStorage* storage, Objects& objects) {
        ComPtr<IEnumSTATSTG> enumerator;
        const HRESULT result = storage->EnumElements(0, nullptr, 0, &enumerator);
        objects.Add(enumerator.Get());
        return result;
    });
}

// The names and types of the next `count`, as one call gives them.
Step Next(std::size_t on, ULONG count) {
    return On<IEnumSTATSTG>(on, [=](IEnumSTATSTG* enumerator, Objects& objects) {
        std::vector<STATSTG> stats(count);
        ULONG fetched = 0;
        const HRESULT result = enumerator->Next(count, stats.data(), &fetched);
        // Only the first `fetched` entries are filled in, and fewer than `count` come back when
        // the elements run out.
        for (ULONG i = 0; i < fetched; ++i) {
            // Each name is allocated for the caller, and this owner frees it at the end of the
            // round.
            const TaskMem<wchar_t> name(stats[i].pwcsName);
            // A slash marks a storage, so the untouched storage of Earlier lists as "Box/ Old |".
            objects.seen += ToAnsi(name.Get()) + (stats[i].type == STGTY_STORAGE ? "/ " : " ");
        }
        objects.seen += '|';
        return result;
    });
}

Step Skip(std::size_t on, ULONG count) {
    return On<IEnumSTATSTG>(on, [=](IEnumSTATSTG* enumerator, Objects&) { return enumerator->Skip(count); });
}

Step Reset(std::size_t on) {
    return On<IEnumSTATSTG>(on, [](IEnumSTATSTG* enumerator, Objects&) { return enumerator->Reset(); });
}

// The clone starts where the original stands and then moves by itself. With A, Box and Old in the
// storage and one skipped, the original's next one is "Box/ |", and five asked of the clone still
// give "Box/ Old |".
Step CloneEnumerator(std::size_t on) {
    return On<IEnumSTATSTG>(on, [](IEnumSTATSTG* enumerator, Objects& objects) {
        ComPtr<IEnumSTATSTG> clone;
        const HRESULT result = enumerator->Clone(&clone);
        objects.Add(clone.Get());
        return result;
    });
}

// Stat adds only the first field to the text, which is enough to tell this class from the zeros of
// a storage without one.
constexpr CLSID kSomeClass = {0x6e1f7c52, 0x0d3b, 0x4a8e, {0x9c, 0x21, 0x5f, 0x70, 0x13, 0xa4, 0x88, 0x3d}};

Step SetClass(std::size_t on) {
    return On<IStorage>(on, [](IStorage* storage, Objects&) { return storage->SetClass(kSomeClass); });
}

// Calls that no save makes.
Step Rename(const wchar_t* from, const wchar_t* to) {
    return On<IStorage>(
        0, [=](IStorage* storage, Objects&) { return storage->RenameElement(from, to); }, true);
}
Step MoveInto(std::size_t into, const wchar_t* from, const wchar_t* to) {
    // Written without On because it needs two objects: the element always leaves storage 0 and
    // goes into the storage numbered `into`.
    return {[=](Objects& objects) {
                return objects.At<IStorage>(0)->MoveElementTo(from, objects.At<IStorage>(into), to, STGMOVE_MOVE);
            },
            true};
}
Step Revert(std::size_t on) {
    return On<IStorage>(
        on, [](IStorage* storage, Objects&) { return storage->Revert(); }, true);
}
Step SetStateBits(std::size_t on) {
    return On<IStorage>(
        on, [](IStorage* storage, Objects&) { return storage->SetStateBits(1, 1); }, true);
}
Step LockRegion(std::size_t on) {
    // The region is the one byte at offset 0.
    return On<IStream>(
        on, [](IStream* stream, Objects&) { return stream->LockRegion({}, {.QuadPart = 1}, LOCK_WRITE); }, true);
}
Step CloneStream(std::size_t on) {
    return On<IStream>(
        on,
        [](IStream* stream, Objects& objects) {
            ComPtr<IStream> clone;
            const HRESULT result = stream->Clone(&clone);
            objects.Add(clone.Get());
            return result;
        },
        true);
}

// One script and its title, which the failure messages print. Its first new object is number 1,
// since 0 is the storage itself.
struct Case {
    const char* what;
    std::vector<Step> steps;
    bool held = false;  // the host holds the stream "Old" open in its storage throughout
};

// What the storage holds before: the stream "Old" and the storage "Box", which holds the stream "In".
ComPtr<IStorage> Earlier() {
    auto storage = NewStorage();
    PutStream(storage, L"Old", Ascii("old"));
    // The open "Box" is a temporary that goes at the end of this statement, so the steps find the
    // storage closed and can open or replace it.
    PutStream(CreateSubStorage(storage, L"Box"), L"In", Ascii("in"));
    return storage;
}

struct Outcome {
    // One answer for each step, in order. A step left out has STG_E_UNIMPLEMENTEDFUNCTION here,
    // the same as the staged run's answer, so the two lists match index by index.
    std::vector<HRESULT> answers;
    std::vector<std::size_t> objects;  // in hand after each step
    std::string seen;
    Tree tree;
};

using View = std::function<void(IStorage*, const std::function<void(IStorage*)>&)>;

// The steps against the view that `view` gives of the storage, and the tree that the storage holds after. The steps
// that the staged storage did not do are left out, and the objects they would have given are null.
Outcome RunCase(const Case& test, const View& view, const Outcome* staged = nullptr) {
    // Each run builds its own storage, so neither an earlier case nor the other run of the same
    // case can leave anything behind in it.
    const auto storage = Earlier();
    ComPtr<IStream> held;
    // Opened on the storage itself and before `view` begins, so it stands for a use by the host
    // that the steps did not make and cannot release.
    if (test.held) Check(storage->OpenStream(L"Old", nullptr, kOpenToRead, 0, &held));
    Outcome outcome;
    view(storage, [&](IStorage* seen) {
        // The list lives only inside this callback, so the references that the steps gathered are
        // let go before `view` carries on.
        Objects objects{{ComPtr<IUnknown>(seen)}, {}};
        for (std::size_t i = 0; i < test.steps.size(); ++i) {
            const bool skipped = staged && staged->answers[i] == STG_E_UNIMPLEMENTEDFUNCTION;
            // A step left out is not called at all, so it cannot change the platform's storage in
            // a way that the staged one never saw.
            outcome.answers.push_back(skipped ? STG_E_UNIMPLEMENTEDFUNCTION : test.steps[i].call(objects));
            // Brings the list to the length it had after this step in the staged run. A declined
            // CloneStream had appended a null, so one null is added here; a declined Rename had
            // appended nothing, so the length stays.
            if (skipped) objects.all.resize(staged->objects[i]);
            outcome.objects.push_back(objects.all.size());
        }
        outcome.seen = objects.seen;
    });
    // Let go before the tree is taken, because a stream of a compound file cannot be opened a
    // second time while it is open.
    held.Reset();
    outcome.tree = TreeOf(storage);
    return outcome;
}

// The cases state no expected answers; the platform's run supplies them. To follow the numbers,
// count every create, open, enumerate and clone, refused ones included. In the second case the
// stream is 1, the two opens while it is in use take 2 and 3, and so the storage S is 4, which is
// why Release(4) must come before S can be opened again.
const Case kCases[] = {
    {"a stream is written, and read again once reopened",
     {Create<IStream>(0, L"A"), Write(1, "abcdef"), Seek(1, 2), Read(1, 2), SetSize(1, 4), Stat(1), Release(1),
      Open<IStream>(0, L"a"), Read(2, 10), Stat(2), Stat(0)}},
    {"an element is open to one user at a time",
     {Create<IStream>(0, L"A"), Open<IStream>(0, L"A"), Open<IStream>(0, L"a", kOpenToWrite), Create<IStorage>(0, L"S"),
      Open<IStorage>(0, L"S"), Release(1), Open<IStream>(0, L"A", kOpenToWrite), Release(4), Open<IStorage>(0, L"s")}},
    {"a read-only open refuses changes",
     {Create<IStream>(0, L"A"), Write(1, "abc"), Release(1), Open<IStream>(0, L"A"), Write(2, "x"), SetSize(2, 0),
      Read(2, 3), Create<IStorage>(0, L"S"), Create<IStream>(3, L"In"), Release(4), Release(3), Open<IStorage>(0, L"S"),
      Create<IStream>(5, L"New"), Create<IStorage>(5, L"New"), Destroy(5, L"In"), Open<IStream>(5, L"In", kOpenToWrite),
      Open<IStream>(5, L"In")}},
    {"a replaced stream's object is reverted",
     {Create<IStream>(0, L"A"), Write(1, "first"), Create<IStream>(0, L"A"), Write(1, "lost"), Read(1, 1), Stat(1),
      Write(2, "second")}},
    {"a replaced storage's objects are reverted, down to its streams",
     {Create<IStorage>(0, L"S"), Create<IStream>(1, L"In"), Create<IStorage>(1, L"Deeper"), Create<IStorage>(0, L"S"),
      Write(2, "lost"), Create<IStream>(1, L"X"), Create<IStream>(3, L"X"), Stat(1), SetClass(1), Destroy(1, L"In"),
      Enumerate(1), Create<IStream>(4, L"Y")}},
    {"a destroyed element's objects are reverted",
     {Create<IStream>(0, L"A"), Destroy(0, L"A"), Write(1, "lost"), Create<IStorage>(0, L"S"),
      Create<IStream>(2, L"In"), Destroy(0, L"S"), Write(3, "lost"), Stat(2), Destroy(0, L"S"), Destroy(0, L"None")}},
    {"what a released storage gave out is reverted",
     {Create<IStorage>(0, L"S"), Create<IStream>(1, L"In"), Write(2, "kept"), Release(1), Write(2, "lost"),
      Open<IStorage>(0, L"S"), Open<IStream>(3, L"In"), Read(4, 10)}},
    {"an element of the storage is seen, replaced and destroyed",
     {Create<IStream>(0, L"Old", kOpenToWrite), Create<IStorage>(0, L"box", kOpenToWrite), Enumerate(0), Next(3, 5),
      OpenEarlier(L"Old"), Open<IStorage>(0, L"Box", kOpenToRead, true), Release(4), Release(5),
      Create<IStream>(0, L"Old"), Write(6, "new"), Destroy(0, L"Box"), Destroy(0, L"Box"), Create<IStream>(0, L"Box"),
      Destroy(0, L"Box"), Enumerate(0), Next(8, 5)}},
    {"an element that the host holds open is still there",
     {Create<IStream>(0, L"Old", kOpenToWrite), Enumerate(0), Next(2, 5), Destroy(0, L"Old")},
     true},
    {"an element that replaced one of the storage's stays itself",
     {Create<IStream>(0, L"Old"), Write(1, "new"), Release(1), Rename(L"Old", L"Older"), Create<IStorage>(0, L"Into"),
      MoveInto(2, L"Old", L"Moved"), Create<IStorage>(0, L"Box"), Rename(L"Box", L"Crate"), Revert(0), Revert(3),
      SetStateBits(3)}},
    // A new storage shared with others or of priority is refused too, though the platform under test makes it first.
    {"modes are checked as the platform checks them",
     {Create<IStream>(0, L"A", STGM_CREATE | STGM_READWRITE | STGM_SHARE_DENY_NONE),
      Create<IStream>(0, L"B", STGM_CREATE | STGM_READWRITE | STGM_SHARE_DENY_WRITE),
      Create<IStream>(0, L"C", STGM_CREATE | STGM_READWRITE), Create<IStream>(0, L"D", kCreate | STGM_TRANSACTED),
      Create<IStream>(0, L"E", kCreate | STGM_DELETEONRELEASE), Create<IStream>(0, L"F", kCreate | STGM_CONVERT),
      Create<IStream>(0, L"G", STGM_CREATE | STGM_READWRITE | STGM_WRITE | STGM_SHARE_EXCLUSIVE),
      Create<IStream>(0, L"H", kCreate | STGM_PRIORITY), Create<IStream>(0, L"I", kCreate | STGM_NOSCRATCH),
      Create<IStorage>(0, L"K", STGM_CREATE | STGM_READWRITE), Create<IStorage>(0, L"L", kCreate | STGM_TRANSACTED),
      Create<IStorage>(0, L"M", kCreate | STGM_DELETEONRELEASE), Create<IStorage>(0, L"O", kCreate | STGM_CONVERT),
      Create<IStream>(0, L"P", STGM_CREATE | kOpenToRead), Write(14, "x"), Release(14), Release(8)}},
    {"modes of an open are checked as the platform checks them",
     {Create<IStream>(0, L"A"), Release(1), Create<IStorage>(0, L"S"), Release(2),
      Open<IStream>(0, L"A", STGM_READ | STGM_SHARE_DENY_NONE), Open<IStream>(0, L"A", STGM_READ),
      Open<IStream>(0, L"A", kOpenToRead | STGM_DELETEONRELEASE), Open<IStream>(0, L"A", kOpenToRead | STGM_CREATE),
      Release(6), Open<IStorage>(0, L"S", STGM_READ | STGM_SHARE_DENY_WRITE),
      Open<IStorage>(0, L"S", kOpenToRead | STGM_TRANSACTED), Open<IStorage>(0, L"S", kOpenToRead | STGM_PRIORITY),
      Open<IStorage>(0, L"S", kOpenToRead | STGM_CONVERT)}},
    {"names",
     {Create<IStream>(0, L"0123456789012345678901234567890"), Create<IStream>(0, L"01234567890123456789012345678901"),
      Open<IStream>(0, L"01234567890123456789012345678901"), Destroy(0, L"01234567890123456789012345678901"),
      Open<IStream>(0, L"None"), Create<IStorage>(0, L"S"), Open<IStream>(0, L"S"),
      Open<IStorage>(0, L"0123456789012345678901234567890"), Open<IStorage>(0, L"Old")}},
    {"the elements are listed in the format's order",
     {Create<IStream>(0, L"b_"), Create<IStream>(0, L"B["), Create<IStorage>(0, L"Bz"), Create<IStream>(0, L"A_"),
      Create<IStream>(0, L"AB"), Create<IStream>(0, L"aa"), Create<IStream>(0, L"Z"), Create<IStream>(0, L"a"),
      Create<IStream>(0, L"\u00e9"), Create<IStream>(0, L"Boxes"), Create<IStream>(0, L"Ol"), Enumerate(0),
      Next(12, 20)}},
    {"the enumerator walks the storage as it is at each step",
     {Create<IStream>(0, L"B"), Create<IStream>(0, L"D"), Enumerate(0), Next(3, 1), Create<IStream>(0, L"A"),
      Create<IStream>(0, L"C"), Destroy(0, L"D"), Destroy(0, L"Old"), Next(3, 20), Reset(3), Next(3, 2)}},
    {"an enumerator skips what it is asked to, and says when it could not",
     {Create<IStream>(0, L"A"), Enumerate(0), Skip(2, 3), Skip(2, 0), Next(2, 1), Skip(2, 1), Reset(2), Skip(2, 4),
      Reset(2), Skip(2, 0xFFFFFFFF), Reset(2), Skip(2, 1), CloneEnumerator(2), Next(2, 1), Next(3, 5), Next(3, 0)}},
    {"names beyond ASCII are kept apart and listed as the platform keeps them",
     {Create<IStream>(0, L"\u00e9"), Create<IStream>(0, L"\u00c9"), Create<IStream>(0, L"\u00d6ffnung"),
      Create<IStream>(0, L"\u00e4u\u00dferer"), Create<IStream>(0, L"\uff41"), Create<IStream>(0, L"\uff21"),
      Create<IStream>(0, L"\u2170"), Create<IStream>(0, L"\u2160"), Write(1, "lower"), Write(2, "upper"), Release(1),
      Release(2), Open<IStream>(0, L"\u00c9"), Read(9, 10), Open<IStream>(0, L"\u00e9"), Read(10, 10),
      Destroy(0, L"\uff21"), Enumerate(0), Next(11, 20)}},
    {"a storage that may only be written",
     {Create<IStorage>(0, L"W", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE), Create<IStream>(1, L"A"),
      Create<IStream>(1, L"B", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE), Write(3, "b"), Release(3),
      Open<IStream>(1, L"B", kOpenToWrite), Open<IStream>(1, L"B", STGM_WRITE | STGM_SHARE_EXCLUSIVE),
      Open<IStream>(1, L"B"), Create<IStorage>(1, L"S"), Stat(1)}},
    {"a storage or stream states the mode it was made or opened in",
     {Create<IStorage>(0, L"S"), Stat(1), Create<IStream>(1, L"A"), Stat(2), Release(2),
      Open<IStream>(1, L"A", kOpenToWrite), Stat(3), Release(1), Open<IStorage>(0, L"S"), Stat(4), Stat(0)}},
    {"an enumerator of a storage that was replaced is reverted",
     {Create<IStorage>(0, L"S"), Create<IStream>(1, L"A"), Enumerate(1), Create<IStorage>(0, L"S"), Reset(3),
      Next(3, 1), Skip(3, 1), CloneEnumerator(3)}},
    {"a storage's class, commits and a stream's extras",
     {Create<IStorage>(0, L"S"), SetClass(1), SetClass(0), Stat(1), Stat(0), Create<IStream>(1, L"In"), Write(2, "in"),
      On<IStream>(2, [](IStream* stream, Objects&) { return stream->Commit(STGC_DEFAULT); }),
      On<IStorage>(1, [](IStorage* storage, Objects&) { return storage->Commit(STGC_DEFAULT); }), LockRegion(2),
      CloneStream(2)}},
};

// The staged storage answers each call as the platform's own compound file in memory does, and leaves the same tree;
// or it answers STG_E_UNIMPLEMENTEDFUNCTION for one that no save needs, and does nothing.
TEST(StagedStorage, AnswersAsThePlatformDoes) {
    for (const Case& test : kCases) {
        // The staged run has to come first, as its answers decide which steps the platform's run
        // leaves out.
        const Outcome staged = RunCase(test, SaveBalanced);
        for (std::size_t i = 0; i < test.steps.size(); ++i) {
            // Without this check a step that the staged storage wrongly declined would pass,
            // because the platform's run would leave it out as well and both answers would agree.
            EXPECT_TRUE(staged.answers[i] != STG_E_UNIMPLEMENTEDFUNCTION || test.steps[i].optional)
                << test.what << ": step " << i << " is not done";
        }
        // The platform's view hands the steps the storage itself, with nothing in between.
        const Outcome platform = RunCase(
            test, [](IStorage* storage, const auto& steps) { steps(storage); }, &staged);
        for (std::size_t i = 0; i < test.steps.size(); ++i) {
            EXPECT_EQ(staged.answers[i], platform.answers[i]) << test.what << ": step " << i;
        }
        EXPECT_EQ(staged.seen, platform.seen) << test.what;
        EXPECT_EQ(staged.tree, platform.tree) << test.what;
    }
}

// The storage that a save writes to, its streams, its enumerator and the memory beneath a new file, each called with
// one pointer null in turn, as the platform's storages answer it.
TEST(StagedStorage, RefusesEachNullPointerAsTheStoragesDo) {
    STATSTG stat{};
    ULONG count = 0;
    // Filled inside the save and checked after it, so the answers are gathered in full before the
    // first check.
    std::vector<std::pair<const char*, HRESULT>> answers;
    SaveBalanced(NewStorage(), [&](IStorage* storage) {
        ComPtr<IStream> stream;
        ComPtr<IEnumSTATSTG> elements;
        Check(storage->CreateStream(L"a", kCreate, 0, 0, &stream));
        Check(storage->EnumElements(0, nullptr, 0, &elements));
        // The calls run in the order they are listed. Stream "a" is still open and no storage "c"
        // has been handed out, yet STG_E_ACCESSDENIED or STG_E_FILENOTFOUND would fail the check
        // below: the null pointer has to decide the answer. The enumerator is asked for two in the
        // case of the null count, because that pointer may be null when only one is asked for.
        answers = {
            {"CreateStream out", storage->CreateStream(L"b", kCreate, 0, 0, nullptr)},
            {"OpenStream out", storage->OpenStream(L"a", nullptr, kOpenToRead, 0, nullptr)},
            {"CreateStorage out", storage->CreateStorage(L"c", kCreate, 0, 0, nullptr)},
            {"OpenStorage out", storage->OpenStorage(L"c", nullptr, kOpenToRead, nullptr, 0, nullptr)},
            {"EnumElements out", storage->EnumElements(0, nullptr, 0, nullptr)},
            {"DestroyElement name", storage->DestroyElement(nullptr)},
            {"Stat out", storage->Stat(nullptr, STATFLAG_NONAME)},
            {"stream Read into", stream->Read(nullptr, 1, &count)},
            {"stream Write from", stream->Write(nullptr, 1, &count)},
            {"stream Stat out", stream->Stat(nullptr, STATFLAG_NONAME)},
            {"enumerator Next out", elements->Next(1, nullptr, nullptr)},
            {"enumerator Next fetched", elements->Next(2, &stat, nullptr)},
            {"enumerator Clone out", elements->Clone(nullptr)},
        };
    });
    const auto bytes = Make<GrowingLockBytes>();
    // The lock bytes are called on their own, with no storage above them, and the reads and writes
    // are for one byte at offset 0.
    answers.insert(answers.end(), {{"ReadAt into", bytes->ReadAt({}, nullptr, 1, &count)},
                                   {"WriteAt from", bytes->WriteAt({}, nullptr, 1, &count)},
                                   {"lock bytes Stat out", bytes->Stat(nullptr, STATFLAG_NONAME)}});
    for (const auto& [name, answer] : answers) {
        // Any of the three codes for a bad argument will do, so the test does not fix which call
        // gives which. Success or any other failure is reported with its code in hexadecimal.
        EXPECT_TRUE(answer == STG_E_INVALIDPOINTER || answer == E_INVALIDARG || answer == E_POINTER)
            << name << ": " << std::hex << answer;
    }
}

}  // namespace
}  // namespace fixtara
