/*
 * Asks the user for one value of a custom field: a date, an amount, a text or a whole number. The
 * shared base registers the templates, captions the label and widens the dialog when the label is
 * long, while each derived dialog picks its template and control ids and moves the value between
 * the edit and m_vValue. Loading fills the edit only if the variant already holds the dialog's own
 * type, so a variant of another type is not converted. Saving writes that same type back, which
 * lets a saved value be loaded again.
 */
#include "controls/dialogs/polewlasne.h"

#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dialogtemplates.h"
#include "platform/ui/window.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <mutex>

namespace qx::controls {

namespace {

// The same id in all four templates, so the base constructor can colour the band without knowing
// which kind of field it serves.
constexpr UINT IDC_PW_BAND = 3020;

// What differs between the templates; everything else about them is shared in
// registerOwnFieldTemplates.
struct Kind {
    const char* name;
    int labelId;
    int editId;
    const char* editClass;
    int editWidth;
};

// The names and ids must agree with those the constructors below pass to CPoleWlasneDlg, since the
// controls are looked up by these ids. The edits start at x 70, so the widest, 123, ends at 193 of
// the dialog's 200 units.
constexpr Kind ownFieldKinds[] = {
    {"IDD_PW_DATA", 3052, 3021, "vel_dateedit", 60},
    {"IDD_PW_KWOTA", 3053, 16648, "Vel_curredit", 80},
    {"IDD_PW_TEKST", 3054, 3055, "Edit", 123},
    {"IDD_PW_LICZBA", 3056, 3049, "Vel_curredit", 80},
};

// Called by each dialog's constructor, but the once flag lets only the first call do the work.
void registerOwnFieldTemplates()
{
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr DWORD child = WS_CHILD | WS_VISIBLE;
        for (const Kind& kind : ownFieldKinds)
            RegisterDialogTemplate(
                kind.name, qx::ui::DialogTemplate{"Pole własne",
                                                  {200, 60},
                                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                                  8,
                                                  {{"Static", "", static_cast<int>(IDC_PW_BAND), {0, 0, 200, 34}, child},
                                                   {"Static", "", kind.labelId, {7, 9, 60, 8}, child},
                                                   {kind.editClass, "", kind.editId, {70, 7, kind.editWidth, 12},
                                                    child | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
                                                   {"Button", "OK", IDOK, {90, 40, 50, 14}, child | WS_TABSTOP | BS_DEFPUSHBUTTON},
                                                   {"Button", "Anuluj", IDCANCEL, {144, 40, 50, 14}, child | WS_TABSTOP}}});
    });
}

} // namespace

// A label "Kolor" is stored as "&Kolor:", which makes K its mnemonic; a null label counts as empty
// and gives "&:". The base constructor receives only the template's name, and the templates are
// registered after it, in the body.
CPoleWlasneDlg::CPoleWlasneDlg(const char* templateName, UINT labelId, UINT editId, const char* label, QWidget* parent)
    : CFlgDialog(templateName, parent), m_nLabelID(labelId), m_nEditID(editId),
      m_strLabel("&" + std::string(label ? label : "") + ":")
{
    registerOwnFieldTemplates();
    SetColorWindowBkgnd(IDC_PW_BAND);
}

// The base goes first because the label and the edit are looked up here afterwards; its result is
// returned unchanged.
bool CPoleWlasneDlg::onInitDialog()
{
    const bool result = CFlgDialog::onInitDialog();
    if (QWidget* label = item(static_cast<int>(m_nLabelID))) {
        // The label's first letter leads to the input. Too long a label widens the dialog by the
        // overflow of its text, measured with its mnemonic sign, and the flexible layout widens the
        // label and moves the controls on its right.
        if (auto* text = qobject_cast<QLabel*>(label)) {
            // The width is measured below as a single line, so wrapping has to be off. The buddy
            // is the control Qt focuses when the label's mnemonic is pressed.
            text->setWordWrap(false);
            text->setBuddy(item(static_cast<int>(m_nEditID)));
        }
        // For a text 90 pixels wide in a label of 75, the overflow is 15 and the dialog becomes 15
        // wider. Zero or less means the text fits and the size stays. The measure takes
        // m_strLabel, so it does not matter that the label gets its text only later.
        const int overflow = QFontMetrics(label->font()).horizontalAdvance(QString::fromStdString(m_strLabel)) -
                             label->contentsRect().width();
        if (overflow > 0)
            setFixedSize(width() + overflow, height());
        qx::ui::setWindowText(label, m_strLabel);
    }
    // Without a title of its own the dialog keeps the template's "Pole własne".
    if (!m_strTitle.empty())
        setWindowTitle(QString::fromStdString(m_strTitle));
    return result;
}

// Extra width goes to the label alone: the edit keeps its size and moves right by the same amount,
// as do the buttons. This is what makes room for the text when onInitDialog widens the dialog.
void CPoleWlasneDlg::AddFlexConstraints()
{
    m_FlexPlugin->AddFlexConstraint(m_nLabelID, FLX_EXPANDRIGHT, FLX_VERTICALLYFIXED);
    m_FlexPlugin->AddFlexConstraint(m_nEditID, FLX_SHIFTRIGHT, FLX_VERTICALLYFIXED);
    for (const UINT id : {static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL)})
        m_FlexPlugin->AddFlexConstraint(id, FLX_SHIFTRIGHT, FLX_SHIFTDOWN);
}

// ---- date

CPoleWlasneDataDlg::CPoleWlasneDataDlg(const char* label, QWidget* parent)
    : CPoleWlasneDlg("IDD_PW_DATA", 3052, 3021, label, parent)
{
}

// A variant of any other type, such as an empty one, puts nothing into the field.
void CPoleWlasneDataDlg::OnLoadData(CFlgDataExchange& dx)
{
    if (m_vValue.vt() == VT_DATE)
        DLX_Text(dx, static_cast<int>(m_nEditID), com::OleDateTime(m_vValue.get<VT_DATE>()));
}

void CPoleWlasneDataDlg::OnSaveData(CFlgDataExchange& dx)
{
    DSX_Text(dx, static_cast<int>(m_nEditID), m_vValue, VT_DATE);
}

// ---- amount

CPoleWlasneKwotaDlg::CPoleWlasneKwotaDlg(const char* label, int decimals, QWidget* parent)
    : CPoleWlasneDlg("IDD_PW_KWOTA", 3053, 16648, label, parent), m_nDecimals(decimals)
{
}

void CPoleWlasneKwotaDlg::OnLoadData(CFlgDataExchange& dx)
{
    // The number of decimals is set before any amount is put in, and also when there is none, so
    // that it applies to what the user types.
    qx::ui::sendMessage(item(static_cast<int>(m_nEditID)), WM_VEL_SETDECIMALS, static_cast<WPARAM>(m_nDecimals),
                        qx::ui::toLParam(""));
    if (m_vValue.vt() == VT_CY)
        DLX_Text(dx, static_cast<int>(m_nEditID), m_vValue.get<VT_CY>());
}

void CPoleWlasneKwotaDlg::OnSaveData(CFlgDataExchange& dx)
{
    DSX_Text(dx, static_cast<int>(m_nEditID), m_vValue, VT_CY);
}

// ---- text

CPoleWlasneTekstDlg::CPoleWlasneTekstDlg(const char* label, int maxLength, QWidget* parent)
    : CPoleWlasneDlg("IDD_PW_TEKST", 3054, 3055, label, parent), m_nMaxLength(maxLength)
{
}

void CPoleWlasneTekstDlg::OnLoadData(CFlgDataExchange& dx)
{
    // The caller's limit counts only up to 255: 40 stays 40, while 300 becomes 255. It is set even
    // when there is no text to load.
    DLV_MaxChars(dx, static_cast<int>(m_nEditID), std::min(m_nMaxLength, 255));
    if (m_vValue.vt() == VT_BSTR)
        DLX_Text(dx, static_cast<int>(m_nEditID), m_vValue.get<VT_BSTR>().str());
}

void CPoleWlasneTekstDlg::OnSaveData(CFlgDataExchange& dx)
{
    DSX_Text(dx, static_cast<int>(m_nEditID), m_vValue, VT_BSTR);
}

// ---- whole number

CPoleWlasneLiczbaDlg::CPoleWlasneLiczbaDlg(const char* label, QWidget* parent)
    : CPoleWlasneDlg("IDD_PW_LICZBA", 3056, 3049, label, parent)
{
}

void CPoleWlasneLiczbaDlg::OnLoadData(CFlgDataExchange& dx)
{
    // The field is an amount edit, so it is set to zero decimals to take whole numbers. Only VT_I4
    // is loaded, the type OnSaveData stores.
    qx::ui::sendMessage(item(static_cast<int>(m_nEditID)), WM_VEL_SETDECIMALS, 0, qx::ui::toLParam(""));
    if (m_vValue.vt() == VT_I4)
        DLX_Text(dx, static_cast<int>(m_nEditID), static_cast<long>(m_vValue.get<VT_I4>()));
}

// The number is read as an amount and then narrowed to 32 bits: -12,7 is -127000 ten-thousandths
// and is stored as -12. Each early return leaves m_vValue as it was.
void CPoleWlasneLiczbaDlg::OnSaveData(CFlgDataExchange& dx)
{
    com::Currency amount;
    // A count that differs after DSX_Text shows that the exchange has already recorded something
    // for this field, so the range check is skipped and no second message is added.
    const int before = dx.GetCount();
    DSX_Text(dx, static_cast<int>(m_nEditID), amount);
    if (dx.GetCount() != before || !amount.isValid())
        return;
    // The amount itself must lie within the range: 2147483647,5 is beyond it, though its whole part
    // is not.
    const std::int64_t scaled = amount.tenThousandths();
    // The limits are scaled like the amount and need 64 bits: the upper one is 21474836470000, and
    // 2147483647,5 gives 21474836475000, which is above it.
    constexpr std::int64_t lowest = std::int64_t{INT32_MIN} * com::Currency::unit;
    constexpr std::int64_t highest = std::int64_t{INT32_MAX} * com::Currency::unit;
    if (scaled < lowest || scaled > highest) {
        _VelFailMinMaxWithFormat(dx, static_cast<int>(m_nEditID), INT32_MIN, INT32_MAX, "%ld",
                                 "Proszę wprowadzić liczbę całkowitą z przedziału %s i %s.");
        return;
    }
    // The whole part, cut towards zero.
    m_vValue = com::Variant(static_cast<std::int32_t>(scaled / com::Currency::unit));
}

} // namespace qx::controls
