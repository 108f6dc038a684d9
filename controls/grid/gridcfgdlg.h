#pragma once
// "Parametry listy": the user's settings of one list on a copy of its container's configuration.
// List-wide settings (frozen columns, shading, row headings, grid lines, multiple selection,
// autofit) and, for the column and section (heading, data, sums) chosen in the sample grid or the
// two combos, caption, format, sum function, font, alignment and colours. Each change goes into the
// copy at once and the sample redraws; OK hands the copy to the container, Cancel drops it. The
// dialog writes nothing to the database.

#include "controls/core/export.h"
#include "controls/dialogs/flgdialog.h"
#include "controls/grid/custgrid.h"
#include "controls/grid/mapcustgridcfg.h"

#include <array>
#include <memory>
#include <string>

namespace qx::controls {

class CBaseCnt;
class CBmpButton;

enum GridCfgDialogId : UINT {
    IDC_CFG_TEXTCOLOR = 1001,
    IDC_CFG_BACKCOLOR = 1002,
    IDC_CFG_FORMAT = 1004,
    IDC_CFG_SUMFUNCTION = 1005,
    IDC_CFG_COLUMN = 1007,
    IDC_CFG_FACE = 215,
    IDC_CFG_SIZE = 216,
    IDC_CFG_BOLD = 217,
    IDC_CFG_SHADOW = 218,
    IDC_CFG_ITALIC = 219,
    IDC_CFG_UNDERLINE = 220,
    IDC_CFG_ROWHEADERS = 223,
    IDC_CFG_HORLINES = 224,
    IDC_CFG_VERLINES = 225,
    IDC_CFG_MULTISEL = 226,
    IDC_CFG_COLUMNLIST = 18012,
    IDC_CFG_DEFAULTS = 18016,
    IDC_CFG_CAPTION = 18019,
    IDC_CFG_FROZEN = 18020,
    IDC_CFG_FROZENSPIN = 18021,
    IDC_CFG_PREVIEW = 18024,
    IDC_CFG_ALIGNLEFT = 18042,
    IDC_CFG_ALIGNCENTER = 18043,
    IDC_CFG_ALIGNRIGHT = 18044,
    IDC_CFG_SECTION = 18052,
    IDC_CFG_AUTOFIT = 18064,
    IDC_CFG_FROZENLABEL = 18065,
    IDC_CFG_BAND = 18068,
};

// Which column controls apply to a column of the cell kind in the section: the format only for
// amounts, dates and check marks; the sum function only for amounts when the list has a sum row;
// no font for the data and sums of an image column, and no text colour for its data.
struct ColumnControlStates {
    bool format = false;
    bool summary = false;
    bool font = false;
    bool textColour = false;
    bool operator==(const ColumnControlStates&) const = default;
};
QV_EXPORT ColumnControlStates ColumnControlsEnabled(std::int32_t cellType, int section, bool summaryGrid);

class QV_EXPORT CGridCfgDlg : public CFlgDialog {
public:
    CGridCfgDlg(CBaseCnt* container, QWidget* parent);
    ~CGridCfgDlg() override;

    // Moves one column's settings of one section between the record and the controls.
    virtual void ExchangeColumn(CVelColInfoCustImpl* column, bool saving, int section);

    CCustGrid& Preview() { return *m_pGrid; }
    int CurrentColumn() const { return m_nCurCol; }
    int CurrentSection() const { return m_nCurSection; }

    // Read by the container after OK.
    CMapCustGridCfg m_Cfg;
    bool m_bDefaultsRestored = false;

    // The handlers, also for tests.
    void ApplyColumnChanges();
    void RefreshPreview();
    void ShowColumnList();
    void RestoreDefaults();

protected:
    bool onInitDialog() override;
    void onDestroy() override;
    void OnLoadData(CFlgDataExchange& dx) override;
    void OnSaveData(CFlgDataExchange& dx) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FillLists();
    void FillFormatCombo(std::int32_t cellType);
    void FillColumnCombo();
    void ShowSection(int section);
    void ShowCurrentColumn();
    void OnPreviewCell(int section, int row, int column);
    void OnCaptionChanged();
    void OnAutofit();
    void UpdateBackColourPicker();
    void UpdateButtonLooks();
    CVelColInfoCustImpl* CurrentRecord();

    CBaseCnt* m_pCnt;
    CCustGrid* m_pGrid = nullptr;
    bool m_bInitializing = true;
    bool m_bLoadingColumn = false;
    bool m_bLoadingList = false;
    int m_nCurRow = -1;
    int m_nCurCol = -1;
    int m_nCurSection = -1;
    std::array<std::unique_ptr<CBmpButton>, 6> m_buttons;
};

} // namespace qx::controls
