#pragma once
// The filter bar docked above a container's grid: the list shows only the records the chosen
// criterion selects for the typed text, until the filter is cleared or the bar closed. A plug-in may
// derive from it and give the container its own.

#include "controls/core/export.h"
#include "controls/grid/instynktbar.h"

#include <string>
#include <vector>

namespace qx::controls {

class QV_EXPORT CGridInstynktFilterDlg : public CGridInstynktBar {
public:
    CGridInstynktFilterDlg();

    // Applies a text as the filter (a text already in force changes nothing).
    void Search(const std::string& text);
    // Hands the configuration the condition of the last text (none for an empty one) and refreshes.
    virtual void Filter();
    void OnClearClicked();
    void OnFind() override;

    // CGridDockWindow
    void HideSelf() override { hide(); }
    bool HasAppliedCriteria() const override { return m_bFilterApplied; }
    void ClearFilter() override { OnClearClicked(); }
    // Filters the list by the text at once, as if typed and confirmed.
    void SetFilter(const char* text) override;

protected:
    void onCancel() override;
    void UpdateIdle(const std::string& text) override;
    std::vector<UINT> ShiftedRight() const override;

    bool m_bFilterApplied = false;

private:
    void enableClear();
};

} // namespace qx::controls
