/*
 * Implements three modal dialogs that ask for a date, a month or a period and exchange the answer
 * through public members. Each constructor makes sure the shared templates are registered, and
 * callers may then change the defaults. OnLoadData prepares the controls before it writes values
 * into them, and OnSaveData reads them back, reporting bad input to the data exchange object. The
 * date and period dialogs also have a month form, chosen by m_bDayForm, which they build in
 * different ways. Date limits travel to the date edits as a range message.
 */
#include "controls/cells/datedialogs.h"

#include "controls/cells/dateprotocol.h"
#include "controls/cells/datesteps.h"
#include "controls/cells/datetokens.h"
#include "controls/core/templatestyles.h"
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/dialogs/monthfill.h"
#include "platform/ui/updown.h"
#include "platform/ui/window.h"

#include <QtWidgets/QLabel>

#include <mutex>

namespace qx::controls {

namespace {

// The templates share these ids, which lets helpers such as fillMonthControls and bindLabel serve
// more than one dialog.
constexpr UINT IDC_STRIP = 3020;
constexpr UINT IDC_DATE = 3021;
constexpr UINT IDC_DATE_TO = 3022;
constexpr UINT IDC_LABEL = 3023;
constexpr UINT IDC_LABEL_TO = 3024;
constexpr UINT IDC_MONTH = 3046;
constexpr UINT IDC_YEAR = 3047;
constexpr UINT IDC_SPIN = 3050;
// The smallest 32-bit value lies far outside 1 to 12, so it cannot be mistaken for a month. Month
// variables start with it before the combo box is read.
constexpr std::int32_t noMonth = static_cast<std::int32_t>(0x80000000);
// These two years bound the spin control, and the date dialog checks the typed year against them
// again when it saves.
constexpr long kFirstCalendarYear = 1900;
constexpr long lastYear = 2100;

// The three templates; the month controls of the date dialog are hidden until its month form.
void registerDateTemplates()
{
    // Every dialog constructor calls this function; the once flag makes the first call register
    // the templates and later ones do nothing.
    static std::once_flag once;
    std::call_once(once, [] {
        const qx::ui::DialogItem strip{"Static", "", IDC_STRIP, {0, 0, 150, 10}, kChild};
        const qx::ui::DialogItem ok{"Button", "OK", IDOK, {38, 50, 50, 14}, kTab | BS_DEFPUSHBUTTON};
        const qx::ui::DialogItem cancel{"Button", "Anuluj", IDCANCEL, {93, 50, 50, 14}, kTab};
        const DWORD combo = WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
        // The date edit and the month controls occupy the same place: the edit spans 50 to 143,
        // and the spin also ends at 135 + 8 = 143. The month controls therefore lack WS_VISIBLE
        // here, and InitDateCtrls swaps the two sets.
        RegisterDialogTemplate("IDD_DOWOLNA_DATA",
                               {"Data",
                                {150, 70},
                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                8,
                                {strip,
                                 {"Static", "&Data:", IDC_LABEL, {7, 23, 40, 8}, kChild},
                                 {"vel_dateedit", "", IDC_DATE, {50, 21, 93, 13}, kTab | WS_BORDER},
                                 {"ComboBox", "", IDC_MONTH, {50, 21, 55, 120}, combo},
                                 {"Edit", "", IDC_YEAR, {108, 21, 27, 13}, WS_CHILD | WS_TABSTOP | WS_BORDER | ES_NUMBER},
                                 {"msctls_updown32", "", IDC_SPIN, {135, 21, 8, 13}, WS_CHILD | qx::ui::UDS_ARROWKEYS},
                                 ok,
                                 cancel}});
        RegisterDialogTemplate("IDD_DOWOLNY_MIESIAC",
                               {"Dowolny miesiąc",
                                {150, 70},
                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                8,
                                {strip,
                                 {"Static", "&Miesiąc:", IDC_LABEL, {7, 23, 40, 8}, kChild},
                                 {"ComboBox", "", IDC_MONTH, {50, 21, 55, 120}, combo | WS_VISIBLE},
                                 {"Edit", "", IDC_YEAR, {108, 21, 27, 13}, kTab | WS_BORDER | ES_NUMBER},
                                 {"msctls_updown32", "", IDC_SPIN, {135, 21, 8, 13}, kChild | qx::ui::UDS_ARROWKEYS},
                                 ok,
                                 cancel}});
        RegisterDialogTemplate("IDD_DOWOLNY_OKRES",
                               {"Dowolny okres",
                                {175, 86},
                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                8,
                                {{"Static", "", IDC_STRIP, {0, 0, 175, 10}, kChild},
                                 {"Static", "Data &początkowa:", IDC_LABEL, {7, 23, 80, 8}, kChild},
                                 {"vel_dateedit", "", IDC_DATE, {90, 21, 78, 13}, kTab | WS_BORDER},
                                 {"Static", "Data &końcowa:", IDC_LABEL_TO, {7, 41, 80, 8}, kChild},
                                 {"vel_dateedit", "", IDC_DATE_TO, {90, 39, 78, 13}, kTab | WS_BORDER},
                                 {"Button", "OK", IDOK, {63, 66, 50, 14}, kTab | BS_DEFPUSHBUTTON},
                                 {"Button", "Anuluj", IDCANCEL, {118, 66, 50, 14}, kTab}}});
    });
}

// The range record of the date edits: a limit that is not a valid date is sent with its bit clear.
DTSETRANGE rangeOf(const com::OleDateTime& minimum, const com::OleDateTime& maximum)
{
    // Bit 1 marks a minimum and bit 2 a maximum. With the default null limits neither is added;
    // with just a valid maximum, bit 2 alone is added.
    DTSETRANGE range;
    if (DateToSystemTime(minimum, range.stMin))
        range.dwFlags |= 1;
    if (DateToSystemTime(maximum, range.stMax))
        range.dwFlags |= 2;
    return range;
}

void sendRange(QWidget* edit, const DTSETRANGE& range)
{
    if (edit)
        qx::ui::sendMessage(edit, WM_VEL_SETRANGE, 0, qx::ui::toLParam(&range));
}

// Must run before a month or year is loaded: the combo box needs its entries before one of them
// can be selected.
void fillMonthControls(CFlgDataExchange& dx, QWidget* dialog)
{
    qx::ui::sendMessage(qx::ui::dialogItem(dialog, IDC_SPIN), qx::ui::UDM_SETRANGE32, kFirstCalendarYear, lastYear);
    CB_Fill_Miesiac(dx, IDC_MONTH, 0);
}

// A label's "&" letter moves the focus to its field, as the template's mnemonic means.
void bindLabel(QWidget* dialog, UINT label, UINT field)
{
    // Nothing happens if the item is missing or is not a label.
    if (auto* text = qobject_cast<QLabel*>(qx::ui::dialogItem(dialog, label)))
        text->setBuddy(qx::ui::dialogItem(dialog, field));
}

void applyHelpTopic(std::string& target, const char* topic)
{
    // A null topic keeps the help topic that the dialog already has.
    if (topic)
        target = topic;
}

} // namespace

// ---- CDowolnaDataDlg

CDowolnaDataDlg::CDowolnaDataDlg(QWidget* parent, const char* helpTopic) : CFlgDialog("IDD_DOWOLNA_DATA", parent)
{
    registerDateTemplates();
    applyHelpTopic(m_strHelpTopic, helpTopic);
    SetColorWindowBkgnd(IDC_STRIP);
}

bool CDowolnaDataDlg::onInitDialog()
{
    // The caption is set before the base initialisation, so it cannot overwrite the title that
    // InitDateCtrls gives the month form.
    setWindowTitle(QString::fromStdString(m_strCaption));
    return CFlgDialog::onInitDialog();
}

void CDowolnaDataDlg::InitDateCtrls(CFlgDataExchange& dx)
{
    // The buddy has to be the control that will be visible, because a hidden one cannot take the
    // focus.
    bindLabel(this, IDC_LABEL, m_bDayForm ? IDC_DATE : IDC_MONTH);
    // The minimum and maximum apply to the day form. The month form checks the year alone, when it
    // saves.
    if (m_bDayForm) {
        sendRange(item(IDC_DATE), rangeOf(m_dateMin, m_dateMax));
        return;
    }
    setWindowTitle(QStringLiteral("Podaj miesiąc"));
    qx::ui::setWindowText(item(IDC_LABEL), "&Miesiąc:");
    item(IDC_DATE)->hide();
    for (UINT id : {IDC_MONTH, IDC_YEAR, IDC_SPIN})
        item(id)->show();
    fillMonthControls(dx, this);
    DLV_MaxChars(dx, IDC_YEAR, 4);
}

void CDowolnaDataDlg::OnLoadData(CFlgDataExchange& dx)
{
    // Controls come first, since the range and the month list must be in place before the values
    // are loaded.
    InitDateCtrls(dx);
    // The replacement is written to the member itself, so m_date holds the current date from
    // loading on, even if the user then cancels.
    if (!m_date.isValid())
        m_date = CurrentDate();
    if (m_bDayForm) {
        DLX_Text(dx, IDC_DATE, m_date);
        return;
    }
    DLX_CBIdent(dx, IDC_MONTH, static_cast<std::int32_t>(m_date.month()));
    DLX_Text(dx, IDC_YEAR, static_cast<long>(m_date.year()));
}

void CDowolnaDataDlg::OnSaveData(CFlgDataExchange& dx)
{
    if (m_bDayForm) {
        DSX_Text(dx, IDC_DATE, m_date);
        return;
    }
    // Both variables start with values that make no valid date, so a control that supplies nothing
    // cannot pass for a choice.
    std::int32_t month = noMonth;
    DSX_CBIdent(dx, IDC_MONTH, month);
    long year = 0;
    DSX_Text(dx, IDC_YEAR, year);
    // No month chosen gives a date that is not valid; the caller reads its status.
    m_date = com::OleDateTime(static_cast<int>(year), month, 1);
    // The bounds are inclusive: 1900 and 2100 pass, 1899 and 2101 are reported at the year field.
    // A year still at 0 is reported too. In month form the saved date is the first day of the
    // month, so May 2024 gives 1 May 2024.
    if (year < kFirstCalendarYear || year > lastYear)
        dx.AddError(IDC_YEAR, "Data jest nieprawidłowa.");
}

// ---- CDowolnyMiesiacDlg

CDowolnyMiesiacDlg::CDowolnyMiesiacDlg(QWidget* parent, const char* helpTopic)
    : CFlgDialog("IDD_DOWOLNY_MIESIAC", parent)
{
    registerDateTemplates();
    applyHelpTopic(m_strHelpTopic, helpTopic);
    SetColorWindowBkgnd(IDC_STRIP);
    // The dialog proposes the current month unless the caller sets other values before running it.
    const com::OleDateTime now = com::OleDateTime::now();
    m_nYear = now.year();
    m_nMonth = now.month();
}

void CDowolnyMiesiacDlg::OnLoadData(CFlgDataExchange& dx)
{
    bindLabel(this, IDC_LABEL, IDC_MONTH);
    fillMonthControls(dx, this);
    DLX_CBIdent(dx, IDC_MONTH, static_cast<std::int32_t>(m_nMonth));
    DLX_Text(dx, IDC_YEAR, static_cast<long>(m_nYear));
}

void CDowolnyMiesiacDlg::OnSaveData(CFlgDataExchange& dx)
{
    std::int32_t month = noMonth;
    DSX_CBIdent(dx, IDC_MONTH, month);
    m_nMonth = month;
    // The variable starts from the member, so if the exchange writes nothing the previous year is
    // kept.
    long year = m_nYear;
    DSX_Text(dx, IDC_YEAR, year);
    m_nYear = static_cast<int>(year);
}

// ---- CDowolnyOkresDlg

CDowolnyOkresDlg::CDowolnyOkresDlg(QWidget* parent, const char* helpTopic) : CFlgDialog("IDD_DOWOLNY_OKRES", parent)
{
    registerDateTemplates();
    applyHelpTopic(m_strHelpTopic, helpTopic);
    SetColorWindowBkgnd(IDC_STRIP);
}

void CDowolnyOkresDlg::InitDateCtrls()
{
    bindLabel(this, IDC_LABEL, IDC_DATE);
    bindLabel(this, IDC_LABEL_TO, IDC_DATE_TO);
    // Both ends of the period obey the same limits, so one record serves the two edits.
    const DTSETRANGE range = rangeOf(m_dateMin, m_dateMax);
    sendRange(item(IDC_DATE), range);
    sendRange(item(IDC_DATE_TO), range);
    if (m_bDayForm)
        return;
    qx::ui::setWindowText(item(IDC_LABEL), "Miesiąc &początkowy:");
    qx::ui::setWindowText(item(IDC_LABEL_TO), "Miesiąc &końcowy:");
    // This month form keeps its date edits and just locks the day part and shortens the format,
    // where CDowolnaDataDlg changes to a combo box and a year field.
    const VEL_DATEPARTS monthYear{DTLOCK_DAY, "mm-rrrr"};
    for (UINT id : {IDC_DATE, IDC_DATE_TO})
        qx::ui::sendMessage(item(id), WM_VEL_SETPARTS, 0, qx::ui::toLParam(&monthYear));
}

void CDowolnyOkresDlg::OnLoadData(CFlgDataExchange& dx)
{
    // The format and range are sent before the dates, so the dates are loaded into edits that are
    // already set up.
    InitDateCtrls();
    // Each end is filled in separately. With both missing the period starts and ends on the
    // current date; with one missing the caller's other date stays.
    if (!m_dateFrom.isValid())
        m_dateFrom = CurrentDate();
    if (!m_dateTo.isValid())
        m_dateTo = CurrentDate();
    DLX_Text(dx, IDC_DATE, m_dateFrom);
    DLX_Text(dx, IDC_DATE_TO, m_dateTo);
}

void CDowolnyOkresDlg::OnSaveData(CFlgDataExchange& dx)
{
    // Both members are read before they are compared. Equal dates pass, so 5 May to 5 May is a
    // period, while 6 May to 5 May is reported at the end field.
    DSX_Text(dx, IDC_DATE, m_dateFrom);
    DSX_Text(dx, IDC_DATE_TO, m_dateTo);
    // An empty edit gives a null date for the caller to read; only the order of two dates is checked.
    if (m_dateFrom.isValid() && m_dateTo.isValid() && m_dateFrom > m_dateTo)
        dx.AddError(IDC_DATE_TO, "Data końcowa musi być późniejsza niż data początkowa");
}

} // namespace qx::controls
