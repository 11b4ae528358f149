// Which road a file or a block of bytes takes into a product.

#include "product/product/product.h"

#include "foundation/storage/compound_check.h"
#include "foundation/storage/files.h"
#include "foundation/storage/global_storage.h"
#include "foundation/storage/read_storage.h"
#include "photometry/import/file_kind.h"

namespace fixtara {

using LuminairePutInGraphs::IsProductFile;
using LuminairePutInGraphs::ReadLoadableFile;

STDMETHODIMP CProduct::LoadFile(BSTR path) noexcept {
    return Guard([&] {
        RequireExistingFile(path);
        std::optional<CTextFile> file = ReadLoadableFile(path);
        if (IsProductFile(path))
            return CPersistFileBase::Load(path, STGM_TRANSACTED | STGM_SHARE_DENY_NONE | STGM_READ);
        if (PathMatchSpecW(path, L"*.xml")) return LoadXMLFile(path);
        if (!file) file.emplace(path);  // Product XML under another name, which fails as photometry.
        ImportPhotometricFile(*file, path);
        return S_OK;
    });
}

STDMETHODIMP CProduct::Load(LPCOLESTR path, DWORD mode) noexcept {
    if (!path) return E_INVALIDARG;
    return Guard(
        [&] { return IsProductFile(path) ? CPersistFileBase::Load(path, mode) : LoadFile(const_cast<BSTR>(path)); });
}

// Bytes that are neither kind get the answer of the second try.
void CProduct::LoadFromBytes(Bytes bytes) {
    const auto import = [&] {
        CTextFile file;
        file.LoadFromBytes(bytes);
        ImportPhotometricFile(file, nullptr);
    };
    if (bytes.size() >= 2 && !IsCompoundFile(bytes) && Attempt(import)) return;
    // No bytes at all are a new compound file, as they have always been, which then fails to load as a product.
    const auto storage = bytes.empty() ? CreateMemoryDocfile(nullptr, true)
                                       : ReadStorage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    LoadObjectFromStorage(storage, Unknown());
}

STDMETHODIMP CProduct::SaveSafeArray(VARIANT* out) noexcept {
    return GetResult(out, [&] { return CGlobalStorage::FromObject(Unknown(), TRUE).ToSafeArray(); });
}

// A stream holds the bytes of a whole file, without a length before them.
void CProduct::SerializeStream(CArchiveBase& archive) {
    archive.IsLoading() ? LoadFromBytes(archive.ReadAllBytes())
                        : CGlobalStorage::FromObject(Unknown(), TRUE).Serialize(archive);
}

}  // namespace fixtara
