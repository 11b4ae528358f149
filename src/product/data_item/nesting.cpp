/*
 * Bounds the recursion over data items per thread, and checks a new link before it is made,
 * upwards by the parent links and downwards level by level.
 */
#include "product/data_item/nesting.h"

#include <set>

namespace fixtara {
namespace {

thread_local int t_depth = 0;

// The length of the chain from `parent` to the top.
int CountLevelsUp(IUnknown* item, IUnknown* parent) {
    int levels = 0;
    for (auto above = TryAs<IDataItem7>(parent); above;) {
        Require(!IsSameObject(above, item), E_INVALIDARG);
        // At most 63 items may stand above; a 64th would leave no room for `item`.
        Require(++levels < kDeepestNesting, kNestedTooDeeply);
        ComPtr<IDataItem> next;
        above->get_DataItemParent(&next);
        above = TryAs<IDataItem7>(next);
    }
    return levels;
}

// A set, because an item may be held more than once.
using Level = std::set<ComPtr<IDataItem7>, std::less<>>;

Level LevelBelow(const Level& level) {
    Level below;
    for (IDataItem7* item : level) {
        ComPtr<IDataItem> child;
        for (long i = 0; SUCCEEDED(item->get_DataItem(i, &child)); ++i) below.insert(As<IDataItem7>(child));
    }
    return below;
}

}  // namespace

NestingLevel::NestingLevel() {
    // Checked before counting, because a constructor that throws gets no destructor call to count
    // back.
    Require(t_depth < kDeepestNesting, kNestedTooDeeply);
    ++t_depth;
}

NestingLevel::~NestingLevel() { --t_depth; }

void RequireNotAbove(IUnknown* item, IUnknown* parent) { CountLevelsUp(item, parent); }

void RequireRoomBelow(IUnknown* item, IUnknown* parent) {
    int depth = CountLevelsUp(item, parent);
    for (Level level{As<IDataItem7>(item)}; !level.empty(); level = LevelBelow(level)) {
        Require(!level.contains(As<IDataItem7>(parent)), E_INVALIDARG);
        // With 62 levels above, an item and its children just fit (64); grandchildren make 65 and
        // fail.
        Require(++depth <= kDeepestNesting, kNestedTooDeeply);
    }
}

}  // namespace fixtara
