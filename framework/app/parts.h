#pragma once
// Parts of the application that a derived application supplies through the factories of
// CRtAppData: the progress and tip window (the frame's) and the skin (the product's). Without them
// the host interfaces that lead to them answer E_NOTIMPL.

#include "platform/com/unknown.h"
#include "platform/ui/message.h"

#include <cstdint>
#include <vector>

class QIcon;
class QPixmap;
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

class CRtSkin {
public:
    virtual ~CRtSkin() = default;

    virtual HRESULT GetBitmap(UINT index, int option, QPixmap* bitmap) = 0;
    virtual HRESULT GetIcon(UINT index, QIcon* icon) = 0;
    virtual HRESULT Reserved5(UINT index, std::intptr_t first, std::intptr_t second) = 0;
    virtual HRESULT GetImageList(UINT index, int imageWidth, std::vector<QPixmap>* images) = 0;
    virtual HRESULT Reserved7(std::intptr_t first, std::intptr_t second) = 0;
    virtual HRESULT Reserved8(std::intptr_t first, std::intptr_t second) = 0;
    virtual HRESULT Reserved9(std::intptr_t first, std::intptr_t second) = 0;
};

} // namespace qx::app
