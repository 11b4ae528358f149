/*
 * Gathers a save in a staged storage before `target` changes, and finds the order of creation by
 * sorting the names and halving the ranges.
 */
#include "foundation/storage/balanced_storage.h"

#include <algorithm>
#include <span>

#include "com/query.h"
#include "foundation/storage/element_names.h"
#include "foundation/storage/staged_storage.h"

namespace fixtara {
namespace {

void AppendMiddleFirst(std::span<const std::wstring> sorted, std::vector<std::wstring>& order) {
    if (sorted.empty()) return;
    // Names a to e come out as c, b, a, e, d. Halving keeps the recursion as shallow as the tree.
    const std::size_t middle = sorted.size() / 2;
    order.push_back(sorted[middle]);
    AppendMiddleFirst(sorted.first(middle), order);
    AppendMiddleFirst(sorted.subspan(middle + 1), order);
}

}  // namespace

void SaveBalanced(IStorage* target, const std::function<void(IStorage*)>& save) {
    // A staged target belongs to an outer save, which creates the elements when it ends.
    if (TryAs<IStagedStorage>(target)) return save(target);
    const auto staged = StagedStorage::Over(target);
    save(staged.Get());
    staged->CreateElementsIn(target);
    staged->DestroyGoneElements(target);
}

std::vector<std::wstring> MiddleFirst(std::vector<std::wstring> names) {
    std::ranges::sort(names, ComesBefore);
    std::vector<std::wstring> order;
    AppendMiddleFirst(names, order);
    return order;
}

}  // namespace fixtara
