#pragma once
// "vel_hyperlink": a line of text drawn as a link that runs its parent's command when clicked (or
// on Space and Enter). The window text is "link\ntarget": the parent hears HLN_ACTIVATE with the
// target and answers non-zero when it handled the link; otherwise the link opens a menu attached to
// it or its target (web and mail addresses only). A menu's choice shows after the text with
// HLS_MENUTEXT and is told to the parent as HLN_COMMAND, which it may refuse.

#include "controls/core/subclasswnd.h"
#include "controls/views/menuxp.h"
#include "controls/views/sysinfo.h"

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QFont>
#include <QtWidgets/QMenu>

#include <optional>
#include <string>

class QMenu;
class QPainter;

namespace qx::controls {

constexpr DWORD HLS_HOVERBOX = 0x0001;
constexpr DWORD HLS_MENUTEXT = 0x0002;
constexpr DWORD HLS_CLICKFOCUS = 0x0004;
constexpr DWORD HLS_NOMENUCHECK = 0x0008;
constexpr DWORD HLS_MAINWNDCMD = 0x0010;
constexpr DWORD HLS_RESELECT = 0x0020;
constexpr DWORD BS_LEFT = 0x0100;
constexpr DWORD BS_RIGHT = 0x0200;
constexpr DWORD BS_CENTER = 0x0300;
constexpr DWORD BS_TOP = 0x0400;
constexpr DWORD BS_BOTTOM = 0x0800;
constexpr DWORD BS_VCENTER = 0x0C00;

constexpr LRESULT DLGC_WANTCHARS = 0x0080;

constexpr UINT HLM_SETMENU = 0x8001;    // wParam QMenu* (not owned), lParam the current command
constexpr UINT HLM_SETCOLORS = 0x800D;  // wParam normal COLORREF, lParam hover COLORREF
constexpr UINT HLM_GETWIDTH = 0x8010;
constexpr UINT HLM_GETMENU = 0x8012;

constexpr UINT HLN_COMMAND = notifyCode(-5061);
constexpr UINT HLN_ERROR = notifyCode(-5062);
constexpr UINT HLN_MENU = notifyCode(-5063);
constexpr UINT HLN_ACTIVATE = notifyCode(-5071);

constexpr unsigned NoMenuSel = 0xFFFFFFFF;

struct NMHLACTIVATE {
    NMHDR hdr;
    void* pDocument = nullptr;
    const char* pszTarget = nullptr;
};

struct NMHLERROR {
    NMHDR hdr;
    int nError = 0;
};

struct NMHLMENU {
    NMHDR hdr;
    QMenu* hMenuOld = nullptr;
    QMenu* hMenu = nullptr;
    unsigned nSel = NoMenuSel;
};

struct NMHLCOMMAND {
    NMHDR hdr;
    UINT nCommand = 0;
};

// The text as shown: every "&" taken out. The mnemonic is the character at the first "&".
QV_EXPORT std::string LinkDisplayText(const std::string& text, int* mnemonic = nullptr);
// The text as measured for the preferred width: "&&" leaves one "&", a single "&" goes.
QV_EXPORT std::string StripMnemonicAmpersands(const std::string& text);
// The text shortened until it fits the width: characters dropped from the end and "..." put on;
// empty when not even one character fits with it.
QV_EXPORT QString ShortenToWidth(const QString& text, const class QFontMetrics& metrics, int width);

// What the hyperlink and the combo hyperlink share: colours, hover tracking, the link rectangle and
// its painting, the press on the link and the keys.
class QV_EXPORT CVelLinkBase : public CSubclassWnd {
public:
    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;

    const QRect& LinkRect() const { return m_rcLink; }
    bool IsHover() const { return m_bHover; }
    // The string the link shows (before shortening).
    virtual std::string DisplayText() const = 0;

protected:
    static constexpr UINT HoverTimerId = 1;
    static constexpr int HoverMs = 50;
    static constexpr int TriangleWidth = 11;

    struct PaintOptions {
        int margin = 1;            // the client shrinks by this left and right
        bool triangle = false;     // the drop-down triangle is drawn
        bool reserveTriangle = false;
        bool underline = true;
        // "&" marks the mnemonic: every "&" is taken out and the mnemonic underlined. Otherwise the
        // text is measured and drawn as it stands (measured without its "&", a text that has one would
        // be cut although it fits).
        bool mnemonic = true;
        bool alwaysFocus = false;  // the focus rectangle also under the mouse with HLS_HOVERBOX
        bool hoverBox = true;      // HLS_HOVERBOX may colour the link
        bool emptyAsQq = false;    // an empty text is measured as "Qq" for its height
        bool fillWithBrush = false; // the rest of the client takes the parent's brush, not its colour
        std::optional<QColor> forcedText;
    };

    // The keys a dialog handles although a link has the focus: Tab, Escape, Ctrl+Enter and the system keys.
    static bool IsDialogKey(int key, Qt::KeyboardModifiers modifiers);
    // What a focused link adds to the default answer to WM_GETDLGCODE for such a key.
    virtual LRESULT DialogKeyCode() const { return 0; }

    virtual void Activate() = 0;
    virtual bool WantsKey(int key) const = 0;
    virtual PaintOptions Options() const = 0;
    virtual bool OnMessage(qx::ui::MessageEvent& m);

    void Paint(QPainter& painter);
    void LayoutLink(const QFontMetrics& metrics, const QRect& client, const PaintOptions& options);
    // Places the link rectangle for the current text, size and font (hit tests use it).
    void Relayout();
    QFont Font() const;
    void SetTitle(const std::string& composite);

    QRect m_rcLink;
    bool m_bPressed = false;
    bool m_bHover = false;
    bool m_bCustomColors = false;
    QColor m_clrNormal;
    QColor m_clrHover;
    std::optional<QFont> m_font;
    bool m_bSettingTitle = false;

private:
    bool OnGetDlgCode(qx::ui::MessageEvent& m, QEvent* event);
    void OnMouse(QEvent* event);
    void EndHover();
};

class QV_EXPORT CVelHyperlink : public CVelLinkBase {
public:
    CVelHyperlink();
    bool HookWindow(QWidget* window) override;

    std::string DisplayText() const override;
    std::string GetText() const;
    const std::string& Text() const { return m_strText; }
    const std::string& Target() const { return m_strTarget; }
    const std::string& MenuText() const { return m_strMenuText; }
    QMenu* Menu() const { return m_hMenu; }
    unsigned MenuSel() const { return m_nMenuSel; }
    int PreferredWidth() const;

protected:
    void Activate() override;
    bool WantsKey(int key) const override;
    PaintOptions Options() const override;
    bool OnMessage(qx::ui::MessageEvent& m) override;

private:
    void SetText(const char* text);
    void OpenMenu();
    void OnMenuCommand(UINT command);
    std::string MenuItemText(UINT command) const;

    std::string m_strMenuText;
    std::string m_strText;
    std::string m_strTarget;
    QPointer<QMenu> m_hMenu;
    unsigned m_nMenuSel = NoMenuSel;
    CMenuXP m_menuXP;
};

QV_EXPORT void HyperlinkSubclassProc(QWidget* window, void* createStruct);

} // namespace qx::controls
