#pragma once
// The counted reference to a COM-like interface: releases on scope exit, queries by the interface's
// identifier, and raises ComError where creation or a query fails.

#include "platform/com/activation.h"
#include "platform/com/unknown.h"

#include <concepts>
#include <cstddef>
#include <string_view>
#include <utility>

namespace qx::com {

// Raises ComError with this code and no error information (defined with ComError).
[[noreturn]] void throwComError(HRESULT hr);
// Raises ComError with this code and what the failed call left as the thread's error information.
[[noreturn]] void throwComErrorWithInfo(HRESULT hr);

template <class T>
class ComPtr {
public:
    ComPtr() noexcept = default;
    ComPtr(std::nullptr_t) noexcept {}
    // Shares the caller's reference: adds one of its own.
    ComPtr(T* p) noexcept : p_(p) { addRef(); }
    ComPtr(const ComPtr& other) noexcept : ComPtr(other.p_) {}
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    template <class U>
        requires std::convertible_to<U*, T*>
    ComPtr(const ComPtr<U>& other) noexcept : ComPtr(static_cast<T*>(other.get()))
    {
    }
    template <class U>
        requires std::convertible_to<U*, T*>
    ComPtr(ComPtr<U>&& other) noexcept : p_(other.detach())
    {
    }
    ~ComPtr() { release(); }

    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(p_, other.p_);
        return *this;
    }

    // Takes over a reference the caller already owns (an out-parameter filled by a call).
    static ComPtr adopt(T* p) noexcept
    {
        ComPtr result;
        result.p_ = p;
        return result;
    }
    // Hands the reference to the caller.
    [[nodiscard]] T* detach() noexcept { return std::exchange(p_, nullptr); }

    T* get() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    // A call through an empty pointer raises E_POINTER instead of crashing.
    T* operator->() const
    {
        if (!p_) throwComError(E_POINTER);
        return p_;
    }
    T& operator*() const { return *operator->(); }

    void reset() noexcept
    {
        release();
        p_ = nullptr;
    }
    // For out-parameters: drops the current reference and lends the slot.
    T** put() noexcept
    {
        reset();
        return &p_;
    }
    void** putVoid() noexcept { return reinterpret_cast<void**>(put()); }

    // The interface U of the same object; raises on failure (E_POINTER for an empty pointer).
    template <class U>
    ComPtr<U> as() const
    {
        if (!p_) throwComError(E_POINTER);
        ComPtr<U> result;
        const HRESULT hr = p_->QueryInterface(U::iid, result.putVoid());
        if (FAILED(hr)) throwComError(hr);
        return result;
    }
    // The interface U, or an empty pointer; the query's result goes to `hr` when given.
    template <class U>
    ComPtr<U> tryAs(HRESULT* hr = nullptr) const noexcept
    {
        ComPtr<U> result;
        const HRESULT code = p_ ? p_->QueryInterface(U::iid, result.putVoid()) : E_POINTER;
        if (hr) *hr = code;
        return result;
    }

    // A new object of the class, asked for T; raises with the failure's error information.
    static ComPtr create(REFCLSID clsid)
    {
        ComPtr result;
        const HRESULT hr = result.createInstance(clsid);
        if (FAILED(hr)) throwComErrorWithInfo(hr);
        return result;
    }
    // The same by ProgID or by the class identifier's "{...}" text.
    static ComPtr create(std::string_view classText)
    {
        ComPtr result;
        const HRESULT hr = result.createInstance(classText);
        if (FAILED(hr)) throwComErrorWithInfo(hr);
        return result;
    }
    HRESULT createInstance(REFCLSID clsid) noexcept
    {
        return qx::com::createInstance(clsid, nullptr, T::iid, putVoid());
    }
    HRESULT createInstance(std::string_view classText) noexcept
    {
        CLSID clsid;
        const HRESULT hr = clsidFromString(classText, &clsid);
        return FAILED(hr) ? hr : createInstance(clsid);
    }

    friend bool operator==(const ComPtr& a, const ComPtr& b) noexcept { return a.p_ == b.p_; }
    friend bool operator==(const ComPtr& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

private:
    void addRef() const noexcept
    {
        if (p_) p_->AddRef();
    }
    void release() noexcept
    {
        if (p_) std::exchange(p_, nullptr)->Release();
    }

    T* p_ = nullptr;
};

} // namespace qx::com
