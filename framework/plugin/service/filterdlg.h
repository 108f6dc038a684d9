#pragma once
// The filter band above a view's list: a child dialog whose controls stand in rows laid out by
// their text widths, whose settings become the list's condition (GetWhere), and whose window text
// is a one-line description of those settings, which the list shows as its subtitle.

#include "controls/dialogs/flgdialog.h"

namespace qx::flg {

class CFlgFilterDlg : public qx::controls::CFlgDialog {
public:
    CFlgFilterDlg(UINT templateId, QWidget* parent);

    // The condition of the current settings; empty: no filter.
    virtual std::string GetWhere() { return {}; }
    // The band's height in the parent's layout.
    virtual int GetFilterHeight(const QRect&) { return m_nInitHeight; }

    // The child's rectangle to the bottom-right of the dialog, for a row's layout.
    QRect GetLayoutRect(QWidget* child) const;
    // Lays the row out again from the control on, each control as wide as its text: after its
    // text changed.
    void LayOutLine(QWidget* control);
    // The texts of the controls, each up to its first line feed, joined without a separator.
    std::string Description() const;

    int m_nInitWidth = 0;
    int m_nInitHeight = 0;
    // The entry of the library's colour table behind the dialog and its controls.
    int m_nBkColor = 0;
    int m_nLineGap = 2;

protected:
    bool onInitDialog() override;
    bool onCmdMsg(qx::ui::CommandMessage& message) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace qx::flg
