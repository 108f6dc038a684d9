#pragma once
// The HTML view as a dialog control ("vel_htmlctrl"): pages the program makes (text, streams, or a
// fragment put into the element "VelmoraQX" of a prepared page) shown without scripts and without
// fetching anything from the network. Every address the view is to follow is first offered to the
// parent as HLN_ACTIVATE; an answer of 1 keeps the page. The parent also hears when a document is
// complete (HCN_DOCUMENTCOMPLETE, ...COMPLETE2, then WM_COMMAND code 1) and before it goes
// (HCN_DOCUMENTRELEASE). The object outlives its window; its owner destroys both.
//
// The container ("vel_htmlcnt") makes such a view its only child, opens its title as the address,
// keeps the view filling what its other children leave free (PLDM_LAYOUTCHILD), and passes the
// view's notifications up and the view's messages down.

#include "controls/core/subclasswnd.h"
#include "controls/views/hyperlink.h"
#include "platform/ui/dataexchange.h"

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QUrl>

#include <string>
#include <vector>

class QTextBrowser;
class QTextDocument;

struct IStream;

namespace qx::controls {

constexpr UINT HCM_LOAD = 0x0401;
constexpr UINT HCM_GOBACK = 0x0402;
constexpr UINT HCM_GOFORWARD = 0x0403;
constexpr UINT HCM_REFRESH = 0x0404;
constexpr UINT HCM_GETWEBBROWSER = 0x0405;
constexpr UINT HCM_NAVIGATE2 = 0x800C;
constexpr UINT PLDM_LAYOUTCHILD = 0x802B;
constexpr UINT WM_HELP = 0x0053;

enum HCL_KIND : WPARAM { HCL_STREAM = 0, HCL_RESOURCE = 1, HCL_TEXT = 2, HCL_INNERHTML = 3 };

constexpr UINT HCN_DOCUMENTCOMPLETE2 = notifyCode(-5072);
constexpr UINT HCN_DOCUMENTCOMPLETE = notifyCode(-5073);
constexpr UINT HCN_DOCUMENTRELEASE = notifyCode(-5074);

constexpr DWORD HCNF_URL = 1;
constexpr DWORD HCNF_STREAM = 2;

struct HCNAVIGATE2 {
    const void* pData = nullptr;  // an address (const char*) or an IStream*
    DWORD dwFlags = 0;
};

struct NMHCDOCUMENT {
    NMHDR hdr;
    void* pDocument = nullptr;
};

struct PLDLAYOUT {
    void* hdwp = nullptr;
    QRect rcFree;
};

struct HELPINFO {
    UINT cbSize = 28;
    int iContextType = 1;  // HELPINFO_WINDOW
    int iCtrlId = 0;
    QWidget* hItemHandle = nullptr;
    std::uintptr_t dwContextId = 0;
    QPoint MousePos;
};

// The page skeleton of an empty view.
inline constexpr const char* EmptyHtmlPage =
    "<HTML><META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-16\"/><BODY></BODY></HTML>";

// An address with the first "%_QX_PATH_%" replaced by the program's folder; unchanged without one.
QV_EXPORT std::string TranslateQxPath(const std::string& address, const std::string& programFolder);
// The page with the inner HTML of its element of id or name "VelmoraQX" replaced by the fragment;
// nullopt when the page has no such element.
QV_EXPORT std::optional<std::string> ReplaceInnerHtml(const std::string& page, const std::string& fragment);

class QV_EXPORT CHtmlCtrl : public CSubclassWnd {
public:
    CHtmlCtrl();
    ~CHtmlCtrl() override;

    // Replaces the dialog's placeholder control by the view; false when the parent has no such child.
    bool CreateFromStatic(int id, QWidget* parent);
    bool Create(QWidget* parent, const QRect& rect, int id, DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    // Destroys the window, telling the parent that the document goes.
    void DestroyWindow();
    QTextBrowser* Browser() const;

    void LoadFromText(const char* html);
    void LoadFromStream(IStream* stream);
    // Offers the address to the parent first; false when it kept the page.
    bool Navigate(const std::string& address);
    // The document shown; null before the first page.
    QTextDocument* GetHtmlDoc() const;
    bool IsInitialized() const { return GetHtmlDoc() != nullptr; }
    // The source of the page shown, as it was loaded.
    const std::string& Source() const { return m_strSource; }

    // What the parent answers to HLN_ACTIVATE for the address.
    virtual long OnAppCmd(const char* address);

    bool windowProc(QEvent* event) override;

protected:
    // The program's folder that "%_QX_PATH_%" stands for.
    virtual std::string ProgramFolder() const;
    // The address with its first "%_QX_PATH_%" replaced by the program's folder; nullopt when it
    // holds none (the address is kept).
    virtual std::optional<std::string> OnTranslateUrl(const std::string& address);
    // Before every navigation: the parent is offered the address (cancel when it answered 1); a
    // navigation of the view that goes on tells the parent its document goes.
    virtual void OnBeforeNavigate2(const std::string& address, bool* cancel);
    // A page came: the parent hears that the document is complete, then the completion command.
    virtual void OnDownloadComplete();

private:
    class SafeBrowser;

    bool OnMessage(qx::ui::MessageEvent& m);
    void Show(const std::string& html, const QUrl& base, bool complete = true);
    void Load(const QUrl& url);
    void LoadPage(const std::string& html);
    void LoadInnerHtml(const char* fragment);
    void Notify(UINT code);
    void OnLinkClicked(const QUrl& url);

    std::string m_strSource;
    QUrl m_current;
    std::vector<QUrl> m_back;
    std::vector<QUrl> m_forward;
    bool m_bHasDocument = false;
};

// The dialog's exchange with its HTML view: on loading, a view without a window takes the place of
// the dialog's placeholder control of that id; a save, or a view already made, does nothing.
QV_EXPORT void DDX_Control(qx::ui::CDataExchange* pDX, int nIDC, CHtmlCtrl& control);

class QV_EXPORT CVelHtmlCnt : public CSubclassWnd {
public:
    static constexpr int TopLevelViewId = 0xE900;

    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;
    CHtmlCtrl& View() { return m_wndHtml; }

private:
    void Layout();
    CHtmlCtrl m_wndHtml;
};

QV_EXPORT void HtmlctrlSubclassProc(QWidget* window, void* createStruct);
QV_EXPORT void HtmlcntSubclassProc(QWidget* window, void* createStruct);

} // namespace qx::controls
