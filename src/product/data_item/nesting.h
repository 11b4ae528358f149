// Data items hold data items. What walks them recurses, so there must be no ring, and an end to the depth.
#pragma once

#include "com/query.h"
#include "typelib/interfaces.h"

namespace fixtara {

constexpr int kDeepestNesting = 64;

// One level of a recursion on this thread. The one too many fails with kNestedTooDeeply.
class NestingLevel {
public:
    NestingLevel();
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
    ~NestingLevel();
};

// E_INVALIDARG when `item` is `parent` or stands above it, by the links to the parents.
void RequireNotAbove(IUnknown* item, IUnknown* parent);

// Also E_INVALIDARG when `item` holds `parent` at any depth; kNestedTooDeeply when the tree would get too deep.
void RequireRoomBelow(IUnknown* item, IUnknown* parent);

}  // namespace fixtara
