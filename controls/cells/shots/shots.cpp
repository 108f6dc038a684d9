// Screenshots of the value controls in both looks of the control library: amount and date
// fields with their buttons, the calculator and the month calendar as controls, the fields with
// their drop-downs open, the checking and action edits with a wrong tax number marked, the buddy
// buttons, a dictionary field with its list open, and the date choice dialogs.

#include "controls/cells/autofill.h"
#include "controls/cells/calculator.h"
#include "controls/cells/calendar.h"
#include "controls/cells/currencyedit.h"
#include "controls/cells/dateedit.h"
#include "controls/cells/datedialogs.h"
#include "controls/cells/dateprotocol.h"
#include "controls/testing/testhost.h"
#include "controls/views/balloonhelp.h"
#include "controls/views/infobtn.h"
#include "platform/ado/com_objects.h"
#include "platform/com/object.h"
#include "controls/core/hooksupp.h"
#include "controls/views/subclassfind.h"
#include "controls/shots/shotkit.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>

using namespace qx::controls;
using namespace qx::ui;

namespace {

// Builds dialogs from templates held in memory, lets them lay out and paint, and saves each
// picture through one session whose status becomes the exit code. A fresh dialog is constructed
// for every dialog picture, so nothing opened or typed for one shows up in the next. Dialogs that
// stand alone go through shootModal; those with something open beside them go through
// shootWithDropDown, which joins two grabs into one pixmap. The numeric identifiers in the
// templates tie a row to the code that fills or opens its field, so both have to change together.
constexpr DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// Each row gives the window class, text, identifier, rectangle as left, top, width and height, and
// style. An amount field at 82 with width 88 ends at 170, ten units before the calendar, which
// ends at 180 + 153 = 333, seven short of the dialog's width of 340.
DialogTemplate valuesTemplate()
{
    return DialogTemplate{
        "Wartości dokumentu",
        {340, 215},
        WS_POPUP | WS_CAPTION | WS_SYSMENU,
        9,
        {
            {"Static", "Kwota netto:", 0xFFFF, {7, 9, 72, 8}, child},
            {"vel_curredit", "12345,6", 1001, {82, 7, 88, 13}, child | WS_BORDER},
            {"Static", "Kwota VAT:", 0xFFFF, {7, 25, 72, 8}, child},
            {"vel_curredit", "2839,49", 1002, {82, 23, 88, 13}, child | WS_BORDER},
            {"Static", "Zaliczka:", 0xFFFF, {7, 41, 72, 8}, child},
            {"vel_curredit", "-150", 1003, {82, 39, 88, 13}, child | WS_BORDER | ES_READONLY},
            {"Static", "Data wystawienia:", 0xFFFF, {7, 59, 72, 8}, child},
            {"vel_dateedit", "2024-03-07", 1004, {82, 57, 88, 13}, child | WS_BORDER},
            {"Static", "Termin płatności:", 0xFFFF, {7, 75, 72, 8}, child},
            {"vel_dateedit", "", 1005, {82, 73, 88, 13}, child | WS_BORDER},
            {"Static", "Miesiąc rozliczenia:", 0xFFFF, {7, 91, 72, 8}, child},
            {"vel_dateedit", "2024-02-01", 1006, {82, 89, 88, 13}, child | WS_BORDER},
            {"vel_calendar", "2024-03-07", 1008, {180, 7, 153, 125}, child | WS_BORDER},
            {"vel_calculator", "199,99", 1007, {7, 110, 10, 10}, child | WS_BORDER},
            {"Button", "OK", IDOK, {226, 194, 50, 14}, child | BS_DEFPUSHBUTTON},
            {"Button", "Anuluj", IDCANCEL, {282, 194, 50, 14}, child},
        }};
}

// Only remembers the look when constructed; the fields come from the template later, so the look
// and the field settings are applied in onInitDialog.
class ValuesDialog : public Dialog {
public:
    explicit ValuesDialog(int style) : Dialog(valuesTemplate()), style_(style) {}

protected:
    bool onInitDialog() override
    {
        // Of the three amount fields only 1002 gets this setting, and it is also the one main
        // opens the calculator on.
        sendMessage(item(1002), WM_VEL_SETTINGS, 2, toLParam("zł"));
        // The message carries the address of this local variable, so it has to be sent and not
        // posted: a posted one would arrive after the function had returned.
        VEL_DATEPARTS monthYear{DTLOCK_DAY, "mm-rrrr"};
        sendMessage(item(1006), WM_VEL_SETPARTS, 0, toLParam(&monthYear));
        CHookSupp::SetVisualStyle(this, style_);
        return true;
    }

private:
    int style_;
};

// A client's numbers and addresses: each checking edit, the action edits, and a combo box with its
// four buddy buttons.
DialogTemplate clientTemplate()
{
    // The four buttons beside the combo box are 13 wide and start 15 apart (233, 248, 263, 278),
    // so two units stay free between them. The PESEL and REGON samples carry correct check digits:
    // the weighted sum 102 gives 8, and 192 modulo 11 gives 5.
    return DialogTemplate{
        "Kontrahent",
        {300, 190},
        WS_POPUP | WS_CAPTION | WS_SYSMENU,
        9,
        {
            {"Static", "NIP:", 0xFFFF, {7, 9, 70, 8}, child},
            {"vel_nipedit", "", 1101, {80, 7, 110, 13}, child | WS_BORDER},
            {"Static", "PESEL:", 0xFFFF, {7, 25, 70, 8}, child},
            {"vel_peseledit", "44051401458", 1102, {80, 23, 110, 13}, child | WS_BORDER},
            {"Static", "REGON:", 0xFFFF, {7, 41, 70, 8}, child},
            {"vel_regonedit", "123456785", 1103, {80, 39, 110, 13}, child | WS_BORDER},
            {"Static", "Rachunek bankowy:", 0xFFFF, {7, 57, 70, 8}, child},
            {"vel_rbedit", "61 1090 1014 0000 0712 1981 2874", 1104, {80, 55, 213, 13}, child | WS_BORDER},
            {"Static", "Strona WWW:", 0xFFFF, {7, 73, 70, 8}, child},
            {"vel_wwwedit", "", 1105, {80, 71, 213, 13}, child | WS_BORDER},
            {"Static", "E-mail:", 0xFFFF, {7, 89, 70, 8}, child},
            {"vel_mailedit", "", 1106, {80, 87, 213, 13}, child | WS_BORDER},
            {"Static", "Folder dokumentów:", 0xFFFF, {7, 105, 70, 8}, child},
            {"vel_folderedit", "", 1107, {80, 103, 213, 13}, child | WS_BORDER},
            {"Static", "Miasto:", 0xFFFF, {7, 121, 70, 8}, child},
            {"Edit", "K", 1108, {80, 119, 150, 13}, child | WS_BORDER},
            {"Static", "Gmina:", 0xFFFF, {7, 137, 70, 8}, child},
            {"ComboBox", "", 1109, {80, 135, 150, 80}, child | CBS_DROPDOWNLIST},
            {"vel_addbtn", "", 1110, {233, 135, 13, 13}, child},
            {"vel_editbtn", "", 1111, {248, 135, 13, 13}, child},
            {"vel_listbtn", "", 1112, {263, 135, 13, 13}, child},
            {"vel_deletebtn", "", 1113, {278, 135, 13, 13}, child},
            {"Button", "OK", IDOK, {186, 169, 50, 14}, child | BS_DEFPUSHBUTTON},
            {"Button", "Anuluj", IDCANCEL, {243, 169, 50, 14}, child},
        }};
}

// Makes a recordset in memory, with no connection behind it. Four of the six names begin with K,
// the text the template puts into field 1108.
std::shared_ptr<qx::ado::Recordset> cities()
{
    // Columns can be appended only while an ADO recordset is closed, so both are defined before
    // open.
    auto rs = qx::ado::Recordset::create();
    rs->fields().append("id", qx::ado::adInteger, 4);
    rs->fields().append("name", qx::ado::adVarChar, 80);
    rs->open();
    const char* names[] = {"Kórnik", "Kościan", "Kołobrzeg", "Kraków", "Poznań", "Łódź"};
    std::int32_t id = 0;
    for (const char* name : names) {
        rs->addNew();
        // The increment comes first, so identifiers run from 1 for the first name to 6 for the
        // last and 0 is not used.
        rs->fields()["id"].setValue(qx::com::Variant(++id));
        rs->fields()["name"].setValue(qx::com::Variant(name));
        rs->update();
    }
    // After the loop the current row is the last one added; going back to the first lets a reader
    // that starts at the current row see all six.
    rs->moveFirst();
    return rs;
}

// The auto-fill edit wants the host's data factory for its dictionary windows; the picture opens
// none of them.
using NoDataFactory = qx::com::Implements<testing::FactoryStub>;

// Holds the auto-fill object for the city field as well as the look, because that object must stay
// alive as long as it is attached to the edit.
class ClientDialog : public Dialog {
public:
    explicit ClientDialog(int style) : Dialog(clientTemplate()), style_(style) {}
    // Members are destroyed before the Dialog base, so the auto-fill object is detached here,
    // while it and the base are both still whole.
    ~ClientDialog() override { cities_.UnInstall(); }
    CVelAutoFill& Cities() { return cities_; }

protected:
    bool onInitDialog() override
    {
        auto* gmina = static_cast<QComboBox*>(item(1109));
        // An empty QComboBox makes the first item it receives current, so the picture shows that
        // name without a selection call.
        gmina->addItems({QString::fromUtf8("Kórnik"), QString::fromUtf8("Środa Wielkopolska")});
        // The recordset wrapper is a temporary whose reference ends with this statement, so
        // anything that Init keeps needs a reference of its own. The factory is a member and lasts
        // longer.
        cities_.Init(factory_.get(), qx::ado::wrapRecordset(cities()).get(), true);
        cities_.Install(item(1108));
        CHookSupp::SetVisualStyle(this, style_);
        // A tax number with a wrong check digit: the field is marked and its balloon explains.
        setWindowText(item(1101), "526-025-02-75");
        // The action edits' template text names their history; the value comes after.
        setWindowText(item(1105), "https://www.biuro.example.pl");
        setWindowText(item(1106), "ksiegowosc@biuro.example.pl");
        setWindowText(item(1107), "/home/biuro/Dokumenty");
        return true;
    }

private:
    // Declared before cities_ so that it is destroyed after it: the auto-fill object is handed
    // this factory's raw pointer.
    qx::com::ComPtr<qx::com::ComObject<NoDataFactory>> factory_ = qx::com::makeObject<NoDataFactory>();
    CVelAutoFill cities_;
    int style_;
};

// Lets the windows lay out and paint under Xvfb.
void settle()
{
    // A nested event loop and not a sleep: layout requests, timers and paint events are delivered
    // during the 300 ms.
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
}

// The dialog's picture with the open drop-down (or balloon) painted where it stands on the screen.
QPixmap withDropDown(QWidget& dialog, QWidget& dropDown)
{
    // grab renders the widget itself and not the screen, so a separate top-level window is missing
    // from the dialog's picture and has to be grabbed on its own.
    const QPixmap back = dialog.grab();
    const QPixmap front = dropDown.grab();
    // The offset is measured from the dialog's client corner and is negative when the drop-down
    // starts left of it or above it.
    const QPoint at = dropDown.mapToGlobal(QPoint(0, 0)) - dialog.mapToGlobal(QPoint(0, 0));
    // The union covers both pictures in logical units. With a 500 x 300 dialog and a 200 x 150
    // drop-down at (-20, 250), the area starts at x = -20 and measures 520 x 400.
    const QRect area = QRect(QPoint(0, 0), back.deviceIndependentSize().toSize()) |
                       QRect(at, front.deviceIndependentSize().toSize());
    // Pixmap sizes are in device pixels: at a ratio of 2 an area of 520 x 400 needs 1040 x 800.
    // Setting the ratio on the canvas before painting lets the drawing below use logical
    // coordinates.
    QPixmap canvas(area.size() * back.devicePixelRatio());
    canvas.setDevicePixelRatio(back.devicePixelRatio());
    // A new pixmap has undefined contents, and the corners that neither picture covers would show
    // them.
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    // Subtracting the area's corner moves a negative start to zero: with the corner at x = -20 the
    // dialog is drawn at 20 and the drop-down at 0. The drop-down comes second so that it lies on
    // top.
    p.drawPixmap(-area.topLeft(), back);
    p.drawPixmap(at - area.topLeft(), front);
    return canvas;
}

// Shows the dialog modeless, opens a drop-down in it and saves both in one picture.
bool shootWithDropDown(shots::ShotSession& session, Dialog& dialog, const QString& file,
                       const std::function<QWidget*(Dialog&)>& open)
{
    // Modeless, so control returns here and the drop-down can be opened while the dialog is up.
    dialog.create(nullptr);
    dialog.show();
    settle();
    // The callback opens the drop-down and returns its widget. Null means that nothing opened: no
    // picture is saved and the result is false.
    QWidget* dropDown = open(dialog);
    if (!dropDown)
        return false;
    settle();
    // The session saves widgets, so the joined pixmap is put into a label that is sized to the
    // pixmap's logical size and never shown.
    QLabel label;
    label.setPixmap(withDropDown(dialog, *dropDown));
    label.resize(label.pixmap().deviceIndependentSize().toSize());
    dropDown->hide();
    return session.save(label, file);
}

// These dialogs know nothing of the look, so it travels as a callback to shootModal; ValuesDialog
// applies its own and needs none. The members are filled before the dialog is shown.
void shootDateDialogs(shots::ShotSession& session, int look, const QString& suffix)
{
    const auto styled = [look](Dialog& d) { CHookSupp::SetVisualStyle(&d, look); };
    {
        CDowolnaDataDlg day;
        day.m_date = qx::com::OleDateTime(2024, 3, 7);
        session.shootModal(day, "date-dialog" + suffix, styled);
    }
    {
        CDowolnaDataDlg month;
        month.m_bDayForm = false;
        month.m_date = qx::com::OleDateTime(2024, 2, 1);
        session.shootModal(month, "month-form-dialog" + suffix, styled);
    }
    {
        CDowolnyMiesiacDlg month;
        month.m_nYear = 2024;
        month.m_nMonth = 9;
        session.shootModal(month, "month-dialog" + suffix, styled);
    }
    {
        CDowolnyOkresDlg period;
        // In the month form both ends are given as the first day of a month, here January and
        // June.
        period.m_bDayForm = false;
        period.m_dateFrom = qx::com::OleDateTime(2024, 1, 1);
        period.m_dateTo = qx::com::OleDateTime(2024, 6, 1);
        session.shootModal(period, "period-dialog" + suffix, styled);
    }
}

} // namespace

// The file picker of a file cell as the user meets it: Qt's own dialog, in Polish, over a folder
// with a few files (its list fills in the background, so it is given a moment).
void shootFileDialog(shots::ShotSession& session)
{
    // The folder is deleted when this object goes. It is declared before the file dialog, which is
    // therefore destroyed first.
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("Archiwa"));
    for (const char* name : {"Deklaracje VAT 2026.pdf", "Zestawienie klientów.csv", "Umowa z „Łąką”.odt"}) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        file.open(QIODevice::WriteOnly);
        file.write("Quillon QX\n");
    }
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setDirectory(folder.path());
    dialog.resize(760, 460);
    dialog.show();
    QElapsedTimer waited;
    waited.start();
    // Waits the full 1.5 seconds while handling events, since the rows that the background reading
    // finds reach the list only through the event loop.
    while (waited.elapsed() < 1500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    session.save(dialog, QStringLiteral("wybor-pliku.png"));
}

int main(int argc, char** argv)
{
    shots::ShotSession session(argc, argv);
    // When the session is not ready, its status is returned before any window is created.
    if (!session.ready())
        return session.status();
    for (int look : {0, 1}) {
        // The suffix ends the file name, so look 0 gives values-default.png and look 1 gives
        // values-dotted.png.
        const QString suffix = look ? QStringLiteral("-dotted.png") : QStringLiteral("-default.png");
        {
            ValuesDialog dialog(look);
            session.shootModal(dialog, "values" + suffix);
        }
        {
            ValuesDialog dialog(look);
            shootWithDropDown(session, dialog, "calculator-open" + suffix, [](Dialog& d) {
                auto* field = FindSubclass<CVelCurrencyEdit>(d.item(1002));
                field->DropDownCalc(true);
                return field->Calculator();
            });
        }
        {
            ValuesDialog dialog(look);
            shootWithDropDown(session, dialog, "calendar-open" + suffix, [](Dialog& d) {
                auto* field = FindSubclass<CVelDateEdit>(d.item(1004));
                field->DropDownCalendar(true);
                return field->Calendar();
            });
        }
        {
            ClientDialog dialog(look);
            shootWithDropDown(session, dialog, "client-numbers" + suffix, [](Dialog& d) -> QWidget* {
                // The number set in onInitDialog fails its check: the weighted digits add up to
                // 169, which leaves 4 modulo 11, while the last digit is 5. The last open balloon
                // is taken, and null is returned when there is none.
                sendMessage(d.item(1101), IFM_SHOWBALLOON, 1);
                const auto balloons = CBalloonHelp::OpenBalloons();
                return balloons.empty() ? nullptr : balloons.back();
            });
        }
        {
            ClientDialog dialog(look);
            shootWithDropDown(session, dialog, "dictionary-list-open" + suffix, [](Dialog& d) {
                // The cast holds because this callback is only ever given the ClientDialog
                // declared just above.
                auto& cities = static_cast<ClientDialog&>(d).Cities();
                d.item(1108)->setFocus();
                cities.OnBtnCombo();
                return cities.DropWnd().GetSafeHwnd();
            });
        }
        shootDateDialogs(session, look, suffix);
    }
    // Outside the loop, because this dialog is not styled by the look and one picture is enough.
    shootFileDialog(session);
    return session.status();
}
