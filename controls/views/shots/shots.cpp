// Screenshots of the window controls and views: balloons in the four quarters of the screen, the
// information icons of a form with a balloon open, the colour picker with its palette open, a flat
// menu, and the eyes; forms in both looks of the control library.

#include "controls/core/hooksupp.h"
#include "controls/shots/shotkit.h"
#include "controls/views/balloonhelp.h"
#include "controls/views/chartwnd.h"
#include "controls/views/checkbox.h"
#include "controls/views/credits.h"
#include "controls/views/editview.h"
#include "controls/views/colorpicker.h"
#include "controls/views/combohyperlink.h"
#include "controls/views/drawbutton.h"
#include "controls/views/htmlctrl.h"
#include "controls/views/hyperlink.h"
#include "controls/views/infobtn.h"
#include "controls/views/listboxes.h"
#include "controls/views/menuxp.h"
#include "controls/views/ownerbuttons.h"
#include "controls/views/picturebutton.h"
#include "controls/views/planner.h"
#include "controls/views/plannercnt.h"
#include "controls/views/subclassfind.h"
#include "controls/views/todaypanel.h"
#include "controls/views/tooltip.h"
#include "platform/ui/application.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtGui/QActionGroup>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>

#include <cstdio>
#include <functional>

using namespace qx::controls;
using namespace qx::ui;

namespace {

// For visible children that take part in the tab order; scenes whose controls stay out of it write
// their style without WS_TABSTOP.
constexpr DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// Runs a nested event loop for about ms milliseconds, so that windows just shown get their layout,
// paint and timer events before a picture is taken. Other events are handled meanwhile too, so
// whatever the open windows refer to must outlive the call.
void settle(int ms = 400)
{
    QEventLoop loop;
    // The timer has to be started before exec, which does not return until quit is called. With
    // the loop as receiver, the timer cannot fire into a loop that is gone.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Pictures of screen areas, for what stands outside one window (balloons, pop-ups).
class ScreenShots {
public:
    explicit ScreenShots(QString folder) : folder_(std::move(folder)) {}

    // Grabs the screen and not a widget, so the area is in screen coordinates and the picture
    // holds whatever lies on top there. A null picture or a failed write is reported on stderr and
    // remembered in the status, and the next scenes still run. A written file's path goes to
    // stdout.
    void save(const QRect& area, const QString& file)
    {
        const QPixmap picture = QApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        const QString path = QDir(folder_).filePath(file);
        if (picture.isNull() || !picture.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            status_ = 1;
            return;
        }
        std::printf("%s\n", qPrintable(path));
    }

    int status() const { return status_; }

private:
    QString folder_;
    // Becomes 1 at the first failure and is not reset by later successes.
    int status_ = 0;
};

// A form of a client's data whose fields carry information of the three kinds.
QWidget* clientForm(int style)
{
    // Made without a parent, so the caller owns the form and has to delete it, as infoIcons does
    // at the end of each pass.
    auto* form = new QWidget;
    setWindowClass(form, "#32770");
    form->setWindowTitle(QString::fromUtf8("Dane klienta"));
    form->setGeometry(420, 320, 440, 210);
    QWidget* box = form;
    const struct {
        const char* label;
        const char* value;
        int id;
        int y;
    } fields[] = {{"Nazwa:", "Biuro Rachunkowe Kowalski", 1001, 20},
                  {"NIP:", "526-025-02-75", 1002, 56},
                  {"Telefon:", "12 345 67 8", 1003, 92},
                  {"E-mail:", "biuro@kowalski.example.pl", 1004, 128}};
    for (const auto& f : fields) {
        // The label starts 3 pixels below the top of its field, which puts its 18 pixels about in
        // the middle of the 22-pixel box: for y = 56 the label is at 59. All labels share one id
        // because nothing looks them up, while the fields need distinct ids for dialogItem.
        createWindow("Static", f.label, child, 0, QRect(16, f.y + 3, 70, 18), box, 0xFFFF);
        createWindow("Edit", f.value, child | WS_BORDER, 0, QRect(110, f.y, 250, 22), box, f.id);
    }
    createWindow("Button", "OK", child, 0, QRect(250, 170, 80, 26), box, IDOK);
    createWindow("Button", "Anuluj", child, 0, QRect(340, 170, 80, 26), box, IDCANCEL);
    form->show();
    // Style 0 gives the look saved under the "default" names and 1 the one saved as "dotted". It
    // is set once the children exist and the form is shown, the same order as in the other scenes
    // that take both looks.
    CHookSupp::SetVisualStyle(form, style);
    return form;
}

// Sends the text, then the kind, then the request to show the icon, all to the field itself. The
// id must be one that clientForm gave to a field. INFOICONTEXT is local and passed by address, so
// that address is good only until this function returns.
void showInfo(QWidget* form, int id, int kind, const char* caption, const char* message, int icon)
{
    QWidget* control = dialogItem(form, id);
    INFOICONTEXT text{caption, message, icon};
    sendMessage(control, IFM_SETTEXT, 0, toLParam(&text));
    sendMessage(control, IFM_SETKIND, static_cast<WPARAM>(kind));
    sendMessage(control, IFM_SHOW, 1, 0);
}

// Makes one picture per look. Field 1001 gets no icon, which leaves a plain field to compare with
// the three marked ones, and only the error on 1002 is asked to open its balloon.
void infoIcons(ScreenShots& shots)
{
    for (int style : {0, 1}) {
        QWidget* form = clientForm(style);
        settle();
        showInfo(form, 1002, IFK_ERROR, "Błąd", "Numer NIP ma niepoprawną sumę kontrolną.", IDI_HAND);
        showInfo(form, 1003, IFK_WARNING, "Ostrzeżenie", "Numer telefonu wygląda na niepełny.", IDI_EXCLAMATION);
        showInfo(form, 1004, IFK_INFORMATION, "Informacja", "Na ten adres pójdą zestawienia.", IDI_ASTERISK);
        sendMessage(dialogItem(form, 1002), IFM_SHOWBALLOON, 1);
        settle();
        // The balloon stands outside the form, so the area reaches 120 pixels above it and 10
        // pixels past the other sides. A form at (420, 320) of 440 x 210 gives a picture from
        // (410, 200) of 460 x 340.
        const QRect area = form->geometry().adjusted(-10, -120, 10, 10);
        shots.save(area, style ? "infoicon-dotted.png" : "infoicon-default.png");
        // Deletes the child controls with the form. The short wait after it lets the screen clear
        // before the next form appears at the same place.
        delete form;
        settle(100);
    }
}

void balloonQuadrants(ScreenShots& shots)
{
    const QRect screen = QApplication::primaryScreen()->geometry();
    // The middles of the four quarters, in the order of the titles: upper right, upper left, lower
    // right, lower left. On a 1920 x 1080 screen they are (1440, 270), (480, 270), (1440, 810) and
    // (480, 810).
    const QPoint anchors[] = {{screen.width() * 3 / 4, screen.height() / 4},
                              {screen.width() / 4, screen.height() / 4},
                              {screen.width() * 3 / 4, screen.height() * 3 / 4},
                              {screen.width() / 4, screen.height() * 3 / 4}};
    const char* titles[] = {"Ćwiartka 0: prawa górna", "Ćwiartka 1: lewa górna", "Ćwiartka 2: prawa dolna",
                            "Ćwiartka 3: lewa dolna"};
    // A balloon given no parent belongs to the program's main window, as in the program.
    QWidget mainWindow;
    Application::instance()->setMainWindow(&mainWindow);
    // A QPointer becomes null when its widget is destroyed, so a balloon that has already gone is
    // not deleted a second time in the loop at the end; deleting null does nothing.
    std::vector<QPointer<QWidget>> balloons;
    for (int q = 0; q < 4; ++q) {
        // Quadrants 0 and 2 each add one option to the common one, and quadrant 3 differs by its
        // icon, so a single picture covers these variants.
        const UINT options = unDISABLE_FADE | (q == 0 ? unSHOW_CLOSE_BUTTON : 0) | (q == 2 ? unSHOW_INNER_SHADOW : 0);
        balloons.emplace_back(CBalloonHelp::LaunchBalloon(
            titles[q], "Zadanie zbiorcze zakończone: 12 deklaracji VAT-7, 3 błędy.\nSzczegóły w dzienniku operacji.",
            anchors[q], nullptr, q == 3 ? IDI_HAND : IDI_ASTERISK, options, nullptr, "", 0, 0, 0));
    }
    // A balloon near the left edge is pushed right and its tail still touches the anchor.
    balloons.emplace_back(CBalloonHelp::LaunchBalloon("Przy krawędzi", "Dymek przesunięty w prawo.",
                                                      QPoint(6, screen.height() / 2 + 40), nullptr, IDI_EXCLAMATION,
                                                      unDISABLE_FADE, nullptr, "", 0, 0, 0));
    settle();
    shots.save(screen, "balloons-quadrants.png");
    for (const auto& balloon : balloons)
        delete balloon.data();
    // The application holds the address of a local widget, so it is cleared here, before
    // mainWindow is destroyed on return.
    Application::instance()->setMainWindow(nullptr);
}

// Shows two pickers in each look: one focused with its palette open and a cell under the pointer,
// the other closed with a colour set.
void colourPicker(ScreenShots& shots)
{
    for (int style : {0, 1}) {
        QWidget form;
        setWindowClass(&form, "#32770");
        form.setGeometry(420, 300, 320, 120);
        createWindow("Static", "Tło wiersza:", child, 0, QRect(16, 20, 90, 18), &form, 0xFFFF);
        QWidget* row = createWindow("vel_colorpicker", "", child, 0, QRect(110, 16, 150, 22), &form, 1300);
        createWindow("Static", "Tło sumy:", child, 0, QRect(16, 56, 90, 18), &form, 0xFFFF);
        QWidget* sum = createWindow("vel_colorpicker", "", child, 0, QRect(110, 52, 150, 22), &form, 1301);
        form.ensurePolished();
        form.show();
        CHookSupp::SetVisualStyle(&form, style);
        sendMessage(sum, CPM_SETCOLOR, 0, static_cast<LPARAM>(RGB(60, 179, 113)));
        // Qt gives the keyboard focus only within the active window, so the form is activated
        // before setFocus.
        QApplication::setActiveWindow(&form);
        row->setFocus();
        settle();
        sendMessage(row, CPM_SETCOLOR, 0, static_cast<LPARAM>(RGB(255, 0, 0)));
        FindSubclass<CVelColorPicker>(row)->OpenPopup();
        QWidget* popup = FindSubclass<CVelColorPicker>(row)->Popup();
        const QRect hot = FindSubclass<CVelColorPopup>(popup)->CellAt(20).rect;
        // A made-up move event marks the cell, so the real pointer need not be over the palette.
        // The centre of the cell is given twice, in the popup's own coordinates and mapped to the
        // screen. sendEvent delivers the event before it returns, which is why the event may live
        // on the stack.
        QMouseEvent move(QEvent::MouseMove, QPointF(hot.center()), QPointF(popup->mapToGlobal(hot.center())), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(popup, &move);
        settle();
        // The palette reaches beyond the form, so the two rectangles are joined, with a margin of
        // 8 pixels around both.
        shots.save(form.geometry().united(popup->geometry()).adjusted(-8, -8, 8, 8),
                   style ? "colorpicker-open-dotted.png" : "colorpicker-open-default.png");
        // Closed while the picker still exists, as the form and its children are destroyed at the
        // end of the pass.
        FindSubclass<CVelColorPicker>(row)->ClosePopup();
    }
}

void flatMenu(ScreenShots& shots)
{
    QMainWindow frame;
    frame.setGeometry(300, 200, 500, 300);
    auto* bar = new CVelToolBar(&frame);
    frame.addToolBar(bar);
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    {
        // The inner block destroys the painter, and so ends the painting, before the image is
        // copied into an icon below.
        QPainter p(&image);
        p.setBrush(QColor(240, 200, 60));
        p.setPen(QColor(120, 90, 0));
        p.drawRect(1, 4, 13, 10);
        p.drawRect(1, 2, 6, 2);
    }
    // The button carries 57601, the command of the menu's second entry. No other entry shares its
    // id with a tool-bar button, so the two can be matched by command only there.
    setCommandId(bar->addAction(QIcon(image), QString()), 57601);
    frame.show();
    QMenu menu;
    appendCommand(&menu, 57600, "&Nowy\tCtrl+N");
    appendCommand(&menu, 57601, "&Otwórz\tCtrl+O");
    appendCommand(&menu, 57603, "&Zapisz\tCtrl+S")->setEnabled(false);
    appendSeparator(&menu);
    QAction* grid = appendCommand(&menu, 32801, "Pokaż &siatkę");
    grid->setCheckable(true);
    grid->setChecked(true);
    // A QActionGroup is exclusive by default, so checking one of the two sort entries unchecks the
    // other. The menu is its parent and deletes it.
    auto* group = new QActionGroup(&menu);
    for (const char* text : {"Sortuj według &nazwy", "Sortuj według &NIP"}) {
        QAction* radio = appendCommand(&menu, 32810, text);
        radio->setCheckable(true);
        group->addAction(radio);
    }
    group->actions().first()->setChecked(true);
    appendSeparator(&menu);
    QMenu* recent = appendPopup(&menu, "Ostatnio &używane");
    appendCommand(recent, 57616, "Łąka Ćwierć s.c.");
    appendSeparator(&menu);
    appendCommand(&menu, 57665, "Za&kończ\tAlt+F4");
    // Index 1 is "Otwórz", since index 0 is "Nowy"; separators are actions as well and count in
    // the index. The same entry is highlighted below, so the picture shows a default entry in its
    // active state.
    menu.setDefaultAction(menu.actions()[1]);
    // Declared after the menu and the frame, so it is destroyed first, while both still exist. The
    // style is set when the menu is complete and not yet open.
    CMenuXP xp;
    xp.SetWinXPStyle(&menu, &frame);
    // popup returns at once, where exec would block until the menu closes, so an entry can be
    // highlighted and the picture taken while the menu is open.
    menu.popup(QPoint(340, 260));
    menu.setActiveAction(menu.actions()[1]);
    settle();
    shots.save(menu.geometry().adjusted(-4, -4, 4, 4), "menu-flat.png");
    menu.close();
}

// Draws a row of cells on white, each with an ellipse in one of five colours taken in turn, so
// cell 5 repeats the colour of cell 0. For 4 images of 16 x 16 the strip is 64 x 16, and the
// ellipse of cell 2 starts at x = 2 * 16 + 2 = 34 and is 11 wide.
QPixmap stripOf(int images, int width, int height)
{
    QPixmap strip(images * width, height);
    strip.fill(Qt::white);
    QPainter p(&strip);
    const QColor colours[] = {QColor(40, 120, 200), QColor(30, 150, 60), QColor(230, 160, 20), QColor(150, 150, 150),
                              QColor(180, 60, 60)};
    for (int i = 0; i < images; ++i) {
        p.setBrush(colours[i % 5]);
        p.setPen(colours[i % 5].darker());
        p.drawEllipse(i * width + 2, 2, width - 5, height - 5);
    }
    return strip;
}

// A panel of the owner-drawn buttons, the button painter's kinds, bitmap buttons and pies.
class ButtonPanel : public QWidget {
public:
    // Each owner-drawn control is made in the same order: create the window, attach the member
    // object to it by id, then set its properties. SubclassDlgItem looks the control up on this
    // panel, so the window has to exist first.
    ButtonPanel()
    {
        setGeometry(360, 260, 560, 300);
        const QPixmap face = stripOf(1, 16, 16);
        for (int i = 0; i < 3; ++i) {
            createWindow("Button", i == 2 ? "Kolumny" : "", WS_CHILD | WS_VISIBLE, 0, QRect(16 + 44 * i, 16, 40, 28),
                         this, 1200 + i);
            bitmaps[i].SubclassDlgItem(1200 + i, this);
            bitmaps[i].SetBitmap(face);
        }
        // The three buttons show one feature each: flat, highlighted, and captioned.
        bitmaps[0].SetFlat(true);
        bitmaps[1].Highlight(true);
        bitmaps[2].DisplayCaption(true);
        // Comes last, because the size depends on the bitmap and on the caption being displayed.
        bitmaps[2].SizeToContent();
        createWindow("Button", "Zestawienia miesięczne", WS_CHILD | WS_VISIBLE, 0, QRect(250, 16, 200, 28), this, 1210);
        shortcut.SubclassDlgItem(1210, this);
        shortcut.SetIconBitmap(stripOf(5, 16, 16));
        const char* texts[] = {"Nieaktywny", "Aktywny", "Nie wiadomo"};
        for (int i = 0; i < 3; ++i) {
            QWidget* box = createWindow("Button", "Status", WS_CHILD | WS_VISIBLE, 0, QRect(16, 60 + 26 * i, 160, 22),
                                        this, 1300 + i);
            checks[i].SubclassDlgItem(1300 + i, this);
            checks[i].Set3State(true);
            // The array follows the check states 0, 1 and 2 that BM_SETCHECK sends below: off, on,
            // undetermined. SetStateTexts takes the text for "on" first, so indexes 1 and 0 are
            // passed the other way round.
            checks[i].SetStateTexts(texts[1], texts[0], texts[2]);
            sendMessage(box, BM_SETCHECK, static_cast<WPARAM>(i));
        }
        const char* captions[] = {"Zwykły", "Zaznaczony", "Nieokreślony", "Wyłączony"};
        for (int i = 0; i < 4; ++i) {
            QWidget* button = createWindow("vel_bmpbutton", captions[i], WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0,
                                           QRect(200, 60 + 26 * i, 130, 24), this, 1400 + i);
            // Qt polishes a widget at the latest when it is first shown, and this panel is still
            // hidden. The call runs that step now, before the image and the check state are sent.
            button->ensurePolished();
            sendMessage(button, BM_SETIMAGE, IMAGE_BITMAP, toLParam(new QPixmap(stripOf(4, 16, 16))));
            // Buttons 0 to 2 take the states unchecked, checked and undetermined. The fourth is
            // checked as well and then disabled, so the picture also has a checked button that is
            // disabled.
            sendMessage(button, BM_SETCHECK, static_cast<WPARAM>(i == 3 ? 1 : i));
            button->setEnabled(i != 3);
        }
        // The pie takes its value as window text, a fraction of the whole. The samples cover both
        // ends, two values between them and one just above zero, where the slice is too thin to
        // see at this size.
        const char* fractions[] = {"0.0", "0.25", "0.6", "1.0", "0.000001"};
        for (int i = 0; i < 5; ++i) {
            QWidget* pie = createWindow("vel_piepercent", "", WS_CHILD | WS_VISIBLE, 0, QRect(350 + 40 * i, 60, 36, 36),
                                        this, 1500 + i);
            pie->ensurePolished();
            sendMessage(pie, WM_SETTEXT, 0, toLParam(fractions[i]));
        }
        QWidget* disabledPie = createWindow("vel_piepercent", "", WS_CHILD | WS_VISIBLE, 0, QRect(350, 100, 36, 36),
                                            this, 1510);
        disabledPie->ensurePolished();
        sendMessage(disabledPie, WM_SETTEXT, 0, toLParam("0.4"));
        disabledPie->setEnabled(false);
        auto* picture = new CPictureButton(this);
        picture->setGeometry(200, 170, 130, 70);
        picture->SetImage(stripOf(1, 200, 160).toImage());
        const unsigned long kinds[] = {CDrawButton::KindUp, CDrawButton::KindDown, CDrawButton::KindSpin,
                                       CDrawButton::KindEllipsis, CDrawButton::KindCross};
        for (int i = 0; i < 5; ++i) {
            // Each kind is painted three times: plain at y = 150, flat at 190, flat and hot at
            // 230. The look flags are combined with the kind in one value. Index 2 is KindSpin,
            // which gets a height of 26 in place of 18.
            painted.emplace_back(kinds[i], QRect(16 + 22 * i, 150, 18, i == 2 ? 26 : 18));
            painted.emplace_back(kinds[i] | CDrawButton::Flat, QRect(16 + 22 * i, 190, 18, i == 2 ? 26 : 18));
            painted.emplace_back(kinds[i] | CDrawButton::Flat | CDrawButton::Hot, QRect(16 + 22 * i, 230, 18, i == 2 ? 26 : 18));
        }
    }

protected:
    // These buttons are not widgets and do not paint themselves, so the panel draws them over its
    // own background. The real child controls paint later, on top of the panel.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), GetSysColor(COLOR_BTNFACE));
        for (const CDrawButton& button : painted)
            button.Draw(p);
    }

private:
    // Members are destroyed before the QWidget base, which deletes the child windows, so these
    // objects go while the controls they are attached to still exist.
    CBmpButton bitmaps[3];
    CShortcutButton shortcut;
    COwnerDrawCheckBox checks[3];
    std::vector<CDrawButton> painted;
};

// A new panel is built for each look, so nothing set in the first pass carries over to the second.
void buttons(ScreenShots& shots)
{
    for (int style : {0, 1}) {
        ButtonPanel panel;
        panel.show();
        CHookSupp::SetVisualStyle(&panel, style);
        settle();
        shots.save(panel.geometry(), style ? "buttons-dotted.png" : "buttons-default.png");
    }
}

// A client panel's links: actions, a web address, a menu link, filters; and a list being opened.
void links(ScreenShots& shots)
{
    for (int style : {0, 1}) {
        QWidget panel;
        setWindowClass(&panel, "#32770");
        panel.setGeometry(400, 300, 460, 200);
        const DWORD link = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        createWindow("vel_hyperlink", "&Dodaj", link, 0, QRect(16, 14, 60, 18), &panel, 1100);
        createWindow("vel_hyperlink", "&Popraw", link, 0, QRect(80, 14, 70, 18), &panel, 1101);
        createWindow("vel_hyperlink", "Usuń", link | HLS_HOVERBOX, 0, QRect(154, 14, 60, 18), &panel, 1102);
        // The window text carries two parts divided by a line break: the caption and the address.
        createWindow("vel_hyperlink", "Strona biura\nhttps://biuro.example.pl", link, 0, QRect(16, 40, 200, 18), &panel, 1103);
        QWidget* sort = createWindow("vel_hyperlink", "Sortuj", link | HLS_MENUTEXT, 0, QRect(16, 66, 220, 18), &panel, 1104);
        // The text is much longer than 150 pixels can hold, so the picture shows how a link that
        // does not fit is drawn.
        createWindow("vel_hyperlink", "Zestawienie rozliczeń wszystkich klientów biura", link, 0, QRect(16, 92, 150, 18),
                     &panel, 1105);
        QWidget* group = createWindow("vel_combohyperlink", "Grupa", link | HLS_MENUTEXT, 0, QRect(250, 14, 200, 18), &panel, 1700);
        QWidget* year = createWindow("vel_combohyperlink", "Rok", link | HLS_MENUTEXT, 0, QRect(250, 40, 200, 18), &panel, 1701);
        panel.ensurePolished();
        QMenu menu;
        appendCommand(&menu, 501, "według &nazwy");
        appendCommand(&menu, 502, "według &NIP");
        // The menu travels by address in wParam, and 502 names its second entry, "według NIP".
        sendMessage(sort, HLM_SETMENU, reinterpret_cast<WPARAM>(&menu), 502);
        const struct {
            const char* text;
            LPARAM data;
        } groups[] = {{"Wszystkie", -1}, {"Stali klienci", 7}, {"", 0}, {"Sezonowi", 8}, {"Spółki handlowe", 9}};
        for (const auto& item : groups) {
            // LB_ADDSTRING returns the index of the new entry. The data is attached through that
            // index and not through a count of the loop, so it stays with its text wherever the
            // list puts it.
            const LRESULT index = sendMessage(group, LB_ADDSTRING, 0, toLParam(item.text));
            sendMessage(group, LB_SETITEMDATA, static_cast<WPARAM>(index), item.data);
        }
        sendMessage(group, LB_SETCURSEL, 1);
        for (const char* y : {"2024", "2025", "2026"}) {
            const LRESULT index = sendMessage(year, LB_ADDSTRING, 0, toLParam(y));
            sendMessage(year, LB_SETITEMDATA, static_cast<WPARAM>(index), -1);
        }
        sendMessage(year, LB_SETCURSEL, 2);
        panel.show();
        CHookSupp::SetVisualStyle(&panel, style);
        QApplication::setActiveWindow(&panel);
        group->setFocus();
        settle();
        // Rows count from 0 in the order of adding, so row 3 is "Sezonowi", while the choice set
        // earlier is row 1, "Stali klienci". The row is set before the list is dropped, so the
        // list opens with it current.
        FindSubclass<CVelComboHyperlink>(group)->DropDown().GetListBox()->setCurrentRow(3);
        FindSubclass<CVelComboHyperlink>(group)->DropDown().Show();
        settle();
        // The open list is a window of its own and may reach beyond the panel. Its geometry is
        // read after the second wait, when it has its place on the screen.
        QRect area = panel.geometry().united(FindSubclass<CVelComboHyperlink>(group)->DropDown().GetSafeHwnd()->geometry());
        shots.save(area.adjusted(-4, -4, 4, 4), style ? "links-dotted.png" : "links-default.png");
        FindSubclass<CVelComboHyperlink>(group)->DropDown().Hide();
    }
}

// Puts three list boxes on one page, so a single picture covers the summary, the wizard steps and
// the dictionary list. The entries include long messages, quotation marks and Polish letters.
void lists(ScreenShots& shots)
{
    QWidget page;
    page.setGeometry(200, 120, 880, 420);
    CSummaryListBox summary;
    summary.Create(&page, QRect(10, 10, 420, 190), 1250);
    summary.SetAutoScroll(true);
    summary.AddHead(0, "Deklaracje VAT-7 za maj 2026");
    summary.AddItem(1, "Kowalski Sp. z o.o.", "Deklaracja zapisana w bazie klienta.");
    summary.AddItem(2, "Nowak i Wspólnicy", "Błąd: brak uprawnień do bazy \"NOWAK_2026\"; deklaracja nie została zapisana, "
                                          "sprawdź login i hasło.");
    summary.AddHead(0, "Wydruk ksiąg");
    summary.AddItem(3, "", "Wydrukowano 12 stron.");
    summary.AddHead(0, "Archiwizacja podmiotu Zakład Ślusarski „Żuraw”");
    summary.AddItem(4, "ĆMA Usługi Transportowe", "Zapisano archiwum.");
    CWizListBox wizard;
    wizard.Create(&page, QRect(440, 10, 430, 190), 1251);
    // The second description has its own line break and so needs at least two lines, whatever the
    // width of the list.
    WLB_ITEM_INFO steps[] = {{"Wybór baz", "Zaznacz bazy klientów, w których zostanie wykonana operacja."},
                             {"Parametry", "Ustal okres i rodzaj deklaracji.\r\nMożesz też wybrać wydruk."},
                             {"Podsumowanie", "Sprawdź wybrane ustawienia przed uruchomieniem operacji."}};
    for (const auto& step : steps)
        wizard.AddString(step);
    // A row is made current here and in the list of dictionaries, so each shows a selected entry
    // between two plain ones.
    wizard.List()->setCurrentRow(1);
    CZestListBox dictionaries;
    dictionaries.Create(&page, QRect(10, 210, 860, 200), 1252);
    dictionaries.SetLines(2);
    // Three cells of 40 x 40, one for each entry below, whose last field (0 to 2) is the number of
    // the cell. Each square is inset by 6 pixels, so the one of cell 1 starts at x = 46.
    QPixmap strip(3 * 40, 40);
    strip.fill(Qt::white);
    {
        QPainter p(&strip);
        const QColor colours[] = {QColor(40, 120, 200), QColor(30, 150, 60), QColor(230, 160, 20)};
        for (int i = 0; i < 3; ++i) {
            p.setBrush(colours[i]);
            p.drawRoundedRect(i * 40 + 6, 6, 28, 28, 5, 5);
        }
    }
    dictionaries.SetBitmaps(strip, QPixmap(), QPixmap(), 3, 3, 1);
    ZLB_ITEM_INFO entries[] = {{"Grupy klientów", "Słownik grup, do których należą klienci biura.", "", "", 0},
                               {"Cechy klientów", "Cechy opisujące klientów, używane w filtrach list.", "", "", 1},
                               {"Gminy", "Gminy i ich urzędy skarbowe, potrzebne w deklaracjach.", "", "", 2}};
    for (const auto& entry : entries)
        dictionaries.AddString(entry);
    dictionaries.List()->setCurrentRow(1);
    page.show();
    settle();
    shots.save(page.geometry(), "lists.png");
}

void htmlView(ScreenShots& shots)
{
    QWidget form;
    form.setGeometry(300, 200, 520, 320);
    QWidget* container = createWindow("vel_htmlcnt", "", WS_CHILD | WS_VISIBLE, 0, QRect(10, 10, 500, 300), &form, 3200);
    container->ensurePolished();
    // With HCL_TEXT the last parameter is the markup itself and not an address. The two links use
    // a scheme of their own, and nothing here clicks them, so no handler is needed for the
    // picture.
    sendMessage(container, HCM_LOAD, HCL_TEXT,
                toLParam("<html><body style=\"font-family: sans-serif\"><h3>Parametry zestawienia</h3>"
                         "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
                         "<tr><th>Parametr</th><th>Wartość</th></tr>"
                         "<tr><td>Okres</td><td><a href=\"params://okres\">maj 2026</a></td></tr>"
                         "<tr><td>Grupa klientów</td><td><a href=\"params://grupa\">Spółki handlowe</a></td></tr>"
                         "<tr><td>Rozliczenie</td><td>kwartalne, z podatkiem VAT</td></tr></table>"
                         "<p>Zażółć gęślą jaźń — <b>wszystkie</b> polskie litery.</p></body></html>"));
    form.show();
    settle();
    shots.save(form.geometry(), "htmlview.png");
}

// The content of one section. Create builds the window under the parent it is given, and GetHWND
// hands it out. That parent owns the window, so the QPointer turns null when the parent deletes
// it; GetHWND also returns null before Create has run.
class SectionDialog : public ITodayWindow {
public:
    SectionDialog(QSize size, QStringList lines) : size_(size), lines_(std::move(lines)) {}
    bool Create(QWidget* parent) override
    {
        window_ = new QWidget(parent);
        window_->resize(size_);
        // Links start at y = 4 and follow every 20 pixels. Three of them end at 4 + 40 + 18 = 62,
        // within the 70 pixels of the tasks section, and two end at 42, within 50; a longer list
        // needs a taller size.
        int y = 4;
        for (const QString& line : lines_) {
            createWindow("vel_hyperlink", line.toStdString(), WS_CHILD | WS_VISIBLE, 0, QRect(8, y, size_.width() - 16, 18),
                         window_, 0xFFFF);
            y += 20;
        }
        return true;
    }
    QWidget* GetHWND() override { return window_; }

private:
    QSize size_;
    QStringList lines_;
    QPointer<QWidget> window_;
};

void todayPanel(ScreenShots& shots)
{
    // The three sections are declared before the panel, so they are destroyed after it and the
    // columns' pointers to them stay good for the panel's whole life.
    SectionDialog tasks(QSize(220, 70), {"Deklaracje VAT-7 (3)", "Przypomnienia o ZUS (5)", "Wydruki ksiąg"});
    SectionDialog clients(QSize(220, 50), {"Nowi klienci (2)", "Klienci bez umowy"});
    SectionDialog news(QSize(220, 50), {"Zmiany w przepisach", "Kursy walut NBP"});
    CTodayWnd panel;
    panel.setGeometry(300, 200, 520, 300);
    // A column can hold other columns: this one is given no section window and takes the tasks and
    // the clients below it, while the news column stands beside it with its own section.
    auto* work = new CTodayColumn("Praca na dziś", nullptr, 2);
    work->Add(new CTodayColumn("Zadania", &tasks));
    work->Add(new CTodayColumn("Klienci", &clients));
    panel.Add(work);
    panel.Add(new CTodayColumn("Wiadomości", &news, 1, 0, QPixmap(), RGB(58, 110, 165), CTodayColumn::DefaultFont(), false));
    panel.show();
    settle();
    shots.save(panel.geometry(), "todaypanel.png");
}

void eyes(ScreenShots& shots)
{
    QWidget form;
    form.setGeometry(500, 400, 220, 110);
    createWindow("vel_eyes", "", WS_CHILD | WS_VISIBLE, 0, QRect(10, 5, 200, 100), &form, 1500);
    form.show();
    // Puts the pointer at a fixed point to the right of the form and above it, so the picture does
    // not depend on where the pointer happened to be.
    QCursor::setPos(900, 300);
    settle();
    shots.save(form.geometry(), "eyes.png");
}

void planner(ScreenShots& shots)
{
    for (int style : {0, 1}) {
        QWidget form;
        setWindowClass(&form, "#32770");
        form.setWindowTitle(QString::fromUtf8("Terminarz biura"));
        form.setGeometry(200, 150, 620, 420);
        CBasePlannerCnt container;
        container.Create(&form, QRect(10, 10, 600, 400), 1800);
        CVelPlanner* planner = container.Planner();
        // Fixed dates keep the picture the same whatever day it is made on.
        planner->SetCaretDate(CVelOleDateTime(2006, 5, 10, 0, 0, 0).value());
        for (int d = 10; d <= 12; ++d)
            planner->GetSelection()->selectDay(CVelOleDateTime(2006, 5, d, 0, 0, 0).value());
        // 10 to 12 May 2006 are a Wednesday to a Friday, and the 19th is the Friday a week later,
        // so the chosen days form a block and a separate day.
        planner->GetSelection()->selectDay(CVelOleDateTime(2006, 5, 19, 0, 0, 0).value());
        sendMessage(container.PlannerWindow(), PLM_WEEKBACK);
        sendMessage(container.PlannerWindow(), PLM_WEEKBACK);
        form.show();
        CHookSupp::SetVisualStyle(&form, style);
        settle();
        shots.save(form.geometry(), style ? "planner-dotted.png" : "planner-default.png");
        // The fixed-row picture is taken in one look only, as the last step of that pass, because
        // it changes the grid mode and hides the day bar. The next pass builds a new container, so
        // the change does not reach it.
        if (style == 0) {
            planner->UstawTrybSiatki(CVelPlanner::SiatkaStalaWysokosc);
            sendMessage(container.PlannerWindow(), PLM_HIDEDAYBAR);
            settle();
            shots.save(form.geometry(), "planner-fixedrows.png");
        }
    }
}

void chart(ScreenShots& shots)
{
    QWidget form;
    form.setGeometry(250, 200, 520, 360);
    CChartWnd bars(1, 1, 1, "Obroty klientów 2006");
    bars.Create(&form, QRect(0, 0, 520, 360), 1900);
    // The first subscript is the group, with income in row 0 and costs in row 1 to match the
    // headers below, and the second is the month. SetGraphData takes them the other way round,
    // index first.
    const double values[2][6] = {{120.5, 98, 143, 160, 110, 175}, {80, 91, 75, 102, 96, 120}};
    for (int group = 0; group < 2; ++group)
        for (int index = 0; index < 6; ++index)
            bars.SetGraphData(index, group, values[group][index]);
    bars.SetHeaderText(0, "Przychody (tys. zł)");
    bars.SetHeaderText(1, "Koszty (tys. zł)");
    bars.SetMonthsIndexes(0, 6, 1);
    bars.AddLabel("Źródło: księgi przychodów");
    form.show();
    // The chart gets twice the default wait, here and again after the change of kind.
    settle(800);
    shots.save(form.geometry(), "chart-bars.png");
    // Only the kind changes; the data, headers and label set above serve for the pie as well.
    bars.SetKind(CChartWnd::KIND_PIE);
    settle(800);
    shots.save(form.geometry(), "chart-pie.png");
}

void editView(ScreenShots& shots)
{
    QWidget form;
    setWindowClass(&form, "#32770");
    form.setGeometry(300, 250, 360, 200);
    createWindow("Static", "Uwagi do deklaracji:", WS_CHILD | WS_VISIBLE, 0, QRect(10, 8, 300, 18), &form, 0xFFFF);
    createWindow("Static", "", WS_CHILD | WS_VISIBLE, 0, QRect(10, 30, 340, 160), &form, 2000);
    CCrystalEditControl editor;
    // The editor is built from the Static with id 2000, so that control has to be on the form
    // first.
    editor.CreateFromControl(2000, &form);
    // The text holds line breaks and leading tabs, so the picture also shows how the editor
    // indents them. fromUtf8 is needed for the Polish letters.
    editor.Editor()->setPlainText(QString::fromUtf8("Zaliczka za maj:\n\t- przelew 12.05\n\t- korekta VAT-7 złożona"));
    form.show();
    settle();
    shots.save(form.geometry(), "editview.png");
}

void credits(ScreenShots& shots)
{
    QWidget form;
    form.setGeometry(250, 150, 520, 330);
    QPixmap logo(120, 60);
    logo.fill(QColor(58, 110, 165));
    auto* matrix = new CMatrixCtrl("Zespół Quillon,Księgowość,Testy", logo, &form, 1);
    matrix->setGeometry(form.rect());
    form.show();
    // Called once the control has its final size and is shown, and before the ticks that advance
    // the rain.
    matrix->SetUpRain();
    // The steps are called directly and not left to a timer, so the picture shows a chosen stage
    // of the animation: 60 steps of rain, then 300 of the sweep.
    for (int i = 0; i < 60; ++i)
        matrix->RainTick();
    for (int i = 0; i < 300; ++i)
        matrix->SweepTick();
    settle(100);
    shots.save(form.geometry(), "credits-matrix.png");

    QWidget crawlForm;
    // Takes the same place as the first form, which stays open until the function returns. This
    // form is shown later and lies over it, and the screen grab takes what is on top.
    crawlForm.setGeometry(250, 150, 520, 330);
    QWidget* area = createWindow("Static", "", WS_CHILD | WS_VISIBLE, 0, crawlForm.rect(), &crawlForm, 3019);
    CStarWarsCtrl stars;
    for (const char* line : {"Quillon QX", "", "Biuro rachunkowe", "Księgi, deklaracje, płace", "", "Dziękujemy!"})
        stars.AddTextLine(line);
    crawlForm.show();
    // Attached after the lines are added and the form is shown, so the 40 frames below run on the
    // full text at the final size.
    stars.SubclassWindow(area);
    for (int i = 0; i < 40; ++i)
        stars.Frame();
    settle(100);
    shots.save(crawlForm.geometry(), "credits-crawl.png");
}

} // namespace

int main(int argc, char** argv)
{
    // Declared first, so it is destroyed last, after the pictures' helper and all the windows of
    // the scenes.
    shots::ShotSession session(argc, argv);
    if (!session.ready())
        return session.status();
    ScreenShots shots(QString::fromLocal8Bit(argv[1]));
    // The scenes share one screen, and a window left open could show up in later pictures, so each
    // scene has to remove its windows before it returns.
    balloonQuadrants(shots);
    infoIcons(shots);
    colourPicker(shots);
    flatMenu(shots);
    buttons(shots);
    links(shots);
    lists(shots);
    htmlView(shots);
    todayPanel(shots);
    eyes(shots);
    planner(shots);
    chart(shots);
    editView(shots);
    credits(shots);
    // Joined by OR, so a picture that could not be written makes the exit code non-zero even when
    // the session itself reports success.
    return session.status() | shots.status();
}
