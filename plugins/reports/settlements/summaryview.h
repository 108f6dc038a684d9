#pragma once
// The frame of a summary: a title strip with the summary's parameters as links and the links
// "Parametry", "Drukuj" and "Wylicz", over a grid of the result the summary computes into an
// in-memory recordset. What is printed always matches the parameters shown: a change not yet
// computed is computed first.

#include "controls/dialogs/paramsview.h"
#include "controls/dialogs/zestparams.h"
#include "framework/plugin/service/gridview.h"
#include "framework/plugin/service/titlewnd.h"
#include "platform/base/error.h"

#include <memory>
#include <string>

namespace qx::vantel {

enum SummaryIds : UINT {
    kSummaryTemplate = 7041,
    kSummaryTitle = 7100,
    kSummaryParamsLink = 7110,
    kSummaryPrintLink = 7111,
    kSummaryComputeLink = 7112,
    kSummaryParams = 7113,
};

// The outside class of a stored summary definition; a summary started with its id (context >= 1)
// stamps it as used when the user leaves the summary.
inline constexpr CLSID kStoredSummaryClsid = base::guid("{428D7880-A3AD-46B4-A0DA-98614B302829}");

// The tip of a computation that ran out of time.
inline constexpr HRESULT kCommandTimeout = static_cast<HRESULT>(0x80040E31u);

class CZestFilterDlg : public flg::CFlgTitleWnd {
public:
    CZestFilterDlg(IFlgInstance* instance, const controls::ZEST_PARAMS* params, int count, std::string title);

    // Opens the "Parametry" dialog over the parameters.
    virtual void ShowParamsDialog();
    // Edits a parameter with the summary's own editor; false: the control's editor of its kind.
    virtual bool EditParam(int) { return false; }
    // The parameters as text ("miesiąc luty 2008"); empty when undescribed.
    std::string Description();
    // The parameters' links shown anew.
    void ShowParams();

    controls::ZestParamsArray m_params;
    controls::CParamsHtmlCtrl m_wndParams;

protected:
    bool onInitDialog() override;
    bool onCmdMsg(ui::CommandMessage& message) override;
    void AddFlexConstraints() override;

    com::ComPtr<IFlgInstance> m_pInstance;
    std::string m_strTitle;
};

// A failure of a computation that the summary tells the user in its own words.
class SummaryShownError : public base::Error {
public:
    using base::Error::Error;
};

// Runs a computation: S_OK, or its failure's code. `error` gets the text of a SummaryShownError;
// any other failure is its code alone, shown to no one and not logged.
template <class Body>
HRESULT ComputeGuarded(std::string& error, Body body)
{
    try {
        body();
        return S_OK;
    } catch (const SummaryShownError& e) {
        error = e.what();
        return e.hr();
    } catch (const base::Error& e) {
        return e.hr();
    }
}

class CZestGridView : public flg::CFlgGridView {
public:
    CZestGridView(flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance, const char* section,
                  const controls::CVelListInfo* list, const controls::CVelColInfo* columns, int columnCount);
    ~CZestGridView() override;

    virtual CZestFilterDlg& GetFilterDlg() = 0;
    // The query of a summary opened from SQL; none by default.
    virtual std::string GetSummarySql() { return {}; }
    // Fills the result; S_OK or the failure, whose text `error` says. By default the rows of
    // GetSummarySql on the office connection, kept without it.
    virtual HRESULT Compute(std::string& error);

    QWidget* GetTitleWnd() override;
    bool CreateBars() override;
    // The first filling: the result computed for the parameters shown, then the grid over it;
    // false when the grid cannot be made.
    virtual bool FillView();
    HRESULT OnFrameEvent(REFGUID id, long kind, const com::Variant& data) override;
    void OnObjectPrint(UINT) override { PrintCommand(); }
    // The usage stamp first; its failure is the deactivation's.
    HRESULT OnDeactivate() override;
    // A change the title strip reports ("Wylicz") asks for a computation.
    void RefreshData() override { Recompute(); }

    // The subtitle for the parameters shown; empty when undescribed.
    std::string GetSubTitleText();
    // Computes anew: the grid shows the result, or hides with the failure told.
    HRESULT Recompute();
    // Prints what the parameters shown give.
    void PrintCommand();
    std::shared_ptr<ado::Recordset> GetRecordset() const { return m_pResult; }

    // The last failure told to the user; tests read it.
    std::string m_strLastMessage;

protected:
    // Tells the user: a time-out as the tip of the summaries, else the text (none: nothing).
    virtual void ShowFailure(HRESULT hr, const std::string& text);
    // Where the tip of a failure points: at the list for a time-out, else at the parameters the
    // computation was asked for (the strip, while they have no window).
    QWidget* FailureAnchor(HRESULT hr);
    // Prints the list as the user laid it out: his columns in his order, with the title and the
    // parameters as its subtitle.
    virtual void Print();
    // Stamps "zst_DataUzycia" of the stored summary the service was started for; nothing for a
    // context that is no id (not VT_I4, or below 1).
    virtual HRESULT RecordUsageDate();
    // Recomputes unless the shown result already is that of the parameters shown.
    bool EnsureCurrent();

    std::shared_ptr<ado::Recordset> m_pResult;

private:
    bool m_bTitleCreated = false;
    // The result is that of the parameters described by the container's subtitle.
    bool m_bCurrent = false;
};

} // namespace qx::vantel
