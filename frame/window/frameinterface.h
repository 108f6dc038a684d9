#pragma once
// An interface of the main window that a holder may keep after the window has gone (a plug-in that
// lets go of it at the program's exit): it counts its own references and lives until the last is
// released. The window holds one through CRtFrameInterfaceHold, which cuts the tie when the window
// goes; from then on a call that needs the window answers RPC_E_DISCONNECTED and reaches nothing of it.

#include "platform/com/unknown.h"

#include <atomic>
#include <utility>

namespace qx::frame {

template <class I, class Window>
class CRtFrameInterface : public I {
public:
    using Interface = I;

    explicit CRtFrameInterface(Window& window) : m_pWindow(&window) {}
    CRtFrameInterface(const CRtFrameInterface&) = delete;
    CRtFrameInterface& operator=(const CRtFrameInterface&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) final
    {
        return OnWindow([&](Window& window) { return window.QueryFrameInterface(iid, object); }, object);
    }
    ULONG AddRef() final { return m_nRefs.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() final
    {
        const ULONG left = m_nRefs.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~CRtFrameInterface() = default;

    // The call on the window while it lives; afterwards RPC_E_DISCONNECTED, with the out pointer
    // (when one is given) emptied.
    template <class Call, class Out = void*>
    HRESULT OnWindow(Call&& call, Out* out = nullptr)
    {
        if (m_pWindow) return std::forward<Call>(call)(*m_pWindow);
        if (out) *out = nullptr;
        return RPC_E_DISCONNECTED;
    }

private:
    template <class X>
    friend class CRtFrameInterfaceHold;

    // The window has gone, and its reference with it.
    void Disconnect()
    {
        m_pWindow = nullptr;
        Release();
    }

    Window* m_pWindow;
    std::atomic<ULONG> m_nRefs{1};
};

// The window's own reference to one of its interfaces: made with the window, let go with it.
template <class X>
class CRtFrameInterfaceHold {
public:
    template <class Window>
    explicit CRtFrameInterfaceHold(Window& window) : m_p(new X(window))
    {
    }
    ~CRtFrameInterfaceHold() { m_p->Disconnect(); }
    CRtFrameInterfaceHold(const CRtFrameInterfaceHold&) = delete;
    CRtFrameInterfaceHold& operator=(const CRtFrameInterfaceHold&) = delete;

    // Without a reference: for the window's own calls while it lives.
    typename X::Interface* get() const { return m_p; }
    // With a reference for the caller, as a query answers.
    void* Give() const
    {
        m_p->AddRef();
        return get();
    }

private:
    X* m_p;
};

} // namespace qx::frame
