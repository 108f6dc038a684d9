#pragma once
// Small interfaces, a counted object and a catcher of ComError for the tests of the core.

#include "platform/com/com_error.h"
#include "platform/com/object.h"
#include "platform/com/unknown.h"

#include <optional>

struct IFirst : IUnknown {
    static constexpr IID iid = qx::base::guid("{78090066-04DA-4524-BFD0-C294F61ECEAE}");
    virtual int first() = 0;
};

struct ISecond : IUnknown {
    static constexpr IID iid = qx::base::guid("{2B4CCF11-9587-4B7D-B98F-430BDE61F677}");
    virtual int second() = 0;
};

struct IWindowLike : IUnknown {
    static constexpr IID iid = qx::base::guid("{7DBD73A6-9EBC-4052-AD6F-120D2F9E29BA}");
    virtual int window() = 0;
};

struct IViewLike : IWindowLike {
    static constexpr IID iid = qx::base::guid("{A10AB5A0-6AF8-4AE4-B4FD-72132034DCC2}");
    virtual int view() = 0;
};

inline constexpr IID IID_NotImplemented = qx::base::guid("{02B178A4-0605-40C7-A28D-9B33350F296F}");

// Counts its destruction, so that tests see exactly when the last reference went.
class Counted : public qx::com::Implements<IFirst> {
public:
    explicit Counted(int& destroyed, int value = 1) : destroyed_(destroyed), value_(value) {}
    ~Counted() override { ++destroyed_; }
    int first() override { return value_; }

private:
    int& destroyed_;
    int value_;
};

// The ComError the body raised; none when it raised nothing.
template <class Body>
std::optional<qx::com::ComError> raisedBy(Body&& body)
{
    try {
        body();
    } catch (const qx::com::ComError& e) {
        return e;
    }
    return std::nullopt;
}
