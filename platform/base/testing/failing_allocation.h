#pragma once
// Makes an allocation of this thread fail, to follow what the code does when memory runs out.

#include <cstddef>

namespace qx::base::testing {

// While alive, the allocation numbered `skip` (counting from 0) of this thread throws std::bad_alloc.
class FailingAllocation {
public:
    explicit FailingAllocation(std::size_t skip);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;
    // Whether the armed allocation was reached.
    bool Failed() const;
};

} // namespace qx::base::testing
