#pragma once
// The dynamic arrays of the report engine: elements addressed from a first index fixed when the
// array is made (0 or 1), kept in blocks of a fixed number of elements (about 16 KB). A full block
// stays where it is and the next element starts a new one, so that appending writes each element
// about once however long the array grows: a report of thousands of sections does not move all its
// cells (hundreds of bytes each) again and again through memory, nor ask the system for ever larger
// blocks. The first block is allocated exactly and grows in whole multiples of the array's growth
// step (at least doubling, so that filling it stays linear); GetMemory gathers the elements
// into one such block for a caller that reads them as one run. Elements are copied and moved
// through their own constructors, never as raw bytes, so arrays of owning elements (strings, cells,
// variants) never share what an element owns.

#include "report/core/ov_string.h"
#include "report/core/scrivel_export.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

namespace qx::report {

// Throws the engine's bad array index (10) or bad array size (11) error.
[[noreturn]] SCRIVEL_EXPORT void ThrowBadArrayIndex(int index);
[[noreturn]] SCRIVEL_EXPORT void ThrowBadArraySize(int count);

template <class T, int DefaultFirst = 0>
class ov_array {
public:
    static constexpr int kDefaultStep = 8;

    explicit ov_array(int step = kDefaultStep, int first = DefaultFirst, int count = 0) : m_step(step), m_first(first)
    {
        if (step <= 0)
            ThrowBadArraySize(step);
        SetElementsNo(count);
    }
    ov_array(const ov_array&) = default;
    ov_array(ov_array&&) noexcept = default;
    ov_array& operator=(const ov_array&) = default;
    ov_array& operator=(ov_array&&) noexcept = default;
    ~ov_array() { GiveBack(m_blocks); }

    void SetElementsNo(int n)
    {
        if (n < 0)
            ThrowBadArraySize(n);
        if (n == 0) {
            GiveBack(m_blocks);
            m_blocks.clear();
            m_blocks.shrink_to_fit();
            m_blockSize = kBlock;
            m_count = 0;
            return;
        }
        if (m_blocks.empty())
            m_blocks.emplace_back().reserve(std::min(static_cast<std::size_t>(n), m_blockSize));
        while (m_count > n) {
            m_blocks.back().pop_back();
            if (m_blocks.back().empty()) {
                SpareBlocks::Give(m_blocks.back());
                m_blocks.pop_back();
            }
            --m_count;
        }
        while (m_count < n)
            Append(T());
    }

    int GetElementsNo() const { return m_count; }
    int GetFirstIndex() const { return m_first; }
    int GetLastIndex() const { return m_first + m_count - 1; }

    // The elements as one run, valid until the array next changes its count; null without storage.
    T* GetMemory()
    {
        Gather();
        return m_blocks.empty() ? nullptr : m_blocks.front().data();
    }
    const T* GetMemory() const
    {
        Gather();
        return m_blocks.empty() ? nullptr : m_blocks.front().data();
    }

    T Get(int index) const { return Element(index); }
    T& Element(int index) { return At(Slot(index)); }
    const T& Element(int index) const { return At(Slot(index)); }
    T operator[](int index) const { return Element(index); }
    T& operator[](int index) { return Element(index); }

    void Set(const T& element, int index)
    {
        const int r = index - m_first;
        if (r < 0)
            ThrowBadArrayIndex(index);
        const T copy(element); // the element may be one of ours, which growing the first block moves
        if (r >= m_count)
            SetElementsNo(r + 1);
        At(static_cast<std::size_t>(r)) = copy;
    }

    // Returns the new last index, not the position of the inserted element.
    int Insert(const T& element, int position)
    {
        position = std::max(position, -1);
        const int r = position - m_first;
        if (position == -1 || r < 0 || r == m_count) {
            Append(element);
        } else if (r < m_count) {
            const T copy(element); // the element may be one of ours, which the splice moves
            Splice(r, 0, &copy, &copy + 1);
        } else {
            const T copy(element); // as in Set
            SetElementsNo(r + 1);
            At(static_cast<std::size_t>(r)) = copy;
        }
        return GetLastIndex();
    }

    int Insert(const ov_array& other, int position)
    {
        const std::vector<T> items = other.Items(); // other may be this array
        const int r = position - m_first;
        if (position == -1 || r < 0 || r <= m_count) {
            const int at = position == -1 || r < 0 ? m_count : r;
            Splice(at, 0, items.data(), items.data() + items.size());
        } else {
            SetElementsNo(r + static_cast<int>(items.size()));
            for (std::size_t i = 0; i < items.size(); ++i)
                At(static_cast<std::size_t>(r) + i) = items[i];
        }
        return GetLastIndex();
    }

    // Both copy by position and keep this array's first index.
    void Copy(const ov_array& other) { CopyElements(other); }

    void CopyElements(const ov_array& other)
    {
        if (&other == this)
            return;
        SetElementsNo(other.m_count);
        for (int i = 0; i < m_count; ++i)
            At(static_cast<std::size_t>(i)) = other.At(static_cast<std::size_t>(i));
    }

    void Delete(int position, int n)
    {
        const int r = position - m_first;
        if (r < 0 || r >= m_count)
            return;
        n = std::min(n, m_count - r);
        if (n >= 1)
            Splice(r, n, static_cast<const T*>(nullptr), static_cast<const T*>(nullptr));
    }

    void DeleteAll() { SetElementsNo(0); }

private:
    // About 16 KB a block, a power of two elements: small enough to come from the heap, whose memory
    // is used again, large enough that the blocks are few.
    static constexpr std::size_t kBlock = std::bit_floor(std::max<std::size_t>(8, 16384 / sizeof(T)));

    // Emptied whole blocks that the arrays of this element type on this thread take before asking
    // the heap. A report built after another was dropped then fills the memory the last one left,
    // where the C library would hand tens of megabytes back to the system at the end of one build
    // and fault them in again page by page in the next (several times the rest of the building
    // cost). Kept up to a bound, about what the C library itself may keep unreturned.
    class SpareBlocks {
    public:
        static std::vector<T> Take()
        {
            Pool* pool = Get();
            std::vector<T> block;
            if (pool && !pool->blocks.empty()) {
                block = std::move(pool->blocks.back());
                pool->blocks.pop_back();
            } else {
                block.reserve(kBlock);
            }
            return block;
        }

        // Destroys the block's elements and keeps the block if it is a whole one and there is room;
        // a block not kept is freed with its owner. Called from destructors, so it never throws.
        static void Give(std::vector<T>& block) noexcept
        {
            block.clear();
            Pool* pool = Get();
            if (!pool || block.capacity() != kBlock || pool->blocks.size() >= kMaxSpare)
                return;
            try {
                pool->blocks.push_back(std::move(block));
            } catch (const std::bad_alloc&) {
                // The pool could not grow: the block stays with its owner, which frees it.
            }
        }

    private:
        static constexpr std::size_t kMaxSpare = std::max<std::size_t>(1, (32u << 20) / (kBlock * sizeof(T)));

        struct Pool {
            std::vector<std::vector<T>> blocks;
            ~Pool() { t_gone = true; }
        };

        // None once the thread's pool is gone: arrays that outlive it free their blocks.
        static Pool* Get()
        {
            if (t_gone)
                return nullptr;
            thread_local Pool pool;
            return &pool;
        }

        static inline thread_local bool t_gone = false;
    };

    // Last block first: the next array then takes the blocks, and the heap the elements' own
    // memory, in the order this one had them, which keeps a cell near its texts.
    static void GiveBack(std::vector<std::vector<T>>& blocks)
    {
        for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
            SpareBlocks::Give(*block);
    }

    std::size_t Slot(int index) const
    {
        const int r = index - m_first;
        if (r < 0 || r >= m_count)
            ThrowBadArrayIndex(index);
        return static_cast<std::size_t>(r);
    }

    T& At(std::size_t slot) { return m_blocks[slot / m_blockSize][slot % m_blockSize]; }
    const T& At(std::size_t slot) const { return m_blocks[slot / m_blockSize][slot % m_blockSize]; }

    // Room for n elements in a block of `capacity`: a whole multiple of the step beyond n, and at
    // least twice what the block had.
    std::size_t Grown(std::size_t n, std::size_t capacity) const
    {
        const std::size_t step = static_cast<std::size_t>(m_step);
        return std::max((n / step + 1) * step, (2 * capacity + step - 1) / step * step);
    }

    // The first block grows in whole steps up to a whole block; every later one is made whole at
    // once, so that filling it never moves its elements. The value may be one of ours.
    template <class U>
    void AppendTo(std::vector<std::vector<T>>& blocks, U&& value) const
    {
        if (blocks.empty())
            blocks.emplace_back().reserve(1);
        else if (blocks.back().size() == m_blockSize)
            blocks.push_back(m_blockSize == kBlock ? SpareBlocks::Take() : WholeBlock());
        std::vector<T>& block = blocks.back();
        if (block.size() == block.capacity()) {
            T copy(std::forward<U>(value)); // before the block moves what it may refer to
            block.reserve(std::min(m_blockSize, Grown(block.size() + 1, block.capacity())));
            block.push_back(std::move(copy));
            return;
        }
        block.push_back(std::forward<U>(value));
    }

    std::vector<T> WholeBlock() const
    {
        std::vector<T> block;
        block.reserve(m_blockSize);
        return block;
    }

    template <class U>
    void Append(U&& value)
    {
        AppendTo(m_blocks, std::forward<U>(value));
        ++m_count;
    }

    // Moves the elements into one block, which the next elements fill before a new one begins.
    void Gather() const
    {
        if (m_blocks.size() < 2)
            return;
        std::vector<T> all;
        all.reserve(Grown(static_cast<std::size_t>(m_count), static_cast<std::size_t>(m_count)));
        for (std::vector<T>& block : m_blocks)
            std::move(block.begin(), block.end(), std::back_inserter(all));
        GiveBack(m_blocks);
        m_blocks.clear();
        m_blockSize = std::max(kBlock, all.capacity());
        m_blocks.push_back(std::move(all));
    }

    std::vector<T> Items() const
    {
        std::vector<T> items;
        items.reserve(static_cast<std::size_t>(m_count));
        for (const std::vector<T>& block : m_blocks)
            items.insert(items.end(), block.begin(), block.end());
        return items;
    }

    // Replaces `removed` elements at slot r by copies of [first, last). Elements move by
    // construction into new blocks: an assignment could convert them (a fixed variant does).
    void Splice(int r, int removed, const T* first, const T* last)
    {
        std::vector<std::vector<T>> blocks;
        blocks.reserve(m_blocks.size() + static_cast<std::size_t>(last - first) / m_blockSize + 1);
        for (int i = 0; i < r; ++i)
            AppendTo(blocks, std::move(At(static_cast<std::size_t>(i))));
        for (const T* item = first; item != last; ++item)
            AppendTo(blocks, *item);
        for (int i = r + removed; i < m_count; ++i)
            AppendTo(blocks, std::move(At(static_cast<std::size_t>(i))));
        m_blocks.swap(blocks);
        GiveBack(blocks);
        m_count += static_cast<int>(last - first) - removed;
    }

    // Every block holds m_blockSize elements but the last, which is not empty. Gathering the
    // elements for GetMemory changes neither what the array holds nor its indexes.
    mutable std::vector<std::vector<T>> m_blocks;
    mutable std::size_t m_blockSize = kBlock;
    int m_count = 0;
    int m_step;
    int m_first;
};

class SCRIVEL_EXPORT string_array : public ov_array<ov_string> {
public:
    using ov_array::ov_array;
};

class SCRIVEL_EXPORT long_array : public ov_array<std::int32_t> {
public:
    using ov_array::ov_array;
};

} // namespace qx::report
