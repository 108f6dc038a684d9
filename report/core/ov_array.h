#pragma once
// The dynamic arrays of the report engine: elements addressed from a first index fixed when the
// array is made (0 or 1), storage grown geometrically in whole steps of elements, so that building an
// array one element at a time costs linear time. Elements are copied and moved
// through their own constructors, never as raw bytes, so arrays of owning elements (strings,
// cells, variants) never share what an element owns.

#include "report/core/ov_string.h"
#include "report/core/scrivel_export.h"

#include <algorithm>
#include <vector>

namespace qx::report {

// Throws the engine's bad array index (10) or bad array size (11) error.
[[noreturn]] SCRIVEL_EXPORT void ThrowBadArrayIndex(int index);
[[noreturn]] SCRIVEL_EXPORT void ThrowBadArraySize(int count);

template <class T, int DefaultFirst = 0>
class ov_array {
public:
    explicit ov_array(int step = 8, int first = DefaultFirst, int count = 0)
        : m_step(std::max(step, 1)), m_first(first)
    {
        SetElementsNo(count);
    }

    void SetElementsNo(int n)
    {
        if (n < 0)
            ThrowBadArraySize(n);
        if (n == 0) {
            m_items.clear();
            m_items.shrink_to_fit();
            return;
        }
        Reserve(n);
        m_items.resize(static_cast<std::size_t>(n));
    }

    int GetElementsNo() const { return static_cast<int>(m_items.size()); }
    int GetFirstIndex() const { return m_first; }
    int GetLastIndex() const { return m_first + GetElementsNo() - 1; }
    T* GetMemory() { return m_items.capacity() ? m_items.data() : nullptr; }
    const T* GetMemory() const { return m_items.capacity() ? m_items.data() : nullptr; }

    T Get(int index) const { return Element(index); }
    T& Element(int index) { return m_items[Slot(index)]; }
    const T& Element(int index) const { return m_items[Slot(index)]; }
    T operator[](int index) const { return Element(index); }
    T& operator[](int index) { return Element(index); }

    void Set(const T& element, int index)
    {
        const int r = index - m_first;
        if (r < 0)
            ThrowBadArrayIndex(index);
        const T copy(element); // the element may be one of ours, and the block may move
        if (r >= GetElementsNo())
            SetElementsNo(r + 1);
        m_items[r] = copy;
    }

    // Returns the new last index, not the position of the inserted element.
    int Insert(const T& element, int position)
    {
        position = std::max(position, -1);
        const int r = position - m_first;
        const T copy(element); // the element may be one of ours, and the block may move
        if (position == -1 || r < 0 || r == GetElementsNo()) {
            Reserve(GetElementsNo() + 1);
            m_items.push_back(copy);
        } else if (r < GetElementsNo()) {
            Splice(r, 0, &copy, &copy + 1);
        } else {
            SetElementsNo(r + 1);
            m_items[r] = copy;
        }
        return GetLastIndex();
    }

    int Insert(const ov_array& other, int position)
    {
        const std::vector<T> items(other.m_items); // other may be this array
        const int r = position - m_first;
        if (position == -1 || r < 0 || r <= GetElementsNo()) {
            const int at = position == -1 || r < 0 ? GetElementsNo() : r;
            Splice(at, 0, items.data(), items.data() + items.size());
        } else {
            SetElementsNo(r + static_cast<int>(items.size()));
            std::copy(items.begin(), items.end(), m_items.begin() + r);
        }
        return GetLastIndex();
    }

    // Both copy by position and keep this array's first index.
    void Copy(const ov_array& other) { CopyElements(other); }

    void CopyElements(const ov_array& other)
    {
        if (&other == this)
            return;
        SetElementsNo(other.GetElementsNo());
        std::copy(other.m_items.begin(), other.m_items.end(), m_items.begin());
    }

    void Delete(int position, int n)
    {
        const int r = position - m_first;
        if (r < 0 || r >= GetElementsNo())
            return;
        n = std::min(n, GetElementsNo() - r);
        if (n >= 1)
            Splice(r, n, static_cast<const T*>(nullptr), static_cast<const T*>(nullptr));
    }

    void DeleteAll() { SetElementsNo(0); }

private:
    std::size_t Slot(int index) const
    {
        const int r = index - m_first;
        if (r < 0 || r >= GetElementsNo())
            ThrowBadArrayIndex(index);
        return static_cast<std::size_t>(r);
    }

    // The first block is exact; later ones at least half as large again as the last (whole steps),
    // so that every element is moved a bounded number of times however long the array grows.
    void Reserve(int n) { m_items.reserve(Capacity(n)); }

    // Replaces `removed` elements at slot r by copies of [first, last). Elements move by
    // construction into a new block: an assignment could convert them (a fixed variant does).
    void Splice(int r, int removed, const T* first, const T* last)
    {
        const int count = GetElementsNo() - removed + static_cast<int>(last - first);
        std::vector<T> items;
        items.reserve(std::max(m_items.capacity(), Capacity(count)));
        for (int i = 0; i < r; ++i)
            items.push_back(std::move(m_items[i]));
        items.insert(items.end(), first, last);
        for (int i = r + removed; i < GetElementsNo(); ++i)
            items.push_back(std::move(m_items[i]));
        m_items.swap(items);
    }

    std::size_t Capacity(int n) const
    {
        const auto wanted = static_cast<std::size_t>(n);
        if (wanted <= m_items.capacity())
            return m_items.capacity();
        if (m_items.capacity() == 0)
            return wanted;
        const std::size_t step = static_cast<std::size_t>(m_step);
        const std::size_t grown = std::max(wanted, m_items.capacity() + m_items.capacity() / 2);
        return (grown / step + 1) * step;
    }

    std::vector<T> m_items;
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
