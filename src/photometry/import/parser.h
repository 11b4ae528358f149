// What the four parsers have in common.
#pragma once

#include "foundation/text/text_file.h"
#include "photometry/distribution/lvk_data.h"
#include "typelib/interfaces.h"

namespace fixtara::LuminairePutInGraphs {

enum class PhotometricFormat { Eulumdat, IES, TM14, LTLI, Unrecognised };

// No luminaire has more, and each of them becomes an object.
constexpr long kMostLampSets = 1000;

class IParser {
public:
    virtual ~IParser() = default;

    // Writes the file into `target` field by field, and into `data` when there is one. A value that the target refuses
    // does not stop it. It throws E_FAIL when the text ends early; what was written until then stays.
    virtual void Parse(CTextFile& file, IEulumdat& target, CLVKData* data) = 0;
};

class CIESParser final : public IParser {
public:
    void Parse(CTextFile& file, IEulumdat& target, CLVKData* data) override;
};

class CTM14Parser final : public IParser {
public:
    void Parse(CTextFile& file, IEulumdat& target, CLVKData* data) override;
};

class CLTLIParser final : public IParser {
public:
    void Parse(CTextFile& file, IEulumdat& target, CLVKData* data) override;
};

class CLDTParser final : public IParser {
public:
    // Companion files are looked for in `baseFolder`, and not at all without one.
    explicit CLDTParser(std::wstring baseFolder = {}) : baseFolder_(std::move(baseFolder)) {}

    void Parse(CTextFile& file, IEulumdat& target, CLVKData* data) override;

private:
    std::wstring baseFolder_;
};

}  // namespace fixtara::LuminairePutInGraphs
