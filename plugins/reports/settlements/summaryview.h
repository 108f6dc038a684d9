#pragma once
// The frame of a summary: a title strip with the summary's parameters as links and the links
// "Parametry", "Drukuj", "Wylicz" and "Eksportuj", over a grid of the result the summary computes
// into an in-memory recordset. What is printed or exported always matches the parameters shown:
// a change not yet computed is computed first.

#include "controls/dialogs/paramsview.h"
#include "controls/dialogs/zestparams.h"
#include "framework/plugin/service/gridview.h"
#include "framework/plugin/service/titlewnd.h"
#include "plugins/reports/settlements/csvexport.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qx::vantel {

class CZestGridView;

enum SummaryIds : UINT {
    kSummaryTemplate = 7041,
    kSummaryTitle = 7100,
    kSummaryParamsLink = 7110,
    kSummaryPrintLink = 7111,
    kSummaryComputeLink = 7112,
    kSummaryParams = 7113,
    kSummaryExportLink = 7114,
};

// The tip of a computation that ran out of time.
inline constexpr HRESULT kCommandTimeout = static_cast<HRESULT>(0x80040E31u);

class CZestFilterDlg : public flg::CFlgTitleWnd {
public:
    CZestFilterDlg(IFlgInstance* instance, const controls::ZEST_PARAMS* params, int count, std::string title);

    void SetView(CZestGridView* view) { m_pView = view; }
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
    CZestGridView* m_pView = nullptr;
};

class CZestGridView : public flg::CFlgGridView {
public:
    CZestGridView(flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance, const char* section,
                  const controls::CVelListInfo* list, const controls::CVelColInfo* columns, int columnCount);
    ~CZestGridView() override;

    virtual CZestFilterDlg& GetFilterDlg() = 0;
    // Fills the result; S_OK or the failure, whose text `error` says.
    virtual HRESULT Compute(std::string& error) = 0;
    // The columns of the export.
    virtual std::vector<SummaryColumn> ExportColumns() const = 0;

    QWidget* GetTitleWnd() override;
    bool CreateBars() override;
    HRESULT OnFrameEvent(REFGUID id, long kind, const com::Variant& data) override;
    void OnObjectPrint(UINT) override { PrintCommand(); }

    // The subtitle for the parameters shown; empty when undescribed.
    std::string GetSubTitleText();
    // Computes anew: the grid shows the result, or hides with the failure told.
    HRESULT Recompute();
    // Prints what the parameters shown give.
    void PrintCommand();
    // Asks for the file, then exports what the parameters shown give.
    void ExportCommand();
    // Exports the current result; false with the failure told.
    bool Export(const std::filesystem::path& file);
    std::shared_ptr<ado::Recordset> Result() const { return m_pResult; }

    // The last failure told to the user; tests read it.
    std::string m_strLastMessage;

protected:
    // Tells the user; a time-out as the tip of the summaries.
    virtual void ShowFailure(HRESULT hr, const std::string& text);
    // Where the tip of a failure points: at the list for a time-out, else at the parameters the
    // computation was asked for (the strip, while they have no window).
    QWidget* FailureAnchor(HRESULT hr);
    // Prints the list as the user laid it out: his columns in his order, with the title and the
    // parameters as its subtitle.
    virtual void Print();
    // Recomputes unless the shown result already is that of the parameters shown.
    bool EnsureCurrent();

    std::shared_ptr<ado::Recordset> m_pResult;

private:
    bool m_bTitleCreated = false;
    // The result is that of the parameters described by the container's subtitle.
    bool m_bCurrent = false;
};

} // namespace qx::vantel
