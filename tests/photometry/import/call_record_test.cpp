/*
 * Checks that a CCallRecord, filled by one run of a parser, can stand in for that parser. Each
 * text is parsed into a record once; then a fresh Recorder reads from the parser and another from
 * the record, and their logs, lists and result codes must agree. This is repeated with each call
 * of the sequence refused in turn.
 */
#include "photometry/import/call_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "photometry/import/parser.h"
#include "photometry/recorder.h"
#include "support/luminaires.h"
#include "support/records.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

struct Reading {
    std::string log;
    std::vector<std::vector<double>> lists;
    HRESULT result;
};

Reading ReadInto(const std::function<void(IEulumdat&)>& read, long refusedCall) {
    const auto target = Make<Recorder>();
    target->refusedCall = refusedCall;
    const HRESULT result = Guard([&] { read(*target.Get()); });
    return {target->log, {target->ratios, target->planes, target->gammas, target->table}, result};
}

// Also when the target runs out of memory at any one of its calls: the parsers pass over most refusals, but not that.
TEST(CallRecord, GivesATargetWhatItsOwnReadingWould) {
    const std::pair<std::string, std::function<std::unique_ptr<IParser>()>> cases[] = {
        {kEulumdat, [] { return std::make_unique<CLDTParser>(); }},
        {kIES, [] { return std::make_unique<CIESParser>(); }},
        {IESOf(CosineRadiator, 90, 45, "0.3 0.1"), [] { return std::make_unique<CIESParser>(); }},
        {kTM14, [] { return std::make_unique<CTM14Parser>(); }},
        {kLTLI, [] { return std::make_unique<CLTLIParser>(); }},
    };
    for (const auto& [text, makeParser] : cases) {
        CTextFile file;
        file.LoadFromBytes(Ascii(text));
        // One parser, file and record serve all the runs below, so Parse must start afresh each
        // time and Replay must not use the record up.
        const auto parser = makeParser();
        const auto record = Make<CCallRecord>();
        parser->Parse(file, *record.Get(), nullptr);
        ASSERT_EQ(record->Completeness(), S_OK);

        const auto own = [&](IEulumdat& target) { parser->Parse(file, target, nullptr); };
        const auto replayed = [&](IEulumdat& target) { record->Replay(target); };
        // The log opens with a bar and closes each call with one, so "|A=1|B=2|" has three bars
        // for two calls. Refusing call -1 refuses none, which gives the full count.
        const long calls = static_cast<long>(std::ranges::count(ReadInto(own, -1).log, '|')) - 1;
        for (long refused = -1; refused < calls; ++refused) {
            const Reading expected = ReadInto(own, refused), actual = ReadInto(replayed, refused);
            EXPECT_EQ(actual.log, expected.log) << text.substr(0, 20) << " refusing call " << refused;
            EXPECT_EQ(actual.lists, expected.lists);
            EXPECT_EQ(actual.result, expected.result);
        }
    }
}

}  // namespace
}  // namespace fixtara::LuminairePutInGraphs
