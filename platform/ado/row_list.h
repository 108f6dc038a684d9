#pragma once
// The rows a cursor shows, in its order: the first few in the list itself, so that a recordset of a
// few rows (most of those the data objects read) takes no block for its view; more move to one
// block that grows as a vector's does.

#include <algorithm>
#include <cstddef>
#include <memory>

namespace qx::ado {

struct Row;

class RowList {
public:
    RowList() = default;
    RowList(const RowList&) = delete;
    RowList& operator=(const RowList&) = delete;

    Row** begin() { return data_; }
    Row** end() { return data_ + size_; }
    Row* const* begin() const { return data_; }
    Row* const* end() const { return data_ + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Row*& operator[](std::size_t index) { return data_[index]; }
    Row* operator[](std::size_t index) const { return data_[index]; }

    // The block is kept: a list rebuilt shows its rows in the room it had.
    void clear() { size_ = 0; }
    void reserve(std::size_t capacity)
    {
        if (capacity <= capacity_)
            return;
        auto block = std::make_unique_for_overwrite<Row*[]>(capacity);
        std::copy(begin(), end(), block.get());
        block_ = std::move(block);
        data_ = block_.get();
        capacity_ = capacity;
    }
    void push_back(Row* row)
    {
        if (size_ == capacity_)
            reserve(2 * capacity_);
        data_[size_++] = row;
    }

private:
    static constexpr std::size_t kInline = 8;
    Row* inline_[kInline];
    std::unique_ptr<Row*[]> block_;
    Row** data_ = inline_;
    std::size_t size_ = 0;
    std::size_t capacity_ = kInline;
};

} // namespace qx::ado
