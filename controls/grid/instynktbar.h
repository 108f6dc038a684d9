#pragma once
// What the find bar and the filter bar docked above a container's grid share: the criteria (triples
// of an SQL template that selects the list's keys around one "%s" for the typed text, the caption in
// the criteria menu and the text of the criteria link), the menu behind the link, the typed texts'
// history in the profile, the band at the top of the container and the one-pixel frame.

#include "controls/core/export.h"
#include "controls/dialogs/flgdialog.h"
#include "controls/grid/basecnt.h"

#include <QtWidgets/QStyle>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;

namespace qx::controls {

enum InstynktBarId : UINT {
    IDC_BAR_SELF = 18065,
    IDC_BAR_CRITERION = 18066,
    IDC_BAR_PICTURE = 18069,
    IDC_BAR_TEXT = 16573,
    IDC_BAR_APPLY = 16574,
    IDC_BAR_CLEAR = 16575,
    IDC_FIND_SCROLL = 18075,
    IDC_FIND_COUNTER = 18076,
};

// A criterion's template with the typed text put in by `place` (which gets the value and gives the
// SQL that stands for it): "%s" in a quoted literal makes the whole literal one value (its "%%" read
// as "%", its "''" as "'"), "%s" elsewhere the text alone; "%%" outside literals is "%".
using PlaceValue = std::function<std::string(const std::string& value)>;
QV_EXPORT std::string PlaceCriterionText(const std::string& sqlTemplate, const std::string& text, const PlaceValue& place);

class QV_EXPORT CGridInstynktBar : public CFlgDialog, public CGridDockWindow {
public:
    ~CGridInstynktBar() override;

    void ClearCriteria() { m_arrCriteria.clear(); }
    bool LoadCriteria(const std::vector<std::string>& criteria);
    // The caption index of the chosen criterion (1, 4, 7, ...); a choice empties the last text.
    int SelectedCriterion() const { return m_nSelected; }
    void SelectCriterion(int caption);
    const std::string& LastText() const { return m_strLastText; }
    // The bar's button (and Enter): runs the bar on the combo box's text.
    virtual void OnFind() = 0;
    // The bar's focus goes on to the combo box.
    void OnSetFocus();
    // The bar's handlers: its button (and Enter), a text typed in the combo box, a text chosen from
    // its history, and a criterion chosen in the link's menu.
    void OnFindClicked() { OnFind(); }
    void OnSearchEditChange() { UpdateIdle(ComboText()); }
    void OnSearchSelChange();
    void OnNotifyAccording(int criterion) { SelectCriterion(criterion); }

    // CGridDockWindow
    QWidget* Window() override { return this; }
    void Attach(CBaseGrid* grid, CBaseCustGridCfg* cfg) override;
    void SetParams(const std::vector<std::string>& params) override { LoadCriteria(params); }

protected:
    CGridInstynktBar(const char* templateName, const qx::ui::DialogTemplate& barTemplate, const char* historyEntry,
                     QStyle::StandardPixmap picture);

    bool onInitDialog() override;
    // The combo box and the criteria link widen with the bar; ShiftedRight names what moves right.
    void AddFlexConstraints() override;
    virtual std::vector<UINT> ShiftedRight() const = 0;
    // The controls written in the library's small font besides the criteria link.
    virtual std::vector<UINT> SmallFontControls() const { return {IDC_BAR_CRITERION}; }
    bool preTranslateMessage(QEvent* event) override;
    void OnLoadData(CFlgDataExchange& dx) override;
    void OnSaveData(CFlgDataExchange& dx) override;
    void onDestroy() override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // The controls follow the text in the combo box (typed or chosen from the history).
    virtual void UpdateIdle(const std::string& text) = 0;

    // "key in (template)" of the chosen criterion, the text put in by `place`; empty without criteria.
    std::string KeyCondition(const std::string& text, const PlaceValue& place);
    std::string CriterionText() const;
    std::string ComboText() const;
    std::string ProfileSection() const;
    // Keeps a new text in the history and selects it in the combo box while it has the focus.
    void RememberText(const std::string& text);
    // Hides the bar and gives the container its place and the focus back.
    void LeaveBar();

    std::vector<std::string> m_arrCriteria;
    int m_nSelected = 1;
    CBaseGrid* m_pGrid = nullptr;
    CBaseCustGridCfg* m_pCfg = nullptr;
    std::string m_strLastText;

private:
    std::string m_strHistoryEntry;
    QStyle::StandardPixmap m_picture;
    std::unique_ptr<QMenu> m_menu;
};

} // namespace qx::controls
