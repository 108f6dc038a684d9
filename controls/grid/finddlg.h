#pragma once
// The find bar docked above a container's grid: the user picks a criterion, types a text and steps
// through the records the criterion finds for it; the grid highlights every found row.

#include "controls/core/export.h"
#include "controls/grid/basegrid.h"
#include "controls/grid/instynktbar.h"

#include <set>
#include <string>
#include <vector>

namespace qx::controls {

// A criterion's condition with the typed text bound as parameters, never spliced into the SQL.
struct BoundCriterion {
    std::string sql;
    std::vector<std::string> parameters;
};
QV_EXPORT BoundCriterion BindFindCriterion(const std::string& sqlTemplate, const std::string& text);

class QV_EXPORT CGridInstynktFindDlg : public CGridInstynktBar, public CBaseGridMarker {
public:
    CGridInstynktFindDlg();
    ~CGridInstynktFindDlg() override;

    void HideFindWnd();
    // A new query for a new text, the next record found for the same one.
    void Search(const std::string& text);
    void OnFind() override;

    // The result of the last query: the keys found, one of them current. A plug-in's bar may keep
    // and step through its result in its own way.
    virtual bool IsResultEOF() const { return m_nCurrent >= GetResultCount(); }
    // Stepping never goes before the first key, so only an empty result is before its start.
    virtual bool IsResultBOF() const { return m_found.empty(); }
    virtual bool IsResultEmpty() const { return m_found.empty(); }
    virtual long GetResultCount() const { return static_cast<long>(m_found.size()); }
    // Looks up the keys that the chosen criterion finds for the last text, and shows the first.
    virtual void RunFindQuery();
    virtual void MoveToNextFound();
    virtual void MoveFoundBy(long delta);

    // CGridDockWindow
    void HideSelf() override { HideFindWnd(); }
    bool HasAppliedCriteria() const override { return false; }
    void ClearFilter() override {}
    void SetFilter(const char*) override {}

protected:
    bool onInitDialog() override;
    void onCancel() override;
    void UpdateIdle(const std::string& text) override;
    std::vector<UINT> ShiftedRight() const override;
    std::vector<UINT> SmallFontControls() const override;
    bool CheckRecord(ado::Recordset& rs) override;
    bool ModifyStyleRow(CBaseGrid* grid, CellStyle& style, ROWCOL row, ROWCOL column) override;

private:
    void ShowFoundRecord();
    void ShowFindMessage(const std::string& text);
    void SetFindButtonText(bool next);
    void ShowStepControls(bool show);

    // The keys found, in the list's order, and the place of the one shown (== count at the end).
    std::vector<long> m_found;
    std::set<long> m_foundSet;
    long m_nCurrent = 0;
};

} // namespace qx::controls
