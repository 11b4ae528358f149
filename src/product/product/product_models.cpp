#include "product/product/product.h"

#include "foundation/storage/balanced_storage.h"
#include "foundation/storage/files.h"
#include "foundation/storage/global_storage.h"
#include "product/model3d/descriptors.h"

namespace fixtara {
namespace {

// A data item of another origin has no model that we could move.
bool HoldsItemModel(IDataItem7* item) noexcept {
    long holds = 0;
    if (const auto internal = TryAs<IDataItemInternal>(item)) internal->HasDataItemDescr(&holds);
    return holds != 0;
}

bool IsNamed(IDataItem7& item, std::wstring_view m3dName) {
    Bstr name;
    Tolerate(item.get_M3DName(name.Receive()));
    return !m3dName.empty() && name.View() == m3dName;
}

}  // namespace

STDMETHODIMP CProduct::HasModel3D(long* out) noexcept {
    return Get(std::ranges::any_of(dataItems_, HoldsItemModel), out);
}

STDMETHODIMP CProduct::LoadModel3D(BSTR path) noexcept {
    return Guard([&] {
        RequireExistingFile(path);
        Require(IsCompoundFile(path), kInvalidData);
        return LoadModel3DFromStorage(OpenCompoundFile(path));
    });
}

STDMETHODIMP CProduct::LoadModel3DFromSafearray(VARIANT* bytes) noexcept {
    return Guard([&] { return LoadModel3DFromStorage(CGlobalStorage::FromSafeArray(bytes).OpenDocfile()); });
}

// An only item takes every model, whatever its name, so the last one stays.
STDMETHODIMP CProduct::LoadModel3DFromStorage(IStorage* storage) noexcept {
    if (!storage) return E_INVALIDARG;
    return Guard([&] {
        Model3DDirectoryReader reader(storage);
        Require(reader.IsOpen(), kInvalidData);
        ComPtr<IStorage> model;
        for (std::wstring name; reader.Next(model, name);) {
            for (IDataItem7* item : dataItems_) {
                const auto internal = TryAs<IDataItemInternal>(item);
                if (internal && (dataItems_.size() == 1 || IsNamed(*item, name)))
                    Tolerate(internal->ReplaceModel3DDescr(model));
            }
        }
    });
}

STDMETHODIMP CProduct::SaveModel3D(BSTR path) noexcept {
    return Guard([&] { SaveCompoundFile(path, [&](IStorage* root) { Check(SaveModel3DToStorage(root)); }); });
}

// An item without a model keeps its place with an empty one. An item whose model could not be written in full
// gives what was written, and the save reports it.
STDMETHODIMP CProduct::SaveModel3DToStorage(IStorage* storage) noexcept {
    if (!storage) return E_INVALIDARG;
    return Guard([&] {
        CModel3DDescr whole;
        FirstFailure steps;
        for (IDataItem7* item : dataItems_) {
            const auto internal = TryAs<IDataItemInternal>(item);
            if (!internal) continue;
            const auto model = CreateMemoryDocfile(nullptr, true);
            steps.Run([&] {
                if (const HRESULT result = internal->SaveModel3DDescr(model); result != kFileNotFound) Check(result);
            });
            whole.AddDataItemDescrFromStorage(model);
        }
        steps.Run([&] { SaveBalanced(storage, [&](IStorage* staged) { whole.Save(staged); }); });
        steps.Report();
    });
}

}  // namespace fixtara
