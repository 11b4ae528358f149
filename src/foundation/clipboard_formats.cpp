/*
 * Registers the clipboard formats while the module's globals are initialised. Windows gives one
 * number per name, whichever process asks.
 */
#include "foundation/clipboard_formats.h"

namespace fixtara {
namespace {

// Registered numbers lie between 0xC000 and 0xFFFF, so the cast loses nothing.
CLIPFORMAT Register(const wchar_t* name) noexcept { return static_cast<CLIPFORMAT>(RegisterClipboardFormatW(name)); }

}  // namespace

const CLIPFORMAT g_cfProductData = Register(L"Fixtara");
const CLIPFORMAT g_cfTextureDescription = Register(L"TextureDescription");
const CLIPFORMAT g_cfUniformResourceLocator = Register(L"UniformResourceLocator");
const CLIPFORMAT g_cfFileGroupDescriptorW = Register(L"FileGroupDescriptorW");
const CLIPFORMAT g_cfFileContents = Register(L"FileContents");

}  // namespace fixtara
