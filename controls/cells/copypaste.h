#pragma once
// The clipboard of the library's single-value controls: copy, cut, paste and clear act on the
// value through three virtual operations, and every control offers them in the same context menu.
// Copy works on a read-only control; the others do not.

#include "controls/cells/cellwindow.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <string>

namespace qx::controls {

// Command ids of the clipboard items of the context menu.
constexpr UINT ID_EDIT_CLEAR = 57632;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_PASTE = 57637;

template <class T>
class CCopyPasteImpl {
public:
    virtual ~CCopyPasteImpl() = default;
    virtual std::string GetCopyText() = 0;
    virtual void PasteText(const std::string& text) = 0;
    virtual void OnClear() = 0;

protected:
    void OnCopy() { QGuiApplication::clipboard()->setText(QString::fromStdString(GetCopyText())); }
    void OnCut()
    {
        if (IsReadOnlyWindow(Window()))
            return;
        OnCopy();
        OnClear();
    }
    void OnPaste()
    {
        const QString text = QGuiApplication::clipboard()->text();
        if (IsReadOnlyWindow(Window()) || text.isNull())
            return;
        PasteText(text.toStdString());
    }
    void OnMsgClear()
    {
        if (!IsReadOnlyWindow(Window()))
            OnClear();
    }
    // The clipboard message of the window, if it is one (true), handled.
    bool OnClipboardMessage(UINT message)
    {
        switch (message) {
        case WM_CUT: OnCut(); return true;
        case WM_COPY: OnCopy(); return true;
        case WM_PASTE: OnPaste(); return true;
        case WM_CLEAR: OnMsgClear(); return true;
        default: return false;
        }
    }
    // Runs an item of the clipboard menu; false for another command.
    bool OnClipboardCommand(UINT id)
    {
        switch (id) {
        case ID_EDIT_COPY: OnCopy(); return true;
        case ID_EDIT_CUT: OnCut(); return true;
        case ID_EDIT_PASTE: OnPaste(); return true;
        case ID_EDIT_CLEAR: OnMsgClear(); return true;
        default: return false;
        }
    }

private:
    QWidget* Window() { return static_cast<T*>(this)->GetHwnd(); }
};

} // namespace qx::controls
