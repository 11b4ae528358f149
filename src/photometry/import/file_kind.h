// Whether a file is of a kind that a product can load at all.
#pragma once

#include <optional>

#include "foundation/text/text_file.h"

namespace fixtara::LuminairePutInGraphs {

// A compound file named *.fxd.
bool IsProductFile(const wchar_t* path);

bool IsLoadableFile(const wchar_t* path);

// What IsLoadableFile reads to tell, kept so that a photometric file is read once: no text for a product or its XML.
// kInvalidData for a file that is not loadable.
std::optional<CTextFile> ReadLoadableFile(const wchar_t* path);

}  // namespace fixtara::LuminairePutInGraphs
