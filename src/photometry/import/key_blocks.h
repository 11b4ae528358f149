// The "KEY=value;" blocks of EULUMDAT/2. Only a host's own target takes them; the codes mean nothing to us.
#pragma once

#include <string>

#include "photometry/import/parsing.h"
#include "typelib/interfaces.h"

namespace fixtara::LuminairePutInGraphs {

struct TextAndKeys {
    Text text, keys;
};

// The keys begin after the last blank before the first "=".
TextAndKeys SplitTextAndKeys(Text line) noexcept;

// The keys of line 1, and those of line 8.
void ParseExtensionBlock1(Text keys, const std::wstring& companionFolder, ILDTExtensionTarget& target);
void ParseExtensionBlock2(Text keys, ILDTExtensionTarget& target);

}  // namespace fixtara::LuminairePutInGraphs
