// A product with something of every kind. Only a test program that links the product's insides may use it.
#pragma once

#include "support/products.h"

namespace fixtara {

// Nested items, a textured model with two luminous surfaces, and a filter catalogue.
ComPtr<IProduct6> WholeTree();

// An object of each of the eight classes from the whole tree, then a new one of each.
std::vector<ComPtr<IUnknown>> EveryClassFilledAndNew();

}  // namespace fixtara
