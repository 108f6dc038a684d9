// Screenshots of the value controls in both looks of the control library: amount and date
// fields with their buttons, the calculator and the month calendar as controls, and the fields
// with their drop-downs open.

#include "controls/cells/calculator.h"
#include "controls/cells/calendar.h"
#include "controls/cells/currencyedit.h"
#include "controls/cells/dateedit.h"
#include "controls/cells/dateprotocol.h"
#include "controls/core/hooksupp.h"
#include "controls/views/subclassfind.h"
#include "controls/shots/shotkit.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

using namespace qx::controls;
using namespace qx::ui;

namespace {

constexpr DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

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

class ValuesDialog : public Dialog {
public:
    explicit ValuesDialog(int style) : Dialog(valuesTemplate()), style_(style) {}

protected:
    bool onInitDialog() override
    {
        sendMessage(item(1002), WM_VEL_SETTINGS, 2, toLParam("zł"));
        VEL_DATEPARTS monthYear{DTLOCK_DAY, "mm-rrrr"};
        sendMessage(item(1006), WM_VEL_SETPARTS, 0, toLParam(&monthYear));
        CHookSupp::SetVisualStyle(this, style_);
        return true;
    }

private:
    int style_;
};

// Lets the windows lay out and paint under Xvfb.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
}

// The dialog's picture with the open drop-down painted where it stands on the screen.
QPixmap withDropDown(QWidget& dialog, QWidget& dropDown)
{
    const QPixmap back = dialog.grab();
    const QPixmap front = dropDown.grab();
    const QPoint at = dropDown.mapToGlobal(QPoint(0, 0)) - dialog.mapToGlobal(QPoint(0, 0));
    const QRect area = QRect(QPoint(0, 0), back.deviceIndependentSize().toSize()) |
                       QRect(at, front.deviceIndependentSize().toSize());
    QPixmap canvas(area.size() * back.devicePixelRatio());
    canvas.setDevicePixelRatio(back.devicePixelRatio());
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    p.drawPixmap(-area.topLeft(), back);
    p.drawPixmap(at - area.topLeft(), front);
    return canvas;
}

// Shows the dialog modeless, opens a drop-down in it and saves both in one picture.
bool shootWithDropDown(shots::ShotSession& session, Dialog& dialog, const QString& file,
                       const std::function<QWidget*(Dialog&)>& open)
{
    dialog.create(nullptr);
    dialog.show();
    settle();
    QWidget* dropDown = open(dialog);
    if (!dropDown)
        return false;
    settle();
    QLabel label;
    label.setPixmap(withDropDown(dialog, *dropDown));
    label.resize(label.pixmap().deviceIndependentSize().toSize());
    dropDown->hide();
    return session.save(label, file);
}

} // namespace

int main(int argc, char** argv)
{
    shots::ShotSession session(argc, argv);
    if (!session.ready())
        return session.status();
    for (int look : {0, 1}) {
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
    }
    return session.status();
}
