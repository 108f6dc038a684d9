/*
 * Replaces the global operator new with one that counts down a thread-local number and throws at
 * zero, so only the arming thread is affected.
 */
#include "platform/base/testing/failing_allocation.h"

#include <cstdlib>
#include <new>

namespace {

// Allocations left before the failing one; negative when nothing is armed.
thread_local long t_allocationsLeft = -1;
thread_local bool t_failed = false;

} // namespace

namespace qx::base::testing {

FailingAllocation::FailingAllocation(std::size_t skip)
{
    t_failed = false;
    t_allocationsLeft = static_cast<long>(skip);
}

FailingAllocation::~FailingAllocation() { t_allocationsLeft = -1; }

bool FailingAllocation::Failed() const { return t_failed; }

} // namespace qx::base::testing

void* operator new(std::size_t size)
{
    if (t_allocationsLeft == 0) {
        // Disarmed before the throw, so that later allocations succeed; with skip 2, two pass and
        // the third throws.
        t_allocationsLeft = -1;
        t_failed = true;
        throw std::bad_alloc();
    }
    if (t_allocationsLeft > 0)
        --t_allocationsLeft;
    // malloc(0) may return null, which would look like exhausted memory.
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
