#pragma once
// "vel_wwwedit", "vel_mailedit", "vel_folderedit", "vel_fileedit": an edit with one action button
// (also Insert and F4) whose delegate opens the web or mail address or chooses a folder or file.
// With the template's style bit 0x8000 the edit keeps up to 15 recent results in a drop-down list
// and in the application's profile, in the section named by the template's text and the class.

#include "controls/cells/actiondelegates.h"
#include "controls/cells/btnedit.h"

#include <QtCore/QMetaObject>

#include <memory>

namespace qx::controls {

// The template's style bit that switches the history on.
constexpr DWORD ES_VELHISTORY = 0x8000;
constexpr UINT WM_VEL_SETACTIONPARAMS = 0x800F; // wParam: high word active-when-read-only; lParam text
constexpr UINT ACTION_BUTTON_CODE = 7;
constexpr int ACTION_HISTORY_SIZE = 15;

class QV_EXPORT CVelWWWEdit : public CVelBtnEditWithList {
public:
    CVelWWWEdit(std::unique_ptr<CActionDelegate> delegate, const QPixmap& bitmap, UINT code, const char* tip,
                bool activeWhenReadOnly);
    ~CVelWWWEdit() override;

    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;
    void OnCommand(UINT code, UINT id, QWidget* sender) override;
    virtual void OnSetParams(WPARAM params, LPARAM text);

    // Runs the delegate on the text and keeps a new result at the top of the history.
    void RunAction();
    const CActionDelegate* Delegate() const { return m_pDelegate.get(); }
    CVelListDropWnd& History() { return m_listDropWnd; }
    // The profile section of the history.
    std::string HistorySection() const;

private:
    void LoadHistory();
    void SaveHistory();
    void Remember(const std::string& text);

    CVelEditBtnSub m_btnAction;
    std::unique_ptr<CActionDelegate> m_pDelegate;
    QPixmap m_bitmap;
    UINT m_nCode;
    std::string m_strTip;
    CVelListDropWnd m_listDropWnd;
    std::string m_strPrefix;
    // The edit's text as last changed: a window being destroyed no longer answers as an edit.
    std::string m_strText;
    QMetaObject::Connection m_textWatch;
};

QV_EXPORT void WwweditSubclassProc(QWidget* window, void* createStruct);
QV_EXPORT void MaileditSubclassProc(QWidget* window, void* createStruct);
QV_EXPORT void FoldereditSubclassProc(QWidget* window, void* createStruct);
QV_EXPORT void FileeditSubclassProc(QWidget* window, void* createStruct);

} // namespace qx::controls
