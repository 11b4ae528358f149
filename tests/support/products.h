// Products and models for the tests that need a whole tree.
#pragma once

#include "support/host.h"

namespace fixtara {

inline ComPtr<IProduct6> NewProduct() { return CreateInstance<Product, IProduct6>(); }
inline ComPtr<IDataItem7> NewItem() { return CreateInstance<DataItem, IDataItem7>(); }

ComPtr<IProduct6> Imported(const std::string& text);
ComPtr<IDataItem7> ItemOf(IProduct* product, long index = 0);
ComPtr<ILightEmittingObj7> EmitterOf(IProduct* product);

// Every stream of a storage at every depth, by path, and the class of every storage.
using Tree = std::map<std::wstring, Record>;
Tree TreeOf(IStorage* storage);

// The paths that only one of them has, or that hold different bytes.
std::vector<std::wstring> WhereTheyPart(const Tree& one, const Tree& other);

}  // namespace fixtara
