#include "support/products.h"

#include "foundation/storage/storage_enum_helper.h"

namespace fixtara {

ComPtr<IProduct6> Imported(const std::string& text) {
    auto product = NewProduct();
    Variant bytes = BytesOf(text);
    Check(product->LoadFromSafearray(&bytes));
    return product;
}

ComPtr<IDataItem7> ItemOf(IProduct* product, long index) { return As<IDataItem7>(GET(product, DataItem, index)); }

ComPtr<ILightEmittingObj7> EmitterOf(IProduct* product) {
    return As<ILightEmittingObj7>(GET(ItemOf(product), LightEmittingObj, 0));
}

Tree TreeOf(IStorage* storage) {
    CLSID classId;
    Check(ReadClassStg(storage, &classId));
    Tree tree{{L"", Record().Guid(classId)}};
    for (CStorageEnumHelper element(storage); element.Next();) {
        const Tree below =
            element.IsStream() ? Tree{{L"", ReadAllBytes(element.OpenStream())}} : TreeOf(element.OpenStorage());
        for (const auto& [path, content] : below) tree[L'/' + element.GetName() + path] = content;
    }
    return tree;
}

std::vector<std::wstring> WhereTheyPart(const Tree& one, const Tree& other) {
    std::vector<std::wstring> paths;
    for (const auto& [path, content] : one) {
        if (const auto found = other.find(path); found == other.end() || found->second != content)
            paths.push_back(path);
    }
    for (const auto& [path, content] : other) {
        if (!one.contains(path)) paths.push_back(path);
    }
    return paths;
}

}  // namespace fixtara
