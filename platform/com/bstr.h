#pragma once
// The string of COM-like interfaces, in UTF-8. A null string is kept apart from an empty one because
// callers tell them apart (a method that "answers a null string" differs from one that answers "").
//
// Interfaces take strings in as `const char*` (UTF-8, zero-terminated, nullptr for the null string)
// and hand them out through `Bstr*`.

#include <string>
#include <string_view>
#include <utility>

namespace qx::com {

class Bstr {
public:
    Bstr() = default;
    Bstr(std::nullptr_t) {}
    // A null pointer gives the null string.
    Bstr(const char* text) : text_(text ? text : ""), null_(text == nullptr) {}
    Bstr(std::string_view text) : text_(text), null_(false) {}
    Bstr(std::string text) : text_(std::move(text)), null_(false) {}

    bool isNull() const noexcept { return null_; }
    // True for the null string too, as a length test on it answers 0.
    bool empty() const noexcept { return text_.empty(); }
    std::size_t size() const noexcept { return text_.size(); }

    // nullptr for the null string: what an interface taking `const char*` expects.
    const char* c_str() const noexcept { return null_ ? nullptr : text_.c_str(); }
    // The text; empty for the null string.
    const std::string& str() const noexcept { return text_; }
    std::string_view view() const noexcept { return text_; }

    void reset() noexcept
    {
        text_.clear();
        null_ = true;
    }

    friend bool operator==(const Bstr& a, const Bstr& b) noexcept
    {
        return a.null_ == b.null_ && a.text_ == b.text_;
    }

private:
    std::string text_;
    bool null_ = true;
};

} // namespace qx::com
