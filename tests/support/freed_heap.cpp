/*
 * Fills heap blocks of growing sizes, 64, 88, 118 bytes and on, four of each, and frees them only
 * at the end, so that none reuses another's memory.
 */
#include "support/freed_heap.h"

#include <cstring>
#include <vector>

#include "com/error.h"

namespace fixtara {

void FillFreedHeap() {
    std::vector<void*> blocks;
    for (std::size_t size = 64; size <= 512 * 1024; size += size / 4 + 8) {
        for (int copy = 0; copy < 4; ++copy) {
            void* block = Allocated(HeapAlloc(GetProcessHeap(), 0, size));
            std::memset(block, kFreedPattern, size);
            blocks.push_back(block);
        }
    }
    for (void* block : blocks) HeapFree(GetProcessHeap(), 0, block);
}

}  // namespace fixtara
