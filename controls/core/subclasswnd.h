#pragma once
// The base of the library's control objects: an object attached to any widget that sees its
// events before the widget does. Several objects form a chain per widget (platform/ui's behaviour
// chains); message 0x8002 names an owner window; the widget's visual style lives in its "eStyle"
// property. Also the forwarders of thread hook calls and the pop-up hooks that a pop-up window
// of the library installs while it is shown.

#include "controls/core/export.h"
#include "platform/ui/behaviour.h"
#include "platform/ui/message.h"
#include "platform/ui/styles.h"

#include <string>

class QWidget;

namespace qx::controls {

using VEL_VISUAL_STYLE = int;
constexpr VEL_VISUAL_STYLE VEL_VS_DEFAULT = 0;
constexpr VEL_VISUAL_STYLE VEL_VS_FLATDOTTED = 1;

constexpr UINT WM_VEL_SETOWNER = 0x8002;

class QV_EXPORT CSubclassWnd : public qx::ui::Behaviour {
public:
    explicit CSubclassWnd(bool autoDelete = true);
    ~CSubclassWnd() override;

    // Hooks the object to the widget (head of its chain); null unhooks it and deletes an
    // auto-deleting object. Always true.
    virtual bool HookWindow(QWidget* window);
    bool hookWindow(QWidget* window) override { return HookWindow(window); }
    void Unhook() { HookWindow(nullptr); }

    bool IsHooked() const { return isHooked(); }
    CSubclassWnd* GetNextHook() const;
    bool IsAutoDelete() const { return isAutoDelete(); }
    void SetAutoDelete(bool autoDelete) { setAutoDelete(autoDelete); }
    QWidget* GetHwnd() const { return window(); }
    operator QWidget*() const { return window(); }

    DWORD GetStyle() const;
    DWORD SetStyle(DWORD style);
    DWORD GetExStyle() const;
    DWORD SetExStyle(DWORD exStyle);
    std::string GetWindowText() const;

    // The owner set through 0x8002, else the widget's parent.
    QWidget* GetOwner() const;

    VEL_VISUAL_STYLE GetVisualStyle() const;
    // Sets the property and repaints the widget.
    virtual void SetVisualStyle(VEL_VISUAL_STYLE style);

    // The base handling every override ends in: notes an owner from 0x8002 (the message still
    // travels on), then the next object or the widget's own procedure.
    bool windowProc(QEvent* event) override;
    // The base handling above (not an override's) of the event now being dispatched to the widget.
    bool Default();

    // Removes the visual-style property, then the base handling of the event now dispatched;
    // derived classes call it from their own handling of the window's end.
    virtual void OnNcDestroy();
    virtual void OnSetOwner(QWidget* owner);

private:
    QWidget* m_hWndOwner = nullptr;
};

// The chains of all windows, as the library sees them.
class QV_EXPORT CSubclassWndMap {
public:
    static CSubclassWnd* Lookup(const QWidget* window);
    // Puts the object at the head of the window's chain, in front of the objects hooked before.
    static void Add(QWidget* window, CSubclassWnd* object);
    // Takes the object out of its window's chain, wherever it stands; the last one leaves the
    // window to its own handling.
    static void Remove(CSubclassWnd* object);
    static void UnhookAll(QWidget* window);
};

// Receives calls of a thread hook (mouse hook of a pop-up) on behalf of an object.
class QV_EXPORT CHookProcForwarder {
public:
    virtual ~CHookProcForwarder() = default;
    // True when handled; *result is then the hook's answer.
    virtual bool Forward(int code, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
};

template <class Target>
class CSubclassWndHookProcForwarder : public CHookProcForwarder {
public:
    using Member = bool (Target::*)(int, WPARAM, LPARAM, LRESULT*);
    CSubclassWndHookProcForwarder(Target* target = nullptr, Member member = nullptr) : target_(target), member_(member) {}
    void Set(Target* target, Member member)
    {
        target_ = target;
        member_ = member;
    }
    bool Forward(int code, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        return target_ && member_ && (target_->*member_)(code, wParam, lParam, result);
    }

private:
    Target* target_;
    Member member_;
};

// Pop-up hooks, process-wide. While the keyboard hook is on, every key event is sent to the
// target window and only Tab travels on as well; the mouse hook offers every mouse event to the
// forwarder (wParam the WM_ mouse message, lParam the QMouseEvent*), which may swallow it.
QV_EXPORT void PldHookKeyboard(QWidget* target);
QV_EXPORT void PldHookMouse(CHookProcForwarder* forwarder);
QV_EXPORT void PldUnhookKeyboard();
QV_EXPORT void PldUnhookMouse();

} // namespace qx::controls
