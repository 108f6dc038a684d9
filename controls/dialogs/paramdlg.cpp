/*
 * Lets the user pick an operator and the value or values that go with it for one parameter, in a
 * date, an amount and a text variant. The base class takes the values out of the caller's
 * ZEST_PARAMS2 into members before the controls are filled, and writes them back after a save that
 * left no errors. The derived classes turn the stored variants into members, move these to and
 * from the controls, show the fields the chosen operator needs and compose a readable Polish text
 * of the choice. The ZEST_PARAMS2 is held by pointer, so it must outlive the dialog; a null one is
 * tolerated and leaves nothing to load or save.
 */
#include "controls/dialogs/paramdlg.h"

#include "controls/core/calendarutils.h"
#include "controls/core/dateonly.h"
#include "controls/core/inflection.h"
#include "controls/core/sqlliterals.h"
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/ddx_internal.h"
#include "controls/dialogs/fill.h"
#include "controls/dialogs/listcontrol.h"
#include "controls/dialogs/paramtemplates.h"
#include "platform/base/format.h"
#include "platform/ui/updown.h"
#include "platform/ui/window.h"

#include <cstdlib>

namespace qx::controls {

namespace {

// The years the year list offers and the month and year operators accept.
constexpr int kFirstParamYear = 2000;
constexpr int kLastParamYear = 2020;

std::int32_t operatorOf(const com::Variant& value, std::int32_t fallback)
{
    // An operator counts when it is stored as VT_I4; a parameter that was not filled yet, or holds
    // another type, gives the caller's fallback.
    return value.vt() == VT_I4 ? value.get<VT_I4>() : fallback;
}

// A row's values are taken as dates and amounts whatever their types, as their date or currency
// field holds them: an empty or null value holds zero (30.12.1899, 0,00). A value of another type
// holds no date or amount there at all: it counts by what it converts to, zero when it converts to
// none.
template <VARTYPE type>
com::Variant fieldOf(const com::Variant& value)
{
    if (value.vt() == type)
        return value;
    com::Variant converted;
    if (value.vt() != VT_EMPTY && value.vt() != VT_NULL && SUCCEEDED(com::changeType(converted, value, type)))
        return converted;
    // Zero is converted to the wanted type instead of returning an empty variant, because the
    // callers read the result with get<type>() straight away.
    com::changeType(converted, com::Variant(std::int32_t{0}), type);
    return converted;
}

com::OleDateTime paramDateOf(const com::Variant& value)
{
    return com::OleDateTime(fieldOf<VT_DATE>(value).get<VT_DATE>());
}

com::Currency amountOf(const com::Variant& value)
{
    return fieldOf<VT_CY>(value).get<VT_CY>();
}

// Tests for bits shared with OP_RANGE, so codes other than OP_RANGE itself can count as ranges and
// get the check of both ends. OP_ANY is ruled out first, whatever bits it has.
bool isRange(std::int32_t op)
{
    return op != OP_ANY && (op & OP_RANGE);
}

void showControls(QWidget* dialog, std::initializer_list<int> ids, bool visible)
{
    // An id the dialog's template lacks is skipped.
    for (const int id : ids)
        if (QWidget* control = qx::ui::dialogItem(dialog, id))
            control->setVisible(visible);
}

} // namespace

// ---- the base

CParamDlg_Base::CParamDlg_Base(ZEST_PARAMS2* param, UINT templateId, QWidget* parent)
    : CFlgDialog(templateId, parent), m_pParam(param)
{
    RegisterParamTemplates();
    SetColorWindowBkgnd(IDC_PARAM_BAND);
    m_strHelpTopic = "Parametry_zestawien";
}

CParamDlg_Base::CParamDlg_Base(ZEST_PARAMS2* param, const char* templateName, QWidget* parent)
    : CFlgDialog(templateName, parent), m_pParam(param)
{
    RegisterParamTemplates();
    SetColorWindowBkgnd(IDC_PARAM_BAND);
    m_strHelpTopic = "Parametry_zestawien";
}

// The title is the parameter's own dialog title or, when that is empty, its caption in quotes: the
// caption Data gives "Parametr 'Data'". Without a parameter the quotes stay empty.
bool CParamDlg_Base::onInitDialog()
{
    const bool result = CFlgDialog::onInitDialog();
    const std::string title =
        m_pParam && !m_pParam->m_strDlgTitle.empty()
            ? m_pParam->m_strDlgTitle
            : "Parametr '" + (m_pParam ? m_pParam->m_strCaption : std::string()) + "'";
    setWindowTitle(QString::fromStdString(title));
    return result;
}

// The parameter's values must reach the members before the base class loads the dialog, since
// OnLoadData fills the controls from those members. With no parameter the members keep what they
// held.
void CParamDlg_Base::LoadData()
{
    if (m_pParam)
        LoadParamData(m_pParam->m_strValueText, m_pParam->m_vValue1, m_pParam->m_vValue2, m_pParam->m_vValue3,
                      m_pParam->m_bNoValue);
    CFlgDialog::LoadData();
}

void CParamDlg_Base::SaveData()
{
    CFlgDialog::SaveData();
    // The base class has to read and check the controls first. When it leaves errors the parameter
    // is not touched, so the caller keeps the previous values.
    if (!HasErrors() && m_pParam)
        SaveParamData(m_pParam->m_strValueText, m_pParam->m_vValue1, m_pParam->m_vValue2, m_pParam->m_vValue3,
                      m_pParam->m_bNoValue);
}

// Fills the operator list with the entries the parameter's options allow. The member pointer
// chooses which wording is used, for dates, amounts or texts; an operator whose wording is null
// there is left out even when its option bit is set. Without a parameter the options are 0 and the
// list gets no entries.
void CParamDlg_Base::AddOperatorEntries(const char* ZestOperatorWord::*word)
{
    QWidget* list = item(IDC_PARAM_OPERATOR);
    const std::int32_t options = m_pParam ? m_pParam->m_nOptions : 0;
    // The sign bit of the options is what permits "any value"; its entry goes in before the
    // others.
    if (options < 0)
        CB_Add(list, ZestAnyWord(options), static_cast<std::uint32_t>(OP_ANY));
    for (const ZestOperatorWord& entry : ZestOperatorWords())
        if (entry.*word && (options & entry.optionBit))
            CB_Add(list, entry.*word, static_cast<std::uint32_t>(entry.code));
}

std::string CParamDlg_Base::SelectedOperatorText()
{
    const ListControl list = ListControl::combo(item(IDC_PARAM_OPERATOR));
    return list.text(list.currentIndex());
}

void CParamDlg_Base::SelectOperator(CFlgDataExchange& dx, std::int32_t op)
{
    // With a single operator on offer there is nothing to choose, so it is selected by position
    // even if the stored code is a different one, such as OP_ANY from a parameter not filled yet.
    if (ListControl::combo(item(IDC_PARAM_OPERATOR)).count() == 1)
        DLX_CBIndex(dx, IDC_PARAM_OPERATOR, 0);
    else
        DLX_CBIdent(dx, IDC_PARAM_OPERATOR, op);
}

// ---- dates

CParamDlg_Date::CParamDlg_Date(ZEST_PARAMS2* param, int operatorText, QWidget* parent)
    : CParamDlg_Base(param, "IDD_PARAM_DATE", parent)
{
    m_bOperatorText = operatorText;
    onControl(IDC_PARAM_OPERATOR, CBN_SELCHANGE, [this] { OnOpChanged(); });
}

void CParamDlg_Date::OnOpChanged()
{
    EnableControls();
}

com::OleDateTime CParamDlg_Date::Today()
{
    return RetDateOnly(com::OleDateTime::now());
}

void CParamDlg_Date::SubclassControls()
{
    // The entries have to be in the list before OnLoadData runs, because SelectOperator counts
    // them and looks the stored code up among them.
    AddOperatorEntries(&ZestOperatorWord::dateWord);
}

// Dates keep their ends in the first two values and the operator in the third; a missing operator
// is read as OP_ANY.
void CParamDlg_Date::LoadParamData(const std::string&, const com::Variant& value1, const com::Variant& value2,
                                   const com::Variant& value3, const int&)
{
    m_dtFrom = paramDateOf(value1);
    m_dtTo = paramDateOf(value2);
    m_nOp = operatorOf(value3, OP_ANY);
}

void CParamDlg_Date::OnLoadData(CFlgDataExchange& dx)
{
    // The lists are emptied first so that loading the dialog again doesn't add the years and
    // months twice.
    CB_ResetContent(dx, IDC_PARAM_YEAR);
    for (int year = kFirstParamYear; year <= kLastParamYear; ++year)
        CB_Add(dx, IDC_PARAM_YEAR, std::to_string(year).c_str(), static_cast<std::uint32_t>(year));
    CB_ResetContent(dx, IDC_PARAM_MONTH);
    for (int month = 1; month <= 12; ++month)
        CB_Add(dx, IDC_PARAM_MONTH, NazwaMiesiaca(month, 21).c_str(), static_cast<std::uint32_t>(month));
    // The spin ranges match the limits OnSaveData accepts for typed numbers: 1 to 9999 days and 1
    // to 120 months.
    qx::ui::sendMessage(item(IDC_PARAM_DAYS_SPIN), qx::ui::UDM_SETRANGE32, 1, 9999);
    qx::ui::sendMessage(item(IDC_PARAM_MONTHS_SPIN), qx::ui::UDM_SETRANGE32, 1, 120);
    SelectOperator(dx, m_nOp);
    DLX_Text(dx, IDC_PARAM_VALUE1, m_dtFrom);
    DLX_Text(dx, IDC_PARAM_VALUE2, m_dtTo);
    // An invalid date gives -1, which is the code of no month or year entry.
    DLX_CBIdent(dx, IDC_PARAM_MONTH, m_dtFrom.isValid() ? m_dtFrom.month() : -1);
    DLX_CBIdent(dx, IDC_PARAM_YEAR, m_dtFrom.isValid() ? m_dtFrom.year() : -1);
    if (m_dtFrom.isValid() && m_dtTo.isValid()) {
        // Both ends count, hence the 1 added: from the 4th to the 10th the difference is 6, shown
        // as 7 days. This undoes the subtraction in OnSaveData, so a saved number of days comes
        // back unchanged. Two empty values are the same date and show 1.
        DLX_Text(dx, IDC_PARAM_DAYS, VelDateDiff(VEL_DATE_DIFF_DAYS, m_dtFrom.value(), m_dtTo.value()) + 1);
        DLX_Text(dx, IDC_PARAM_MONTHS, VelDateDiff(VEL_DATE_DIFF_MONTHS, m_dtFrom.value(), m_dtTo.value()) + 1);
    }
    EnableControls();
}

// Shows the fields the selected operator needs and hides the rest. It reads the operator from the
// list, not from m_nOp, which still holds the loaded code while the user changes the selection.
void CParamDlg_Date::EnableControls()
{
    const ListControl list = ListControl::combo(item(IDC_PARAM_OPERATOR));
    const std::int32_t op = list.currentIndex() < 0 ? OP_ANY : static_cast<std::int32_t>(list.itemData(list.currentIndex()));
    // Operators sharing bits with OP_RANGE are not single dates, and OP_TODAY needs no input.
    // OP_RANGE itself also uses the first date field, so the next line adds it back.
    const bool oneDate = op != OP_ANY && !(op & OP_RANGE) && op != OP_TODAY;
    showControls(this, {IDC_PARAM_VALUE1}, oneDate || op == OP_RANGE);
    showControls(this, {IDC_PARAM_VALUE2, IDC_PARAM_TO}, op == OP_RANGE);
    showControls(this, {IDC_PARAM_MONTH}, op == OP_MONTH);
    showControls(this, {IDC_PARAM_YEAR}, op == OP_MONTH || op == OP_YEAR);
    showControls(this, {IDC_PARAM_DAYS, IDC_PARAM_DAYS_SPIN, IDC_PARAM_DAYS_LABEL}, op == OP_LAST_DAYS);
    showControls(this, {IDC_PARAM_MONTHS, IDC_PARAM_MONTHS_SPIN, IDC_PARAM_MONTHS_LABEL}, op == OP_LAST_MONTHS);
}

// Reads the operator and the typed dates, then replaces the dates for operators that imply their
// own period. That period is worked out at the moment of saving and stored as plain dates. The
// validity checks at the end run on the resulting dates, whichever way they came about.
void CParamDlg_Date::OnSaveData(CFlgDataExchange& dx)
{
    DSX_CBIdent(dx, IDC_PARAM_OPERATOR, m_nOp);
    DSX_Text(dx, IDC_PARAM_VALUE1, m_dtFrom);
    DSX_Text(dx, IDC_PARAM_VALUE2, m_dtTo);
    const com::OleDateTime today = Today();
    // The last day differs by month: 2019 and 4 give 30.04.2019.
    const auto lastOfMonth = [](int year, int month) {
        return com::OleDateTime(year, month, CCalendarUtils::GetLastDayOfMonth(year, month));
    };
    switch (m_nOp) {
    case OP_THIS_WEEK:
        m_dtFrom = GetDateOnly(DATE_WEEK_START, today);
        m_dtTo = GetDateOnly(DATE_WEEK_END, today);
        break;
    case OP_THIS_MONTH:
        m_dtFrom = GetDateOnly(DATE_MONTH_START, today);
        m_dtTo = GetDateOnly(DATE_MONTH_END, today);
        break;
    case OP_THIS_YEAR:
        m_dtFrom = GetDateOnly(DATE_YEAR_START, today);
        m_dtTo = GetDateOnly(DATE_YEAR_END, today);
        break;
    case OP_MONTH:
    case OP_YEAR: {
        std::int32_t month = 1;
        // Zero lies outside the accepted years, so a year the list does not supply is reported
        // below.
        std::int32_t year = 0;
        if (m_nOp == OP_MONTH) {
            DSX_CBIdent(dx, IDC_PARAM_MONTH, month);
            if (month < 1 || month > 12)
                dx.AddError(IDC_PARAM_MONTH, "Wybierz miesiąc.");
        }
        DSX_CBIdent(dx, IDC_PARAM_YEAR, year);
        if (year < kFirstParamYear || year > kLastParamYear)
            dx.AddError(IDC_PARAM_YEAR, "Wybierz rok.");
        // An error, including one recorded before this case, stops here, so no date is built from
        // a month or year out of range.
        if (dx.GetCount() > 0)
            break;
        // April 2015 becomes 1.04.2015 to 30.04.2015, and the year 2015 becomes 1.01.2015 to
        // 31.12.2015.
        m_dtFrom = com::OleDateTime(year, m_nOp == OP_MONTH ? month : 1, 1);
        m_dtTo = m_nOp == OP_MONTH ? lastOfMonth(year, month) : com::OleDateTime(year, 12, 31);
        break;
    }
    case OP_LAST_DAYS: {
        const auto days = ParseWholeNumber(VelGetWindowText(item(IDC_PARAM_DAYS)), 1, 9999);
        if (!days) {
            dx.AddError(IDC_PARAM_DAYS, "Podaj liczbę dni z przedziału od 1 do 9999.");
            break;
        }
        // Today is one of the days counted: 7 days saved on the 10th start on the 4th, and 1 day
        // is today alone.
        m_dtFrom = today - com::OleDateTimeSpan(static_cast<double>(*days - 1));
        m_dtTo = today;
        break;
    }
    case OP_LAST_MONTHS: {
        const auto months = ParseWholeNumber(VelGetWindowText(item(IDC_PARAM_MONTHS)), 1, 120);
        if (!months) {
            dx.AddError(IDC_PARAM_MONTHS, "Podaj liczbę miesięcy z przedziału od 1 do 120.");
            break;
        }
        // Months are numbered from zero across years so that the subtraction can cross a year's
        // start. In March 2020, 5 months give 24240 + 3 - 5 = 24238; divided by 12 that is 2019
        // with remainder 10, so the period starts on 1.11.2019. The current month counts as one of
        // the five.
        const long long first = 12LL * today.year() + today.month() - *months;
        m_dtFrom = com::OleDateTime(static_cast<int>(first / 12), static_cast<int>(first % 12) + 1, 1);
        // The period runs to the end of the current month, not to today.
        m_dtTo = lastOfMonth(today.year(), today.month());
        break;
    }
    case OP_TODAY:
        m_dtFrom = today;
        m_dtTo = today;
        break;
    // The remaining operators, OP_RANGE among them, keep the typed dates.
    default:
        break;
    }
    if (m_nOp != OP_ANY && !m_dtFrom.isValid())
        dx.AddError(IDC_PARAM_VALUE1, "Nieprawidłowa data.");
    // The order is compared when both ends are valid, so a bad date isn't reported a second time
    // as a bad range. Equal ends are accepted as a range of one day.
    if (isRange(m_nOp)) {
        if (!m_dtTo.isValid())
            dx.AddError(IDC_PARAM_VALUE2, "Nieprawidłowa data.");
        else if (m_dtFrom.isValid() && m_dtFrom > m_dtTo)
            dx.AddError(IDC_PARAM_VALUE1, "Nieprawidłowy przedział.");
    }
}

// Composes the text shown for the choice. Operators with a period of their own return a complete
// phrase, without the operator's word even when m_bOperatorText is set; the others are put
// together from that word and the dates.
std::string CParamDlg_Date::CreateStrValue()
{
    switch (m_nOp) {
    case OP_THIS_WEEK:
        return "z bieżącego tygodnia";
    case OP_THIS_MONTH:
        return "z bieżącego miesiąca";
    case OP_THIS_YEAR:
        return "z bieżącego roku";
    case OP_TODAY:
        return "dzisiaj";
    case OP_MONTH:
        return base::format("%s %s %d", "z miesiąca", NazwaMiesiaca(m_dtFrom.month(), 21).c_str(), m_dtFrom.year());
    case OP_YEAR:
        return base::format("%s %d", "z roku", m_dtFrom.year());
    case OP_LAST_DAYS:
        // The number is worked out again from the stored ends: a difference of 6 days reads "z
        // ostatnich 7 dni".
        return base::format("z ostatnich %d dni", VelDateDiff(VEL_DATE_DIFF_DAYS, m_dtFrom.value(), m_dtTo.value()) + 1);
    case OP_LAST_MONTHS:
        return base::format("z ostatnich %d miesięcy",
                            VelDateDiff(VEL_DATE_DIFF_MONTHS, m_dtFrom.value(), m_dtTo.value()) + 1);
    default:
        break;
    }
    std::string text = m_bOperatorText ? SelectedOperatorText() + " " : std::string();
    if (m_nOp == OP_RANGE)
        text += "od ";
    // Dates are taken as the controls show them, so the text matches what the user sees.
    if (m_nOp != OP_ANY)
        text += VelGetWindowText(item(IDC_PARAM_VALUE1));
    if (m_nOp == OP_RANGE)
        text += " do " + VelGetWindowText(item(IDC_PARAM_VALUE2));
    return text;
}

void CParamDlg_Date::SaveParamData(std::string& valueText, com::Variant& value1, com::Variant& value2,
                                   com::Variant& value3, int& noValue)
{
    valueText = CreateStrValue();
    // Made explicitly as VT_DATE, the type fieldOf hands back without conversion at the next load.
    value1 = com::Variant::make<VT_DATE>(m_dtFrom.value());
    value2 = com::Variant::make<VT_DATE>(m_dtTo.value());
    value3 = com::Variant(m_nOp);
    // With OP_ANY the dates are still stored, and this flag tells that they don't count.
    noValue = m_nOp == OP_ANY;
}

// ---- amounts

CParamDlg_Currency::CParamDlg_Currency(ZEST_PARAMS2* param, int operatorText, QWidget* parent)
    : CParamDlg_Base(param, "IDD_PARAM_CURRENCY", parent)
{
    m_bOperatorText = operatorText;
    onControl(IDC_PARAM_OPERATOR, CBN_SELCHANGE, [this] { OnOpChanged(); });
}

void CParamDlg_Currency::OnOpChanged()
{
    EnableControls();
}

void CParamDlg_Currency::SubclassControls()
{
    AddOperatorEntries(&ZestOperatorWord::amountWord);
}

// Amounts use the same layout as dates: the two ends, then the operator, with OP_ANY when none is
// stored.
void CParamDlg_Currency::LoadParamData(const std::string&, const com::Variant& value1, const com::Variant& value2,
                                       const com::Variant& value3, const int&)
{
    m_cyFrom = amountOf(value1);
    m_cyTo = amountOf(value2);
    m_nOp = operatorOf(value3, OP_ANY);
}

void CParamDlg_Currency::OnLoadData(CFlgDataExchange& dx)
{
    SelectOperator(dx, m_nOp);
    DLX_Text(dx, IDC_PARAM_VALUE1, m_cyFrom);
    DLX_Text(dx, IDC_PARAM_VALUE2, m_cyTo);
    EnableControls();
    // For amounts the parameter's source text holds the number of decimals. An empty text leaves
    // the fields' own setting alone, and one that doesn't begin with a number counts as 0, as atoi
    // reads it.
    if (m_pParam && !m_pParam->m_strSource.empty()) {
        const auto decimals = static_cast<WPARAM>(std::atoi(m_pParam->m_strSource.c_str()));
        for (const int id : {IDC_PARAM_VALUE1, IDC_PARAM_VALUE2})
            qx::ui::sendMessage(item(id), WM_VEL_SETDECIMALS, decimals, qx::ui::toLParam(""));
    }
}

// The first amount is needed by every operator except OP_ANY, the second by OP_RANGE alone. No
// selection is treated as OP_ANY.
void CParamDlg_Currency::EnableControls()
{
    const ListControl list = ListControl::combo(item(IDC_PARAM_OPERATOR));
    const std::int32_t op = list.currentIndex() < 0 ? OP_ANY : static_cast<std::int32_t>(list.itemData(list.currentIndex()));
    showControls(this, {IDC_PARAM_VALUE1}, op != OP_ANY);
    showControls(this, {IDC_PARAM_VALUE2, IDC_PARAM_TO}, op == OP_RANGE);
}

void CParamDlg_Currency::OnSaveData(CFlgDataExchange& dx)
{
    DSX_CBIdent(dx, IDC_PARAM_OPERATOR, m_nOp);
    DSX_Text(dx, IDC_PARAM_VALUE1, m_cyFrom);
    DSX_Text(dx, IDC_PARAM_VALUE2, m_cyTo);
    // Without a condition the amounts don't matter, so what was typed is not checked.
    if (m_nOp == OP_ANY)
        return;
    if (!m_cyFrom.isValid())
        dx.AddError(IDC_PARAM_VALUE1, "Nieprawidłowa kwota.");
    if (m_nOp == OP_RANGE) {
        // A bad second amount is reported at its own field. Ends in the wrong order are reported
        // at the first one, and equal ends pass.
        if (!m_cyTo.isValid())
            dx.AddError(IDC_PARAM_VALUE2, "Nieprawidłowa kwota.");
        else if (m_cyFrom.isValid() && m_cyFrom > m_cyTo)
            dx.AddError(IDC_PARAM_VALUE1, "Nieprawidłowy przedział.");
    }
}

std::string CParamDlg_Currency::CreateStrValue()
{
    std::string text = m_bOperatorText ? SelectedOperatorText() + " " : std::string();
    if (m_nOp == OP_RANGE)
        text += "od ";
    // Unlike the date text, this is formatted from the saved amounts and not copied from the
    // controls.
    if (m_nOp != OP_ANY)
        text += SqlOkCurrency(m_cyFrom.cy());
    if (m_nOp == OP_RANGE)
        text += " do " + SqlOkCurrency(m_cyTo.cy());
    return text;
}

void CParamDlg_Currency::SaveParamData(std::string& valueText, com::Variant& value1, com::Variant& value2,
                                       com::Variant& value3, int& noValue)
{
    valueText = CreateStrValue();
    value1 = com::Variant(m_cyFrom);
    value2 = com::Variant(m_cyTo);
    value3 = com::Variant(m_nOp);
    noValue = m_nOp == OP_ANY;
}

// ---- texts

CParamDlg_String::CParamDlg_String(ZEST_PARAMS2* param, int operatorText, QWidget* parent)
    : CParamDlg_Base(param, "IDD_PARAM_STRING", parent)
{
    // No handler for a change of operator is set here: the text field stays the same whichever one
    // is chosen.
    m_bOperatorText = operatorText;
}

void CParamDlg_String::SubclassControls()
{
    AddOperatorEntries(&ZestOperatorWord::textWord);
}

// Texts keep the operator in the second value, not the third as dates and amounts do. A first
// value that isn't a string is taken as empty text, without conversion.
void CParamDlg_String::LoadParamData(const std::string&, const com::Variant& value1, const com::Variant& value2,
                                     const com::Variant&, const int&)
{
    m_strValue = value1.vt() == VT_BSTR ? value1.get<VT_BSTR>().str() : std::string();
    m_nOp = operatorOf(value2, -1);
}

void CParamDlg_String::OnLoadData(CFlgDataExchange& dx)
{
    SelectOperator(dx, m_nOp);
    DLX_Text(dx, IDC_PARAM_VALUE1, m_strValue);
}

// No errors are added here, so an empty text is accepted with any operator.
void CParamDlg_String::OnSaveData(CFlgDataExchange& dx)
{
    DSX_CBIdent(dx, IDC_PARAM_OPERATOR, m_nOp);
    DSX_Text(dx, IDC_PARAM_VALUE1, m_strValue);
}

void CParamDlg_String::SaveParamData(std::string& valueText, com::Variant& value1, com::Variant& value2,
                                     com::Variant& value3, int& noValue)
{
    // The result is the operator's word followed by the quoted text; with OP_ANY the quoted part
    // is left out. When m_bOperatorText is off the text begins with the blank before the quote.
    valueText = m_bOperatorText ? SelectedOperatorText() : std::string();
    if (m_nOp != OP_ANY)
        valueText += " '" + m_strValue + "'";
    value1 = com::Variant(m_strValue);
    value2 = com::Variant(m_nOp);
    // Texts have no use for the third value, so whatever the parameter held there is cleared to
    // null.
    value3 = com::Variant::null();
    noValue = m_nOp == OP_ANY;
}

} // namespace qx::controls
