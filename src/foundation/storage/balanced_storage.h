// Saves whose directory trees come out balanced, whatever the platform's writer does with the order of creation.
//
// A compound file keeps the elements of each storage in a binary search tree. The platform's writer may insert each
// new element into a plain, unbalanced tree (Wine's does), so elements created in ascending order make a line as long
// as the storage, which takes time in proportion to the square of its length to write and to read, and which readers
// that recurse cannot survive. So what a save creates is kept in memory first and then created in its storage middle
// first: a plain tree that takes the elements in that order is balanced, and a writer that balances by itself builds
// the same tree either way. The bytes of every stream are the same.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "com/com_ptr.h"

namespace fixtara {

// Runs `save` against a storage in memory and then, once it has succeeded, creates what it made in `target`, every
// storage's elements middle first. `save` sees the elements that `target` had already and may replace and destroy
// them, but `target` is left alone until `save` is over, and what `save` destroyed goes only once every creation has
// succeeded. The first call that `target` refuses ends the save: nothing more is created, written or destroyed in it,
// and the refusal is the answer. So a failed save loses at most the one element it was replacing when refused.
// Inside another such save, `save` writes straight on.
void SaveBalanced(IStorage* target, const std::function<void(IStorage*)>& save);

// The order of creation that makes a plain binary search tree of these names balanced: each range's middle, then the
// ranges on either side of it. Names go by the format's own order: the shorter first, then letter by letter with the
// ASCII letters in upper case.
std::vector<std::wstring> MiddleFirst(std::vector<std::wstring> names);

}  // namespace fixtara
