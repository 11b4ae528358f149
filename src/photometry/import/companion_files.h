// The files beside an EULUMDAT/2 file that its keys refer to.
#pragma once

#include <map>
#include <string>

#include "photometry/import/parsing.h"

namespace fixtara::LuminairePutInGraphs {

// `value` is "stem/section". There is a file for each language, such as stem_GB.DTX and stem_D.DTX.
std::map<LANGID, std::wstring> ReadCompanionTexts(Text defaultExtension, const std::wstring& folder, Text value);

std::wstring MakeCompanionPath(Text value, const std::wstring& folder);

}  // namespace fixtara::LuminairePutInGraphs
