#pragma once
// The progress and tip window, a part of the application that the frame supplies through the factory
// of CRtAppData. Without it the host interfaces that lead to it answer E_NOTIMPL.

#include "platform/com/unknown.h"
#include "platform/ui/message.h"

#include <cstdint>

class QWidget;

namespace qx::app {

class CRtProgress {
public:
    virtual ~CRtProgress() = default;

    virtual HRESULT Start() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Init(const char* label, short minimum, short maximum) = 0;
    // 0xFFFFFFFF advances by one.
    virtual HRESULT SetPos(std::uint32_t position) = 0;
    virtual HRESULT Clear() = 0;
    virtual HRESULT AddText(const char* text) = 0;
    virtual HRESULT Update() = 0;
    virtual HRESULT FirstIdleNotification() = 0;
    virtual HRESULT SecondIdleNotification() = 0;
    // An information balloon and a beep, at a window or at a screen point.
    virtual HRESULT ShowTip(const char* title, const char* text, QWidget* window) = 0;
    virtual HRESULT ShowTipAt(const char* title, const char* text, long x, long y) = 0;
    // The detail line.
    virtual void SetText(const char* text) = 0;
};

} // namespace qx::app
