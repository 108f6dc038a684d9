/*
 * Builds a panel of two links and hands the user's choice to CQuillonApp, which holds the period;
 * the panel keeps no copy of it. Each list entry carries its number as item data, and a choice
 * comes back as that number in a notification. The constructor ties the links to their handlers,
 * onInitDialog fills the lists, and SelectPeriod then shows the application's current values,
 * rebuilding the year list when the year is missing from it.
 */
#include "frame/app/instancedlg.h"

#include "controls/cells/datedialogs.h"
#include "controls/core/calendarutils.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/views/combohyperlink.h"
#include "frame/app/quillonapp.h"
#include "platform/com/oledatetime.h"
#include "platform/ui/command.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

#include <QtCore/QDate>

namespace quillon {

namespace {

constexpr int kYearsAround = 4;
constexpr int kMonths = 12;

qx::ui::DialogTemplate periodTemplate()
{
    constexpr DWORD link = WS_CHILD | WS_VISIBLE | WS_TABSTOP | qx::controls::HLS_MENUTEXT;
    return qx::ui::DialogTemplate{
        "",
        {230, 16},
        WS_CHILD | WS_VISIBLE,
        8,
        {
            // "(inny)" may be chosen again after a cancelled date.
            {"vel_combohyperlink", "Rok", CInstanceDlg::kYear, {4, 4, 60, 9}, link | qx::controls::HLS_RESELECT},
            {"vel_combohyperlink", "Miesiąc", CInstanceDlg::kMonth, {70, 4, 110, 9}, link},
        }};
}

// Item data is set only when the list gave an index; a negative answer means nothing was added.
void addEntry(QWidget* link, const std::string& text, long data)
{
    const LRESULT index = qx::ui::sendMessage(link, qx::controls::LB_ADDSTRING, 0, qx::ui::toLParam(text.c_str()));
    if (index >= 0) qx::ui::sendMessage(link, qx::controls::LB_SETITEMDATA, WPARAM(index), LPARAM(data));
}

// Chooses the entry holding `data`; false when none does.
bool selectEntry(QWidget* link, long data)
{
    const LRESULT count = qx::ui::sendMessage(link, LB_GETCOUNT, 0, 0);
    // A zero or negative count gives false. Narrowing to 32 signed bits lets a stored -1 match
    // even if it is read back as 4294967295.
    for (LRESULT i = 0; i < count; ++i)
        if (static_cast<long>(static_cast<std::int32_t>(
                qx::ui::sendMessage(link, qx::controls::LB_GETITEMDATA, WPARAM(i), 0))) == data) {
            qx::ui::sendMessage(link, qx::controls::LB_SETCURSEL, WPARAM(i), 0);
            return true;
        }
    return false;
}

} // namespace

CInstanceDlg::CInstanceDlg(CQuillonApp& app) : CFlgDialog(kTemplate, nullptr), m_app(app)
{
    // The text key spells kTemplate, so the two must change together.
    qx::controls::RegisterDialogTemplate("#158", periodTemplate());
    // Makes the handler for one link. Its cast relies on HLN_COMMAND being the only code it is
    // registered for below.
    const auto chosen = [this](UINT id) {
        return [this, id](qx::ui::CommandMessage& m) {
            const auto* choice = reinterpret_cast<const qx::controls::NMCHLSELECT*>(m.notify);
            const long data = static_cast<std::int32_t>(choice->dwItemData);
            if (id == kYear) OnYearChosen(data);
            else OnMonthChosen(data);
            if (m.notifyResult) *m.notifyResult = 0;
            return true;
        };
    };
    const int code = qx::ui::notifyCommandCode(qx::controls::HLN_COMMAND);
    addHandler(kYear, kYear, code, chosen(kYear));
    addHandler(kMonth, kMonth, code, chosen(kMonth));
}

QWidget* CInstanceDlg::Link(UINT id) const
{
    return qx::ui::dialogItem(const_cast<CInstanceDlg*>(this), static_cast<int>(id));
}

bool CInstanceDlg::onInitDialog()
{
    const bool result = CFlgDialog::onInitDialog();
    FillYears(QDate::currentDate().isValid() ? QDate::currentDate().year() : -1);
    if (QWidget* months = Link(kMonth)) {
        qx::ui::sendMessage(months, qx::controls::LB_RESETCONTENT, 0, 0);
        // Names are looked up from zero, but the item data counts from one: May is fetched as 4
        // and stored as 5.
        for (int month = 1; month <= kMonths; ++month)
            addEntry(months, qx::controls::CCalendarUtils::GetPolishMonthName(month - 1), month);
        qx::ui::sendMessage(months, qx::controls::CHLM_SETVISIBLEITEMS, kMonths, 0);
    }
    // Follows the filling, because a month can be selected only once its entry exists.
    SelectPeriod(m_app.GetRok(), m_app.GetMiesiac());
    return result;
}

void CInstanceDlg::FillYears(long year)
{
    QWidget* years = Link(kYear);
    if (!years) return;
    qx::ui::sendMessage(years, qx::controls::LB_RESETCONTENT, 0, 0);
    for (long y = year - kYearsAround; y <= year + kYearsAround; ++y) addEntry(years, std::to_string(y), y);
    addEntry(years, "(inny)", kOtherYear);
}

void CInstanceDlg::SelectPeriod(long year, long month)
{
    // With 2020 to 2028 listed, 2024 is selected at once; 2010 is not found, so the list becomes
    // 2006 to 2014 and the second search finds it.
    if (QWidget* years = Link(kYear); years && !selectEntry(years, year)) {
        FillYears(year);
        selectEntry(years, year);
    }
    // A month outside 1 to 12 matches no entry and leaves the selection alone.
    if (QWidget* months = Link(kMonth)) selectEntry(months, month);
}

void CInstanceDlg::OnMonthChosen(long month)
{
    m_app.SetMiesiac(month);
}

void CInstanceDlg::OnYearChosen(long year)
{
    if (year != kOtherYear) {
        m_app.SetRok(year);
        return;
    }
    qx::controls::CDowolnaDataDlg dialog;
    dialog.m_date = qx::com::OleDateTime(static_cast<int>(m_app.GetRok()), static_cast<int>(m_app.GetMiesiac()), 1);
    if (dialog.DoModal() != IDOK) return;
    const bool valid = dialog.m_date.isValid();
    const long chosenYear = valid ? dialog.m_date.year() : -1;
    const long chosenMonth = valid ? dialog.m_date.month() : -1;
    // The links are brought up to date along with the application. Picking 17 March 2010 selects
    // month 3, sets it, shows 2010 and sets that year last; the day is dropped.
    if (QWidget* months = Link(kMonth)) selectEntry(months, chosenMonth);
    m_app.SetMiesiac(chosenMonth);
    SelectPeriod(chosenYear, chosenMonth);
    m_app.SetRok(chosenYear);
}

} // namespace quillon
