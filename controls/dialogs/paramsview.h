#pragma once
// The parameters of a summary as one line of links above its grid, the SQL condition they make,
// a plain description for the printout, and the "Parametry" dialog in which the user ticks the
// parameters that take part. Both work on the owner's rows directly.

#include "controls/core/export.h"
#include "controls/dialogs/adofunctions.h"
#include "controls/dialogs/flgdialog.h"
#include "controls/dialogs/zestparams.h"
#include "platform/com/com_ptr.h"
#include "platform/ui/windowbase.h"

#include <QtWidgets/QListWidget>
#include <QtWidgets/QTextBrowser>

#include <string>

namespace qx::controls {

// The link notification of an HTML view: the owner answers 1 in its result when it handled it.
constexpr UINT HCN_LINK = static_cast<UINT>(-5071);
constexpr UINT ID_PRINT_VIEW = 13360;
constexpr UINT WM_HC_NAVIGATE = 0x800C;

struct NMHCLINK {
    NMHDR hdr;
    void* document = nullptr;
    const char* address = nullptr;
};

// The page of the parameter links ("std://N" opens the library's dialog of row N, "self://N/"
// goes to the owner), for "params://home"; any other address gives an empty page.
QV_EXPORT std::string GenerateParamsHtml(const std::string& address, const ZestParamsArray& params);
// "klient Kowalski, miesiąc luty 2024": the active rows, for the printout's subtitle.
QV_EXPORT std::string GenerateParamsPlain(const std::string& address, const ZestParamsArray& params);
// The condition of one row, in parentheses; empty when the row makes none.
QV_EXPORT std::string ParamWhereString(const ZEST_PARAMS2& row);
// The conditions of every row joined by AND, in parentheses; empty when none applies.
QV_EXPORT std::string ParamsWhereString(const ZestParamsArray& params);

// "self://N/" (any case) for the number.
QV_EXPORT bool IsLinkNo(const char* link, int n);
// The number of a "self://N/" link; false (n unchanged) for any other text.
QV_EXPORT bool SelfLinkNo(const char* link, int& n);

class QV_EXPORT CParamsHtmlCtrl : public qx::ui::WindowT<QTextBrowser> {
public:
    CParamsHtmlCtrl();
    ~CParamsHtmlCtrl() override;

    // Puts the view in place of the dialog's static placeholder, with its id and rectangle.
    bool CreateFromStatic(UINT id, QWidget* dialog);
    void NavigateTo(const char* address);
    // The page and description without showing anything.
    void InitDescr();
    ZEST_PARAMS2* GetParam(int index);
    // Opens the library's dialog of the row; true when the user confirmed it.
    virtual bool HandleStdParam(int index);
    std::string GetWhereString();
    std::string GetWhereString(int index);

    ConnectionPtr m_pConnection;
    com::ComPtr<IUnknown> m_pInstance;
    ZestParamsArray* m_pParams = nullptr;
    int m_bOperatorText = 1;
    std::string m_strHtml;
    std::string m_strPlain;

    // What happens before every navigation: 1 cancels it. The owner hears of "std://" and
    // "self://" links through HCN_LINK.
    LRESULT OnAppCmd(const char* address);

protected:
    void WriteContents(const char* address);
    void GenerateContentsHtml(const char* address, std::string& out);
    void GenerateContentsPlain(const char* address, std::string& out);
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // Tells the owner window of the link; its answer.
    LRESULT NotifyOwner(const char* address);
};

class QV_EXPORT CParamsDlg : public CFlgDialog {
public:
    CParamsDlg(UINT notifyId, QWidget* parent);

    CParamsHtmlCtrl m_wndParams;

protected:
    bool onInitDialog() override;
    void onDestroy() override;
    void SubclassControls() override;
    void FillParamsList();
    void OnCheckParam(int index);
    LRESULT OnParam(NMHCLINK* link);

    // The check list of the parameters, control 3000: a position is the row's position.
    QListWidget* m_lstParams = nullptr;
    UINT m_nNotifyID;
};

} // namespace qx::controls
