#pragma once
// Memory for the tables a coder reads at random all over (hash chains, contexts). In pages of
// the usual 4 KiB such a table spans more pages than the processor keeps translations for, and
// nearly every access then looks one up; in one large page it needs a single translation.

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace qx::archive {

struct TableMemoryRelease {
    void operator()(void* block) const;
};

template <class T>
using TableMemory = std::unique_ptr<T, TableMemoryRelease>;

// At least `size` bytes, aligned to a large page and offered to the system as one; where the system
// keeps to small pages it is ordinary memory. Throws std::bad_alloc.
void* AllocateTableMemory(std::size_t size);

// A zeroed T in table memory; T is released without its destructor, so it must have none to run.
template <class T>
TableMemory<T> MakeTable()
{
    static_assert(std::is_trivially_destructible_v<T>);
    return TableMemory<T>(::new (AllocateTableMemory(sizeof(T))) T{});
}

} // namespace qx::archive
