#pragma once
// The find bar docked above a container's grid: the user picks a criterion (a plug-in's SELECT of
// record keys around one typed text), types the text and steps through the records found; the
// grid highlights every found row. The criteria come in triples: SQL template with one "%s",
// caption in the criteria menu, text of the criteria link.

#include "controls/core/export.h"
#include "controls/dialogs/flgdialog.h"
#include "controls/grid/basecnt.h"
#include "controls/grid/basegrid.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class QMenu;

namespace qx::controls {

enum FindBarId : UINT {
    IDC_FIND_BAR = 18065,
    IDC_FIND_PICTURE = 18069,
    IDC_FIND_CRITERION = 18066,
    IDC_FIND_TEXT = 16573,
    IDC_FIND_FIRST = 16574,
    IDC_FIND_SCROLL = 18075,
    IDC_FIND_COUNTER = 18076,
};

// A criterion's condition with the typed text bound, never spliced: "%s" in a quoted literal
// makes the whole literal one parameter (the literal's %% read as %), "%s" elsewhere one parameter.
struct BoundCriterion {
    std::string sql;
    std::vector<std::string> parameters;
};
QV_EXPORT BoundCriterion BindFindCriterion(const std::string& sqlTemplate, const std::string& text);

class QV_EXPORT CGridInstynktFindDlg : public CFlgDialog, public CBaseGridMarker, public CGridDockWindow {
public:
    CGridInstynktFindDlg();
    ~CGridInstynktFindDlg() override;

    void ClearCriteria() { m_arrCriteria.clear(); }
    bool LoadCriteria(const std::vector<std::string>& criteria);
    // The caption index of the chosen criterion (1, 4, 7, ...).
    int SelectedCriterion() const { return m_nSelected; }
    void SelectCriterion(int caption);
    void HideFindWnd();

    // Runs the bar's find on the text: a new query, or the next record found for the same text.
    void Search(const std::string& text);
    void OnFind();
    bool IsResultEOF() const;
    bool IsResultEmpty() const;
    long GetResultCount() const;
    void MoveToNextFound();
    void MoveFoundBy(long delta);
    const std::string& LastText() const { return m_strLastText; }

    // CGridDockWindow
    QWidget* Window() override { return this; }
    void Attach(CBaseGrid* grid, CBaseCustGridCfg* cfg) override;
    void SetParams(const std::vector<std::string>& params) override { LoadCriteria(params); }
    void HideSelf() override { HideFindWnd(); }
    bool HasAppliedCriteria() const override { return false; }
    void ClearFilter() override {}
    void SetFilter(const char*) override {}

protected:
    bool onInitDialog() override;
    void onCancel() override;
    bool preTranslateMessage(QEvent* event) override;
    void OnLoadData(CFlgDataExchange& dx) override;
    void OnSaveData(CFlgDataExchange& dx) override;
    void onDestroy() override;
    void paintEvent(QPaintEvent* event) override;

    bool CheckRecord(ado::Recordset& rs) override;
    bool ModifyStyleRow(CBaseGrid* grid, CellStyle& style, ROWCOL row, ROWCOL column) override;

private:
    bool RunFindQuery(const std::string& text);
    void ShowFoundRecord();
    void ShowFindMessage(const std::string& text);
    void UpdateIdle(const std::string& text);
    void SetFindButtonText(bool next);
    void ShowStepControls(bool show);
    std::string CriterionText() const;
    std::string ComboText() const;
    std::string ProfileSection() const;

    int m_nSelected = 1;
    std::unique_ptr<QMenu> m_menu;
    std::vector<std::string> m_arrCriteria;
    CBaseGrid* m_pGrid = nullptr;
    CBaseCustGridCfg* m_pCfg = nullptr;
    std::string m_strLastText;
    // The keys found, in the query's order, and the place of the one shown.
    std::vector<long> m_found;
    std::set<long> m_foundSet;
    long m_nCurrent = 0; // 0-based; == count at the end
};

} // namespace qx::controls
