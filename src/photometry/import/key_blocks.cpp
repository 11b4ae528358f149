/*
 * Turns the "KEY=value;" text of EULUMDAT/2 into calls on the extension target. A line is first
 * cut into plain text and keys; each block function then splits the keys at ";" and compares every
 * key with the ones it knows, so unknown keys are ignored. Values become numbers in one of three
 * ways: by the first matching pattern of a table, as a set of bits from first letters, or by plain
 * parsing. Block 1 also looks up companion files, for which it needs the folder. Nothing is kept
 * between calls, and a key that occurs twice is put twice, in the order of the line.
 */
#include "photometry/import/key_blocks.h"

#include <algorithm>

#include "photometry/import/companion_files.h"
#include "photometry/import/target.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

// A value that begins with `pattern` has this code. In a pattern "?" is any character, and "$" the end of the value.
struct Code {
    Text pattern;
    long code;
};

bool Matches(Text value, Text pattern) {
    // "BM$" takes "BM" and nothing longer. The rest is compared letter by letter here, so a "?"
    // would not be a wildcard in such a pattern.
    if (pattern.ends_with(L'$')) return value == pattern.substr(0, pattern.size() - 1);
    const auto same = [](wchar_t p, wchar_t c) { return p == L'?' || p == c; };
    // The value is cut to the pattern's length: "C?1" takes "CA1" and "CA15". A value shorter than
    // the pattern has another length and fails, so an empty value matches no pattern in these
    // tables.
    return std::ranges::equal(pattern, value.substr(0, pattern.size()), same);
}

// The first pattern that matches decides.
template <std::size_t Count>
long CodeOf(Text value, const Code (&codes)[Count], long otherwise) {
    // Order matters in the tables: "BEDT" must stand before "BED", and "TM$" before "TM", or the
    // longer or exact case is never reached.
    const auto found = std::ranges::find_if(codes, [&](const Code& code) { return Matches(value, code.pattern); });
    return found == std::end(codes) ? otherwise : found->code;
}

// Pieces between "/", whose first letter is a bit: that of its place in `letters`.
// Where the key has a bit for "none", the letter N sets that one alone.
long FlagsOf(Text value, Text letters, long none = 0) {
    // With the letters "CWFOGPR", "C/F" gives bit 0 and bit 2, thus 5. Letters not in the list are
    // ignored.
    long flags = 0;
    for (const Text piece : SplitString(value, L"/")) {
        // Drops the bits gathered so far. A key without a "none" bit passes 0, and N is then
        // looked up like any other letter.
        if (none && piece.starts_with(L'N')) return none;
        const std::size_t bit = piece.empty() ? letters.npos : letters.find(piece[0]);
        if (bit != letters.npos) flags |= 1 << bit;
    }
    return flags;
}

long LampTypeCode(Text value) {
    return CodeOf(value,
                  {{L"I", 1},
                   {L"H", 2},
                   {L"FB", 3},
                   {L"FS", 3},
                   {L"FC", 4},
                   {L"FD", 4},
                   {L"FU", 4},
                   {L"S", 5},
                   {L"L", 6},
                   {L"Q", 7},
                   {L"M", 8},
                   {L"X", 9}},
                  0);
}

long GroupCode(Text value) {
    static constexpr Code kGroups[] = {
        {L"BM$", 1},       {L"BMT", 2},        {L"BMR$", 3},       {L"BMR", 4},        {L"BMS$", 5},
        {L"BMS", 6},       {L"BE$", 7},        {L"BED$", 8},       {L"BET", 9},        {L"BEDT", 10},
        {L"BEM", 11},      {L"BED", 12},       {L"BA", 13},        {L"BR", 14},        {L"BT", 15},
        {L"BH", 16},       {L"BX", 17},        {L"SS", 0x100},     {L"SC", 0x200},     {L"SE", 0x300},
        {L"SL", 0x400},    {L"IG", 0x1000},    {L"IH", 0x2000},    {L"IC", 0x3000},    {L"CS", 0x10000},
        {L"CP", 0x20000},  {L"CL", 0x30000},   {L"TM$", 0x100000}, {L"TM", 0x200000},  {L"TE$", 0x300000},
        {L"TE", 0x400000}, {L"XR", 0x1000000}, {L"XP", 0x2000000}, {L"XV", 0x3000000}, {L"XF", 0x4000000}};
    long code = 0;
    // Each family of groups has its own hexadecimal digits, so one code of each can be joined
    // without a clash: "BED-SC-TM" gives 8 | 0x200 | 0x100000 = 0x100208. An unknown piece adds
    // nothing.
    for (const Text piece : SplitString(value, L"-")) code |= CodeOf(piece, kGroups, 0);
    return code;
}

long SystemCode(Text value) {
    // Needed before value[0] is read; 8 is also the answer for a system that the table lacks.
    if (value.empty()) return 8;
    return CodeOf(
        value[0] + std::to_wstring(ParseLong(value.substr(1))),
        {{L"M100$", 1}, {L"M150$", 2}, {L"M200$", 3}, {L"G300$", 4}, {L"G600$", 5}, {L"G625$", 6}, {L"G675$", 7}}, 8);
}

void HandLSTS(Text value, ILDTExtensionTarget& target) {
    long s = 0, g = 0;
    for (const Text piece : SplitString(value, L"/")) {
        // Ends the search for the two numbers, as FlagsOf below lets N stand alone.
        if (piece.starts_with(L'N')) break;
        if (piece.starts_with(L'S')) s = ParseLong(After(piece, L"-"));
        if (piece.starts_with(L'G')) g = ParseLong(After(piece, L"-"));
    }
    // 0x40 is the first bit above the six letters. "S-30/G-45" gives the flags 0x10 | 0x20 = 0x30,
    // with 30 for S and 45 for G.
    target.put_LSTS(FlagsOf(value, L"FMEBSG", 0x40));
    target.put_LSTSS(s);
    target.put_LSTSG(g);
}

void HandCompanionTexts(Text value, const std::wstring& folder, ILDTExtensionTarget& target,
                        HRESULT (STDMETHODCALLTYPE ILDTExtensionTarget::*setter)(long, BSTR)) {
    if (folder.empty()) return;
    for (const auto& [language, text] : ReadCompanionTexts(L"DTX", folder, value)) {
        Tolerate((target.*setter)(language, Bstr(text).Get()));
    }
}

}  // namespace

TextAndKeys SplitTextAndKeys(Text line) noexcept {
    line = TrimString(line, kBlanksAndQuotes);
    // Only the part before the first "=" is searched, so blanks inside values do no harm: "Spot 20
    // LMAN=Foo Bar;" splits into "Spot 20" and "LMAN=Foo Bar;".
    const std::size_t blank = Before(line, L"=").find_last_of(kBlanks);
    // No blank before the keys means that there is no text, and the whole line is keys.
    if (blank == line.npos) return {{}, line};
    return {TrimString(line.substr(0, blank), kBlanksAndQuotes), line.substr(blank + 1)};
}

void ParseExtensionBlock1(Text keys, const std::wstring& companionFolder, ILDTExtensionTarget& target) {
    using Target = ILDTExtensionTarget;
    for (const Text piece : SplitString(keys, L";")) {
        const auto [key, value] = SplitKeyValue(piece);
        if (key == L"LMAN") Hand(value, target, &Target::put_Manufacturer);
        if (key == L"LTYP") {
            target.put_LTYPCode(LampTypeCode(value));
            Hand(value, target, &Target::put_LTYP);
        }
        // Stands after LMAN and LTYP on purpose of order: those two reach the target even when
        // empty or "NONE", while the keys below are then left unset.
        if (value.empty() || value == L"NONE") continue;
        if (key == L"LFAM") Hand(value, target, &Target::put_LFAM);
        if (key == L"LDTX") HandCompanionTexts(value, companionFolder, target, &Target::put_LDTX);
        if (key == L"LTTX") HandCompanionTexts(value, companionFolder, target, &Target::put_LTTX);
        if (key == L"LDRW") Hand(MakeCompanionPath(value, companionFolder), target, &Target::put_LDRW);
        if (key == L"LIMA") Hand(MakeCompanionPath(value, companionFolder), target, &Target::put_LIMA);
    }
}

// One line for each key: long, but flat.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
void ParseExtensionBlock2(Text keys, ILDTExtensionTarget& target) {
    // The same finish has another code as a reflector than as a louvre, "PW" being 2 here and 1
    // there, so the tables cannot be shared. For these five tables the fallback is one above the
    // highest code.
    static constexpr Code kReflectors[] = {{L"G", 1},  {L"PW", 2}, {L"PM", 3}, {L"PS", 4},
                                           {L"MW", 5}, {L"MM", 6}, {L"MS", 7}};
    static constexpr Code kLouvres[] = {{L"PW", 1}, {L"PM", 2}, {L"PS", 3}, {L"MW", 4}, {L"MM", 5}, {L"MS", 6}};
    static constexpr Code kDiffusers[] = {{L"GC", 1}, {L"GO", 2}, {L"PC", 3}, {L"PP", 4}, {L"PO", 5}};
    static constexpr Code kClasses[] = {{L"A", 1}, {L"B", 2}, {L"C", 3}, {L"D", 4}, {L"E", 5}, {L"F", 6}};
    static constexpr Code kLimits[] = {{L"D5", 1}, {L"C?1", 2}, {L"D6", 3}, {L"C?2", 4}, {L"D7", 5}, {L"C?3", 6}};
    for (const Text piece : SplitString(keys, L";")) {
        const auto [key, value] = SplitKeyValue(piece);
        // Unlike in block 1, an empty value is not skipped: "LDIF=" puts the fallback 6.
        if (key == L"LCGR") target.put_LCGR(GroupCode(value));
        if (key == L"LNUM") target.put_LNUM(ParseLong(value));
        if (key == L"LMPS") target.put_LMPS(FlagsOf(value, L"CWFOGPR"));
        if (key == L"LMMD") target.put_LMMD(FlagsOf(value, L"RSDTAPBH"));
        if (key == L"LRFL") target.put_LRFL(CodeOf(value, kReflectors, 8));
        if (key == L"LOUV") target.put_LOUV(CodeOf(value, kLouvres, 7));
        if (key == L"LDIF") target.put_LDIF(CodeOf(value, kDiffusers, 6));
        if (key == L"LMFC") target.put_LMFC(CodeOf(value, kClasses, 7));
        if (key == L"LESP") target.put_LESP(ParseLong(value));
        // "IP65" gives 65. The test for "IP" also ensures that there are two characters for substr
        // to skip.
        if (key == L"LIPR") target.put_LIPR(Contains(value, L"IP") ? ParseLong(value.substr(2)) : -1);
        if (key == L"LSTS") HandLSTS(value, target);
        if (key == L"LSYM") target.put_LSYM(ParseLong(value));
        // "SD" must come before "S", which would take it too. The fallback 3 fills the gap in the
        // codes, as it does for LSHP.
        if (key == L"LFLD") target.put_LFLD(CodeOf(value, {{L"DR", 1}, {L"SD", 2}, {L"S", 4}, {L"I", 5}}, 3));
        if (key == L"LLUD") target.put_LLUD(CodeOf(value, kLimits, 7));
        if (key == L"LSHP") target.put_LSHP(CodeOf(value, {{L"S", 1}, {L"C", 2}, {L"T", 4}, {L"Q", 5}}, 3));
        if (key == L"LSSY") target.put_LSSY(SystemCode(value));
        if (key == L"LSSF") target.put_LSSF(FlagsOf(value, L"EACL", 0x10));
    }
}

}  // namespace fixtara::LuminairePutInGraphs
