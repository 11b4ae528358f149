// Whether a file is of a kind that a product can load at all.
#pragma once

namespace fixtara::LuminairePutInGraphs {

// A compound file named *.fxd.
bool IsProductFile(const wchar_t* path);

bool IsLoadableFile(const wchar_t* path);

}  // namespace fixtara::LuminairePutInGraphs
