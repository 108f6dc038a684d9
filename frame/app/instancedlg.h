#pragma once
// The working-period panel of the program bar: the year and the month the client services work in,
// each a link that drops its list down. Choosing one tells the application, which tells every
// service; "(inny)" asks for any date and takes its year and month.

#include "controls/dialogs/flgdialog.h"

namespace quillon {

class CQuillonApp;

class CInstanceDlg : public qx::controls::CFlgDialog {
public:
    static constexpr UINT kTemplate = 158;
    static constexpr UINT kYear = 1003;
    static constexpr UINT kMonth = 1004;
    // The item of the year list that asks for any date.
    static constexpr int kOtherYear = -1;

    explicit CInstanceDlg(CQuillonApp& app);

    // Selects the year (refilling the list around it when it is missing) and the month.
    void SelectPeriod(long year, long month);
    // The nine years around `year`, then "(inny)".
    void FillYears(long year);

protected:
    bool onInitDialog() override;

private:
    QWidget* Link(UINT id) const;
    // "(inny)" asks for any date and takes its year and month; Cancel leaves the period as it was.
    void OnYearChosen(long year);
    void OnMonthChosen(long month);

    CQuillonApp& m_app;
};

} // namespace quillon
