#include "login/archive/table_memory.h"

#include <cstdlib>
#include <sys/mman.h>

namespace qx::archive {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

} // namespace

void TableMemoryRelease::operator()(void* block) const { std::free(block); }

void* AllocateTableMemory(std::size_t size)
{
    const std::size_t rounded = (size + kLargePage - 1) / kLargePage * kLargePage;
    void* block = std::aligned_alloc(kLargePage, rounded);
    if (!block)
        throw std::bad_alloc();
    // Only advice: refused, the table works the same in small pages.
    ::madvise(block, rounded, MADV_HUGEPAGE);
    return block;
}

} // namespace qx::archive
