/*
 * Shows the printer settings in a modal window and gives back the user's choice. The caller fills
 * the public members before doModal; onInitDialog copies them into the controls, and onOK checks
 * the entries and copies them back. The members change only when everything has passed, so after a
 * refusal or a cancel they hold what the caller put in. Page ranges use pageTo as the switch: 0
 * means all pages.
 */
#include "print/engine/printersettingsdlg.h"

#include "platform/ui/messagebox.h"
#include "print/engine/dialogcontrols.h"
#include "print/engine/printdlg.h"
#include "platform/ui/message.h"
#include "platform/ui/updown.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <algorithm>

namespace qx::print {

namespace {

ui::DialogTemplate SettingsTemplate()
{
    using C = CVelRpPrinterSettingsDlg;
    // Rectangles are x, y, width and height: "Anuluj" ends at 183 + 50 = 233, which leaves the
    // same margin of 7 in the 240 wide window as on the left. Controls with the id 0xFFFF are not
    // looked up by the code.
    return ui::DialogTemplate{
        "Ustawienia drukarki",
        {240, 150},
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
        8,
        {
            {"Static", "Drukarka:", 0xFFFF, {7, 9, 40, 8}, kChild},
            {"ComboBox", "", C::idPrinter, {52, 7, 181, 80}, kTab | CBS_DROPDOWNLIST},
            {"Button", "Zakres stron", 0xFFFF, {7, 26, 112, 58}, kChild | BS_GROUPBOX},
            {"Button", "&Wszystkie", C::idAllPages, {14, 38, 90, 10}, kTab | WS_GROUP | BS_AUTORADIOBUTTON},
            {"Button", "&Strony od:", C::idSomePages, {14, 52, 50, 10}, kTab | BS_AUTORADIOBUTTON},
            {"Edit", "", C::idPageFrom, {66, 50, 30, 12}, kTab | WS_BORDER | ES_RIGHT},
            {"Static", "do:", 0xFFFF, {24, 68, 38, 8}, kChild | SS_RIGHT},
            {"Edit", "", C::idPageTo, {66, 66, 30, 12}, kTab | WS_BORDER | ES_RIGHT},
            {"Button", "Kopie", 0xFFFF, {126, 26, 107, 58}, kChild | BS_GROUPBOX},
            {"Static", "Liczba kopii:", 0xFFFF, {133, 40, 50, 8}, kChild},
            {"Edit", "", C::idCopies, {185, 38, 28, 12}, kTab | WS_BORDER | ES_RIGHT},
            {"msctls_updown32", "", C::idCopiesSpin, {214, 38, 10, 12}, kChild},
            {"Button", "So&rtuj kopie", C::idCollate, {133, 58, 90, 10}, kTab | BS_AUTOCHECKBOX},
            {"Button", "Orientacja", 0xFFFF, {7, 88, 226, 30}, kChild | BS_GROUPBOX},
            {"Button", "&Pionowa", C::idPortrait, {14, 101, 80, 10}, kTab | WS_GROUP | BS_AUTORADIOBUTTON},
            {"Button", "Po&zioma", C::idLandscape, {126, 101, 80, 10}, kTab | BS_AUTORADIOBUTTON},
            {"Button", "OK", IDOK, {129, 127, 50, 14}, kTab | BS_DEFPUSHBUTTON},
            {"Button", "Anuluj", IDCANCEL, {183, 127, 50, 14}, kTab},
        }};
}

} // namespace

CVelRpPrinterSettingsDlg::CVelRpPrinterSettingsDlg(QWidget* parent) : ui::Dialog(SettingsTemplate(), parent)
{
}

bool CVelRpPrinterSettingsDlg::onInitDialog()
{
    // Two sets of choices in one window: each set excludes only within itself.
    for (const auto& [first, second] : {std::pair{idAllPages, idSomePages}, std::pair{idPortrait, idLandscape}}) {
        // The group belongs to its first button and goes away with it.
        auto* group = new QButtonGroup(item(first));
        for (const int id : {first, second}) {
            // The casts in this class are unchecked, so an id in the template must keep a control
            // of the class the code expects.
            auto* button = static_cast<QAbstractButton*>(item(id));
            // Qt's own exclusion works among all radio buttons of one parent. Left on, choosing an
            // orientation would clear the choice of pages.
            button->setAutoExclusive(false);
            group->addButton(button);
        }
        group->setExclusive(true);
    }
    auto* printers = static_cast<QComboBox*>(item(idPrinter));
    CVelRpPrintDlg::AddPrinterChoices(printers);
    // A printer that has gone away stays the choice until the user makes another: OK must not
    // silently switch to a different one, and printing then names it.
    const QString chosen = QString::fromStdString(printer);
    if (!chosen.isEmpty() && printers->findText(chosen, Qt::MatchExactly) < 0)
        printers->insertItem(0, chosen);
    // An empty printer name is not found, and the first entry is taken instead of index -1, which
    // would leave the combo without a choice.
    printers->setCurrentIndex(std::max(printers->findText(chosen, Qt::MatchExactly), 0));
    static_cast<QAbstractButton*>(item(pageTo > 0 ? idSomePages : idAllPages))->setChecked(true);
    // pageFrom counts only together with a pageTo above 0: 0 and 5 show as 1 to 5, while 4 and 0
    // show as all pages with 1 and an empty field.
    static_cast<QLineEdit*>(item(idPageFrom))->setText(pageTo > 0 ? QString::number(std::max(pageFrom, 1)) : "1");
    static_cast<QLineEdit*>(item(idPageTo))->setText(pageTo > 0 ? QString::number(pageTo) : QString());
    static_cast<QLineEdit*>(item(idCopies))->setText(QString::number(copies));
    // The same limits as in onOK, which checks again because the number can also be typed.
    ui::sendMessage(item(idCopiesSpin), ui::UDM_SETRANGE32, 1, 99);
    static_cast<QAbstractButton*>(item(idCollate))->setChecked(collate);
    // A disabled box keeps its mark, so onOK returns collate as it was given.
    item(idCollate)->setEnabled(offerCollate);
    static_cast<QAbstractButton*>(item(landscape ? idLandscape : idPortrait))->setChecked(true);
    return true;
}

void CVelRpPrinterSettingsDlg::onOK()
{
    // Text that is empty, not a number or too large for an int gives -1, which fails the lower
    // bounds below.
    const auto number = [this](int id) {
        bool ok = false;
        const int value = static_cast<QLineEdit*>(item(id))->text().trimmed().toInt(&ok);
        return ok ? value : -1;
    };
    // The dialog stays open after a refusal, since the callers return before Dialog::onOK is
    // reached.
    const auto refuse = [this](int id, const char* text) {
        ui::messageBox(this, text, "Ustawienia drukarki", MB_ICONEXCLAMATION);
        item(id)->setFocus();
    };
    const int count = number(idCopies);
    if (count < 1 || count > 99)
        return refuse(idCopies, "Liczba kopii musi być liczbą całkowitą od 1 do 99.");
    const bool some = static_cast<QAbstractButton*>(item(idSomePages))->isChecked();
    const int from = number(idPageFrom), to = number(idPageTo);
    // The page fields matter only for a range. 3 to 3 passes and 3 to 2 does not; an empty last
    // page is -1 and so below the first. The report's real page count is not checked here.
    if (some && (from < 1 || to < from))
        return refuse(idPageFrom, "Podaj numery stron: pierwszą co najmniej 1, ostatnią nie mniejszą od pierwszej.");
    printer = static_cast<QComboBox*>(item(idPrinter))->currentText().toStdString();
    pageFrom = some ? from : 1;
    pageTo = some ? to : 0;
    copies = count;
    collate = static_cast<QAbstractButton*>(item(idCollate))->isChecked();
    landscape = static_cast<QAbstractButton*>(item(idLandscape))->isChecked();
    // Comes last: the caller reads the members once doModal has returned IDOK.
    ui::Dialog::onOK();
}

} // namespace qx::print
