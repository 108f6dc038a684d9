#include "frame/app/instancedlg.h"

#include "controls/core/calendarutils.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/dialogs/fill.h"
#include "frame/app/quillonapp.h"
#include "controls/dialogs/ddx.h"
#include "platform/ui/styles.h"
#include "platform/ui/window.h"

#include <QtCore/QDate>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quillon {

namespace {

constexpr int kYearsAround = 4;

qx::ui::DialogTemplate periodTemplate()
{
    constexpr DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    return qx::ui::DialogTemplate{
        "",
        {230, 16},
        WS_CHILD | WS_VISIBLE,
        8,
        {
            {"Static", "Rok:", 0xFFFF, {4, 4, 20, 8}, WS_CHILD | WS_VISIBLE},
            {"ComboBox", "", CInstanceDlg::kYear, {26, 2, 54, 120}, child | CBS_DROPDOWNLIST},
            {"Static", "Miesiąc:", 0xFFFF, {90, 4, 34, 8}, WS_CHILD | WS_VISIBLE},
            {"ComboBox", "", CInstanceDlg::kMonth, {126, 2, 80, 150}, child | CBS_DROPDOWNLIST},
        }};
}

int selectedData(QWidget* dialog, UINT id)
{
    auto* combo = qobject_cast<QComboBox*>(qx::ui::dialogItem(dialog, static_cast<int>(id)));
    return combo && combo->currentIndex() >= 0 ? static_cast<int>(combo->currentData().toUInt()) : 0;
}

} // namespace

CInstanceDlg::CInstanceDlg(CQuillonApp& app) : CFlgDialog(kTemplate, nullptr), m_app(app)
{
    qx::controls::RegisterDialogTemplate("#158", periodTemplate());
    onControl(kYear, CBN_SELCHANGE, [this] { OnYearChosen(); });
    onControl(kMonth, CBN_SELCHANGE, [this] { OnMonthChosen(); });
}

bool CInstanceDlg::onInitDialog()
{
    const bool result = CFlgDialog::onInitDialog();
    FillYears(QDate::currentDate().isValid() ? QDate::currentDate().year() : -1);
    qx::controls::CB_ResetContent(this, kMonth);
    for (int month = 1; month <= 12; ++month)
        qx::controls::CB_Add(this, kMonth, qx::controls::CCalendarUtils::GetPolishMonthName(month - 1),
                             static_cast<std::uint32_t>(month));
    SelectPeriod(m_app.GetRok(), m_app.GetMiesiac());
    return result;
}

void CInstanceDlg::FillYears(long year)
{
    qx::controls::CB_ResetContent(this, kYear);
    for (long y = year - kYearsAround; y <= year + kYearsAround; ++y)
        qx::controls::CB_Add(this, kYear, std::to_string(y).c_str(), static_cast<std::uint32_t>(y));
    qx::controls::CB_Add(this, kYear, "(inny)", static_cast<std::uint32_t>(kOtherYear));
}

void CInstanceDlg::SelectPeriod(long year, long month)
{
    if (qx::controls::DLX_CBIdent(this, kYear, static_cast<std::int32_t>(year)) < 0) {
        FillYears(year);
        qx::controls::DLX_CBIdent(this, kYear, static_cast<std::int32_t>(year));
    }
    qx::controls::DLX_CBIdent(this, kMonth, static_cast<std::int32_t>(month));
}

void CInstanceDlg::OnMonthChosen()
{
    const int month = selectedData(this, kMonth);
    if (month > 0) m_app.SetMiesiac(month);
}

void CInstanceDlg::OnYearChosen()
{
    const int year = selectedData(this, kYear);
    if (year != kOtherYear) {
        m_app.SetRok(year);
        return;
    }
    long chosenYear = m_app.GetRok();
    long chosenMonth = m_app.GetMiesiac();
    if (!AskForDate(chosenYear, chosenMonth)) return;
    SelectPeriod(chosenYear, chosenMonth);
    m_app.SetMiesiac(chosenMonth);
    m_app.SetRok(chosenYear);
}

bool CInstanceDlg::AskForDate(long& year, long& month)
{
    QDialog dialog(window());
    dialog.setWindowTitle(QString::fromUtf8("Okres"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* date = new QDateEdit(QDate(static_cast<int>(year), static_cast<int>(month), 1), &dialog);
    date->setDisplayFormat(QStringLiteral("MM.yyyy"));
    date->setCalendarPopup(true);
    layout->addWidget(date);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("Anuluj"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return false;
    year = date->date().year();
    month = date->date().month();
    return true;
}

} // namespace quillon
