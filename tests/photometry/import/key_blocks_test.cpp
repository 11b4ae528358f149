/*
 * Feeds EULUMDAT files with key blocks to CLDTParser and checks which calls the keys cause. The
 * receiving object is a hand-made table of function pointers in the layout of a COM object:
 * ExtendedTarget hands it out when queried, the parser calls through it, and each call is logged
 * as "slot=value|". An ordinary Recorder serves as the contrast, getting the text without its
 * keys.
 */
#include <gtest/gtest.h>

#include <array>

#include "photometry/import/parser.h"
#include "photometry/recorder.h"
#include "support/luminaires.h"
#include "support/scratch.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

// A host's target as the parser meets it: nothing but slots, of which the keys' ones are written down by number.
struct Slots {
    using Slot = void (*)();

    // self points into this object's own table, so a copy would still call through the table of
    // the first one. Slots that are not filled stay null, and a call through one of them would
    // crash the test.
    Slots() {
        self = table.data();
        Fill(std::make_index_sequence<136 - 84>());
    }

    template <std::size_t... Offset>
    void Fill(std::index_sequence<Offset...>) {
        table[2] = reinterpret_cast<Slot>(Release);
        table[4] = reinterpret_cast<Slot>(TextCall<4>);
        ((table[84 + Offset] = SlotAt<84 + Offset>()), ...);
    }

    template <int Number>
    static Slot SlotAt() {
        // The type of a slot must match what the caller passes: a text slot listed as a number
        // slot would read a pointer as a long. 87 and 89 take a language before their text.
        if (Number == 87 || Number == 89) return reinterpret_cast<Slot>(LanguageCall<Number>);
        const bool takesText = Number == 85 || Number == 91 || Number == 93 || Number == 97;
        return takesText ? reinterpret_cast<Slot>(TextCall<Number>) : reinterpret_cast<Slot>(NumberCall<Number>);
    }

    static ULONG WINAPI Release(Slots*) { return 1; }
    template <int Number>
    static HRESULT WINAPI TextCall(Slots* self, BSTR text) {
        return self->Note(Number, text);
    }
    template <int Number>
    static HRESULT WINAPI NumberCall(Slots* self, long value) {
        return self->Note(Number, std::to_wstring(value));
    }
    template <int Number>
    static HRESULT WINAPI LanguageCall(Slots* self, long language, BSTR text) {
        return self->Note(Number, std::to_wstring(language) + L':' + text);
    }

    HRESULT Note(int slot, const std::wstring& value) {
        log += std::to_wstring(slot) + L'=' + value + L'|';
        return S_OK;
    }

    Slot* self = nullptr;  // First, as a caller looks for the table; it points there once the table is made.
    std::array<Slot, 136> table{};
    std::wstring log;
};

// Lives on the stack, so the reference counts are constants and Release never deletes.
// QueryInterface answers to any identifier with the slots, which makes the parser take this target
// for one that knows the keys.
struct ExtendedTarget : IEulumdatImpl {
    STDMETHODIMP QueryInterface(REFIID, void** out) noexcept override {
        *out = &slots;
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() noexcept override { return 2; }
    STDMETHODIMP_(ULONG) Release() noexcept override { return 1; }

    Slots slots;
};

CTextFile FileWith(const std::string& first, const std::string& eighth) {
    CTextFile file;
    // The added '\r' joins the '\n' already in the text, so these two lines end in "\r\n".
    file.LoadFromBytes(
        Ascii(Replaced(Replaced(kEulumdat, "\"Example Lighting\" / data bank", "EULUMDAT/2 " + first + '\r'),
                       "Report 7", eighth + '\r')));
    return file;
}

std::wstring CallsFor(const std::string& first, const std::string& eighth, const std::wstring& folder = {}) {
    CTextFile file = FileWith(first, eighth);
    ExtendedTarget target;
    CLDTParser(folder).Parse(file, target, nullptr);
    return target.slots.log;
}

TEST(KeyBlocks, AnOrdinaryTargetGetsOnlyThePlainText) {
    CTextFile file = FileWith("Example LMAN=Other", "Report 7 LNUM=2");
    const auto target = Make<Recorder>();
    CLDTParser().Parse(file, *target, nullptr);
    EXPECT_TRUE(target->log.starts_with("|Manufacturer=Example|"));
    EXPECT_NE(target->log.find("|MeasureProtocol=Report 7|"), std::string::npos);
}

TEST(KeyBlocks, ReachTheirSlotsAsCodes) {
    EXPECT_EQ(CallsFor("Example LMAN=Example Lighting;LTYP=FB;LDTX=a/b;LDRW=plan.dxf;LNUM=1;LFAM=NONE", ""),
              L"4=Example Lighting|95=3|97=FB|91=plan.dxf|");
    // A repeated key calls again instead of replacing the first value. Codes are matched whole:
    // BMR gives 3 and BMRX 4, while the unknown BEX gives 0. LIPR needs its IP, so a bare 44 gives
    // -1. LSTS makes three calls, with zeros where no temperatures are given.
    const std::pair<const char*, const wchar_t*> cases[] = {
        {"LCGR=BEDT-SC;LCGR=BMR;LCGR=BMRX;LCGR=BEX", L"99=522|99=3|99=4|99=0|"},
        {"LNUM=4;LMPS=C/W/G;LMMD=R/H", L"101=4|103=19|105=129|"},
        {"LRFL=MS;LOUV=X;LDIF=PP;LMFC=C;LESP=2", L"107=7|109=7|111=4|113=3|115=2|"},
        {"LIPR=IP44;LIPR=44;LSYM=1", L"117=44|117=-1|125=1|"},
        {"LSTS=S-10/G-20;LSTS=F/N", L"119=48|121=10|123=20|119=64|121=0|123=0|"},
        {"LFLD=SX;LLUD=CA2;LSHP=T;LSSY=G625;LSSY=G0;LSSF=E/L", L"127=4|129=4|131=4|133=6|133=8|135=9|"}};
    for (const auto& [keys, calls] : cases) EXPECT_EQ(CallsFor("", keys), calls) << keys;
}

TEST(KeyBlocks, CompanionTextsComeFromTheirFolderAndNoOther) {
    const ScratchFolder folder;
    // The name in the key has no language; the suffixes _d and _GB supply it, as 1031 and 2057. An
    // entry runs on over lines that start with a blank until the next key, and a blank follows
    // each line's text, hence "some words ".
    folder.Write(L"in/lum_GB.txt", Ascii("TEXT\tsome\r\n words\r\nOTHER x"));
    folder.Write(L"in/lum_d.txt", Ascii("TEXT Worte"));
    folder.Write(L"in/below/secret.DTX", Ascii("TEXT secret"));
    const std::wstring in = folder.Path(L"in").Get();
    EXPECT_EQ(CallsFor("LDTX=lum.txt/TEXT", "", in), L"87=1031:Worte |87=2057:some words |");
    // The second path leads back to files that exist in this very folder, and still nothing is
    // called: a name with a path is refused as such, not for want of a file.
    EXPECT_EQ(CallsFor("LTTX=below\\secret/TEXT;LTTX=..\\in\\lum.txt/TEXT", "", in), L"");
}

}  // namespace
}  // namespace fixtara::LuminairePutInGraphs
