// Screenshots of the grid kit: a client list of a small fixture in both looks of the control
// library, sorted by a column with its heading's mark, with the sum row, marked rows and a cell tip;
// the list with type-to-find open, with the find bar and with the filter bar; a choice list; the column
// list and phrase search dialogs; "Parametry listy" with its sample grid; the headings dragged taller
// and wider; an edit grid with a combo cell dropped down, its amount cell with the calculator and
// its date cell with the calendar, and one with a type-ahead cell completing a name.

#include "controls/cells/distinctsub.h"
#include "controls/cells/gridvaluecells.h"
#include "controls/cells/gridcell_tip.h"
#include "controls/cells/sensecells.h"
#include "controls/core/hooksupp.h"
#include "controls/grid/choicecnt.h"
#include "controls/grid/editcnt.h"
#include "controls/grid/filterdlg.h"
#include "controls/grid/finddlg.h"
#include "controls/grid/gridcfgdlg.h"
#include "controls/grid/griddialogs.h"
#include "controls/grid/listcnt.h"
#include "controls/grid/searchedit.h"
#include "controls/grid/tests/listhost.h"
#include "controls/grid/tests/testlist.h"
#include "controls/shots/shotkit.h"
#include "controls/views/balloonhelp.h"
#include "controls/views/sysinfo.h"
#include "platform/ui/message.h"
#include "platform/ado/testing/throwaway_database.h"
#include "platform/ado/com_objects.h"
#include "sql/schema.h"

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include <cstdio>

using namespace qx::controls;

namespace {

// These are column ids, not grid positions. The Id column is hidden and takes no place in the
// grid, so grid column 1 is the name, although kName is 2.
enum ClientColumn : std::int32_t { kId = 1, kName, kNip, kCity, kBalance, kActive, kSince };

// The lists receive pointers to this record and to the tables below, which stay alive for the
// whole program.
const CVelListInfo kClients{1, 0, nullptr, 0, 1, 1, 1, 1, 1, kName, 0, 20, 24, 15, "Klienci", kDefaultColor,
                            kDefaultColor, nullptr, nullptr, 1, "", 0};

using testing::ListColumn;

const std::vector<CVelColInfo> kColumns{
    ListColumn(kId, "kl_Id", "Id", vftText, 40, false),
    ListColumn(kName, "kl_Nazwa", "Nazwa klienta", vftText, 210),
    ListColumn(kNip, "kl_NIP", "NIP", vftText, 95),
    ListColumn(kCity, "kl_Miasto", "Miejscowość", vftText, 110),
    ListColumn(kBalance, "kl_Saldo", "Saldo", vftAmount, 100, true, vaRight, vsfSum, "2"),
    ListColumn(kActive, "kl_Aktywny", "Aktywny", vftCheck, 65, true, vaCenter, vsfNone, "Tak\nNie"),
    ListColumn(kSince, "kl_Od", "Klient od", vftText, 85, true, vaCenter, vsfNone, "%Y-%m-%d"),
};

// The same clients edited in place: the city picked from a list.
CVelColInfo cityColumn()
{
    CVelColInfo city = ListColumn(kCity, "kl_Miasto", "Miejscowość", vftComboBox, 130);
    // The choices of the drop-down list are one string with a line break between entries.
    city.szCellParams = "Gdańsk\nKraków\nŁódź\nPoznań\nToruń\nWarszawa\nŻywiec";
    return city;
}

// The field names must match the five fields that editableClients selects. In the grid the name is
// column 1, the city 2, the balance 3 and the date 4; the casts in main rely on these places.
const std::vector<CVelColInfo> kEditColumns{
    ListColumn(kId, "kl_Id", "Id", vftText, 40, false),
    ListColumn(kName, "kl_Nazwa", "Nazwa klienta", vftText, 230),
    cityColumn(),
    ListColumn(kBalance, "kl_Saldo", "Saldo", vftAmount, 110, true, vaRight, vsfSum, "2"),
    ListColumn(kSince, "kl_Od", "Klient od", vftDate, 110, true, vaCenter),
};

// The SetConfig calls pass the table count as a plain 1, unlike the column count, which is taken
// from the vector. A second table here needs each of those calls changed too.
const std::vector<CVelTableInfo> kTables{{0, 0, 0, "K", "kl_Klient", "kl_Id", nullptr, nullptr, 0, 0}};

// Marks the clients whose balance is below zero.
class DebtMarker : public CBaseGridMarker {
protected:
    bool CheckRecord(qx::ado::Recordset& rs) override
    {
        // A null balance or one that does not convert to a double leaves the row unmarked, and so
        // does exactly zero. Of the fixture's clients, 2 (-1830) and 6 (-45.1) are marked.
        qx::com::Variant balance = rs.fields().item("kl_Saldo").value();
        return !balance.isNull() && SUCCEEDED(balance.changeType(VT_R8)) && balance.get<VT_R8>() < 0;
    }
    bool ModifyStyleRow(CBaseGrid*, CellStyle& style, ROWCOL, ROWCOL) override
    {
        // Changes just the text colour, to a dark red, and leaves the rest of the row's style as
        // it came.
        style.textColour = RGB(192, 0, 0);
        return true;
    }
};

// The edit grid whose name cell completes from the names already in the table.
class TypeAheadGrid : public CEditGrid {
public:
    TypeAheadGrid(QWidget* parent, CVelDistinctSub& sub) : CEditGrid(parent), sub_(sub) {}
    void RegisterUserControls() override
    {
        CEditGrid::RegisterUserControls();
        // Adds the completing control under its id after the base class has registered its own.
        // CustomizeColumn below refers to it by that id.
        RegisterControl(CVelDistSense::id, std::make_unique<CVelDistSense>(sub_));
    }
    HRESULT CustomizeColumn(ROWCOL column, CellStyle& style, CellStyle& header, qx::ado::Field* field) override
    {
        // The base class sets up the column first, so the control chosen here for column 1, the
        // name, replaces the one it gave. Its result is returned unchanged.
        const HRESULT hr = CEditGrid::CustomizeColumn(column, style, header, field);
        if (column == 1)
            style.control = CVelDistSense::id;
        return hr;
    }

private:
    // Held by reference: the source of names must outlive the grid. In main it is declared outside
    // the loop that makes the grids.
    CVelDistinctSub& sub_;
};

// Hands the source of names on to the grid it creates, so that main can configure this container
// like a plain CEditCnt.
class TypeAheadCnt : public CEditCnt {
public:
    TypeAheadCnt(QWidget* parent, CVelDistinctSub& sub) : CEditCnt(parent), sub_(sub) {}
    CBaseGrid* CreateGridWnd() override
    {
        m_bOwnGrid = 1;
        return new TypeAheadGrid(this, sub_);
    }

private:
    CVelDistinctSub& sub_;
};

// The picture of a window with the pop-ups that stand over it painted in where they stand.
void saveWithPopups(QWidget& window, const std::vector<QWidget*>& popups, const char* argvDir,
                    const QString& name)
{
    // Grabbing a window does not take in other top-level windows, so each visible pop-up is
    // grabbed by itself. Its place is the difference of the two screen positions: a pop-up at
    // (140, 220) over a window at (100, 100) is drawn at (40, 120). What reaches beyond the window
    // is cut off.
    QPixmap picture = window.grab();
    QPainter painter(&picture);
    for (QWidget* popup : popups)
        if (popup && popup->isVisible())
            painter.drawPixmap(popup->mapToGlobal(QPoint()) - window.mapToGlobal(QPoint()), popup->grab());
    // Painting must end before the pixmap is saved. The path is printed only when the file was
    // written.
    painter.end();
    const QString path = QDir(QString::fromLocal8Bit(argvDir)).filePath(name);
    if (picture.save(path))
        std::printf("%s\n", qPrintable(path));
}

// A press, moves and a release of the left button over a widget.
void dragPointer(QWidget* area, QPoint from, QPoint to)
{
    // The events are delivered at once, before send returns, so they can live on the stack. Moves
    // name no button of their own, and the release reports the left button as already up.
    const auto send = [area](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, area->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &event);
    };
    // A move without a button comes first, so the widget knows what the pointer is over before the
    // press. The end point may lie outside the widget, as in a real drag with the button held.
    send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// The events carry no text, so this suits keys such as F4 and Escape, not typed letters.
void pressKey(QWidget* target, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

void settle(int ms = 300)
{
    // The program has no running event loop of its own between shots. Timers, posted events and
    // repaints get their turn here.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The clients as an editable list's own recordset.
std::shared_ptr<qx::ado::Recordset> editableClients(const std::shared_ptr<qx::ado::Connection>& connection)
{
    // Each call opens a new recordset, so no two edit grids share a position or pending changes.
    // With batch locking, changes are kept in the recordset until a batch update is asked for.
    auto rows = qx::ado::Recordset::create();
    rows->setCursorLocation(qx::ado::adUseClient);
    rows->open("SELECT kl_Id, kl_Nazwa, kl_Miasto, kl_Saldo, kl_Od FROM kl_Klient ORDER BY kl_Nazwa", connection,
               qx::ado::adOpenKeyset, qx::ado::adLockBatchOptimistic, qx::ado::adCmdText);
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before the first widget, because Qt needs its application object by then and main
    // makes none itself.
    shots::ShotSession session(argc, argv);
    if (!session.ready())
        return 2;
    // Declared before the connection, the host and the lists, so it is destroyed after them.
    qx::ado::testing::ThrowawayDatabase database("grid-shots");
    const auto connection = database.connect();
    qx::sql::applyScripts(*connection, qx::sql::officeScripts());
    // The shots depend on these rows: two balances are below zero, "Piekarnia" is the one name
    // that begins with "pi", and "sp" occurs in two names, in "Sp." of client 1 and inside
    // "Transportowe" of client 3. A changed name can alter the search, find and filter pictures.
    connection->executeNoRecords(R"(
        CREATE TABLE kl_Klient (kl_Id integer PRIMARY KEY, kl_Nazwa citext, kl_NIP varchar(13), kl_Miasto citext,
                                kl_Saldo numeric(19,4), kl_Aktywny boolean, kl_Od date);
        INSERT INTO kl_Klient VALUES
            (1, 'Biuro Rachunkowe „Żuraw” Sp. z o.o.', '526-025-02-75', 'Łódź', 12500.5, true, '2019-03-01'),
            (2, 'Zakład Ślusarski Łukasz Gęś', '775-000-11-23', 'Kraków', -1830, true, '2020-11-15'),
            (3, 'ĆMA Usługi Transportowe', '951-123-45-67', 'Gdańsk', 312.25, false, '2018-06-30'),
            (4, 'Piekarnia u Źdźbła', '634-987-65-43', 'Żywiec', 0, true, '2021-01-04'),
            (5, 'Agencja Reklamowa Ósemka', '113-222-33-44', 'Poznań', 98765.43, true, '2017-09-12'),
            (6, 'Hurtownia Jaś i Małgosia', '879-555-66-77', 'Toruń', -45.1, false, '2022-02-28'),
            (7, 'Sklep „Pod Dębem”', '521-300-40-50', 'Warszawa', 1234567.89, true, '2016-12-01'))");
    // The lists get a bare pointer to this host, so it is made outside the loops and outlives
    // them.
    const auto host = qx::com::makeObject<testing::ListHost>(connection);

    // Every list is built anew for each look and goes through the same order: configuration and
    // settings, Init, the visual style, then show and settle before the picture.
    for (const int style : {0, 1}) {
        testing::TestListCnt list;
        list.SetUser(1);
        list.SetConfig(&kClients, kColumns.data(), static_cast<int>(kColumns.size()), kTables.data(), 1, host.get(),
                       "Tarvik.Klienci.Shots");
        list.GetCfg()->SetAscending(0);
        // The balances of the seven clients add up to 1344270.97, the value to expect in the sum
        // row.
        list.SetSummaryGrid(1);
        list.SetUseCfgFlag(0);
        list.setWindowTitle(QString::fromUtf8("Klienci"));
        list.resize(760, 300);
        list.Init();
        // Declared after the list and so destroyed before it. SetMarker(nullptr) further down
        // takes it off the grid while it still exists.
        DebtMarker marker;
        list.Grid()->SetMarker(&marker);
        CHookSupp::SetVisualStyle(&list, style);
        list.show();
        settle();
        list.Grid()->SetCurrentCell(3, 1);
        // Index 4 in the model is grid row 5. Selecting it without clearing keeps it apart from
        // the current cell in row 3, so the picture shows both states.
        list.Grid()->selectionModel()->select(list.Grid()->Model().index(4, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        list.Grid()->setFocus();
        settle();
        const QString look = QString::number(style);
        session.save(list, "grid_clients_style" + look + ".png");

        // The headings dragged taller and the row headings wider, as the user's pointer does it.
        {
            // A header view is a scroll area and gets its mouse events through the viewport, so
            // the drags are sent there.
            QWidget* columns = list.Grid()->horizontalHeader()->viewport();
            QWidget* rows = list.Grid()->verticalHeader()->viewport();
            // 30 pixels into the second section keeps the pointer off the borders between columns,
            // where a drag would change a column's width instead.
            const int x = list.Grid()->horizontalHeader()->sectionViewportPosition(1) + 30;
            // The drag starts 2 pixels inside the lower edge and ends 14 below it, a way of 16
            // pixels. The one for the row headings runs 22 pixels to the right.
            dragPointer(columns, QPoint(x, columns->height() - 2), QPoint(x, columns->height() + 14));
            dragPointer(rows, QPoint(rows->width() - 2, 8), QPoint(rows->width() + 20, 8));
            // The header's height is read again here, so the pointer comes to rest on the edge
            // where the drag has left it.
            QMouseEvent hover(QEvent::MouseMove, QPointF(x, columns->height() - 2),
                              columns->mapToGlobal(QPointF(x, columns->height() - 2)), Qt::NoButton, Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(columns, &hover);
            settle();
            session.save(list, "grid_dragged_header_style" + look + ".png");
            // Drags the edges back to fixed places, y 22 and x 13, so the shots that follow do not
            // show the enlarged headings.
            dragPointer(columns, QPoint(x, columns->height() - 2), QPoint(x, 22));
            dragPointer(rows, QPoint(rows->width() - 2, 8), QPoint(13, 8));
            settle();
        }

        // The tip of the NIP heading, painted into the list's picture where it stands.
        QHeaderView* header = list.Grid()->horizontalHeader();
        // The point lies just under the headings, 20 pixels into the NIP section. The header
        // counts sections from 0, so section 1 here is grid column 2 in the next call, whose row 0
        // is the heading.
        const QPoint place = header->mapToGlobal(QPoint(header->sectionViewportPosition(1) + 20, header->height()));
        list.Grid()->showCellTip(0, 2, place);
        settle();
        // The tip class has no meta-object of its own: a search by class would find every child widget.
        std::vector<QWidget*> tips;
        for (QWidget* child : list.Grid()->findChildren<QWidget*>())
            if (dynamic_cast<CVelTextCellTipWnd*>(child))
                tips.push_back(child);
        saveWithPopups(list, tips, argv[1], "grid_clients_tip_style" + look + ".png");
        list.Grid()->SetMarker(nullptr);
        list.Grid()->clearSelection();

        // Type-to-find in the list sorted by name: the user typed "pi".
        CListCnt searchList;
        searchList.SetConfig(&kClients, kColumns.data(), static_cast<int>(kColumns.size()), kTables.data(), 1,
                             host.get(), "Tarvik.Klienci.Szukanie.Shots");
        searchList.SetUseCfgFlag(0);
        searchList.setWindowTitle(QString::fromUtf8("Klienci"));
        searchList.resize(760, 260);
        searchList.Init();
        CHookSupp::SetVisualStyle(&searchList, style);
        searchList.show();
        settle();
        auto& searchGrid = static_cast<CListGrid&>(*searchList.Grid());
        // OnSearchVel needs a current cell and gives the character back without one.
        searchGrid.SetCurrentCell(1, 1);
        searchGrid.setFocus();
        settle();
        CVelSearchEdit* search = searchGrid.SearchEdit();
        // The first letter goes in by the call that starts a search; the second is sent to the
        // edit itself, which is open by then.
        search->OnSearchVel(QChar('p'));
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_I, Qt::NoModifier, QStringLiteral("i"));
        QCoreApplication::sendEvent(search, &typed);
        // Longer than the default 500 ms search delay plus one 100 ms tick, and well short of the
        // 5 seconds after which the edit hides. By then the edit shows "Piekarnia u Źdźbła" with
        // all but "Pi" selected.
        settle(700);
        saveWithPopups(searchList, {search}, argv[1], "grid_clients_search_style" + look + ".png");
        // Closes the pop-up and stops its timer before the same list is used for the bars.
        search->OnEndSearch();

        // A choice list with three clients ticked.
        CChoiceCnt choice;
        choice.SetConfig(&kClients, kColumns.data(), static_cast<int>(kColumns.size()), kTables.data(), 1, host.get(),
                         "Tarvik.Klienci.Wybor.Shots");
        choice.SetUseCfgFlag(0);
        choice.setWindowTitle(QString::fromUtf8("Wybór klientów"));
        choice.resize(760, 260);
        choice.Init();
        // These are kl_Id values, not row numbers, so the ticks stay with the same clients however
        // the list is sorted.
        for (const long id : {2L, 4L, 5L})
            choice.AddId(id, 0);
        CHookSupp::SetVisualStyle(&choice, style);
        choice.show();
        settle();
        session.save(choice, "grid_choice_style" + look + ".png");

        // The find bar docked above the list after a search that found two clients.
        InstallGridDialogs();
        // The query is a printf pattern: %% stands for one percent sign and %s for the phrase, so
        // "sp" gives ILIKE '%sp%', which matches regardless of case.
        searchList.SetFindParams({"SELECT kl_Id FROM kl_Klient WHERE kl_Nazwa ILIKE '%%%s%%'", "według nazwy",
                                  "wg nazwy klienta"});
        qx::ui::sendMessage(&searchList, WM_COMMAND, ID_GRID_FIND, 0);
        for (QWidget* child : searchList.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (auto* bar = dynamic_cast<CGridInstynktFindDlg*>(child)) {
                // The phrase is put into the bar's box before OnFind starts the search. A missing
                // box is skipped and leaves the phrase unset.
                if (auto* text = qobject_cast<QComboBox*>(bar->item(IDC_BAR_TEXT)))
                    text->setEditText(QStringLiteral("sp"));
                bar->OnFind();
                // A balloon is a top-level window, not a child of the list, so it is looked for
                // among those of the application. Hiding it keeps it from standing over later
                // shots.
                for (QWidget* tip : QApplication::topLevelWidgets())
                    if (dynamic_cast<CBalloonHelp*>(tip))
                        tip->hide();
            }
        settle();
        session.save(searchList, "grid_find_bar_style" + look + ".png");
        // The same command sent again closes the bar and frees its place for the filter bar.
        qx::ui::sendMessage(&searchList, WM_COMMAND, ID_GRID_FIND, 0);

        // The filter bar in its place: the list narrowed to the same two clients.
        searchList.SetSelectParams({"SELECT kl_Id FROM kl_Klient WHERE kl_Nazwa ILIKE '%%%s%%'", "według nazwy",
                                    "wg nazwy klienta"});
        qx::ui::sendMessage(&searchList, WM_COMMAND, ID_GRID_FILTER, 0);
        for (QWidget* child : searchList.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (auto* bar = dynamic_cast<CGridInstynktFilterDlg*>(child))
                bar->SetFilter("sp");
        settle();
        session.save(searchList, "grid_filter_bar_style" + look + ".png");
        qx::ui::sendMessage(&searchList, WM_COMMAND, ID_GRID_FILTER, 0);
        SetGridDialogProvider(nullptr);

        // The list's own dialogs: the column list, and the phrase search after a miss.
        CColumnsListDlg columns(searchList.GetCfg(), nullptr);
        // The function prepares the open dialog before its picture is taken. A dialog is a window
        // of its own, so it needs the visual style set again.
        session.shootModal(columns, "grid_columns_dialog_style" + look + ".png", [&](qx::ui::Dialog& dialog) {
            CHookSupp::SetVisualStyle(&dialog, style);
            if (auto* entries = qobject_cast<QListWidget*>(dialog.item(IDC_COLUMNS_LIST)))
                entries->setCurrentRow(2);
        });
        // The list's parameters, the amount column's data chosen in the sample.
        CGridCfgDlg parameters(&list, nullptr);
        session.shootModal(parameters, "grid_list_parameters_style" + look + ".png", [&](qx::ui::Dialog& dialog) {
            CHookSupp::SetVisualStyle(&dialog, style);
            CCustGrid& sample = parameters.Preview();
            // The column is looked up by its id, so the right one is chosen wherever the sample
            // grid places it.
            const int balance = sample.GetColFromColumnID(kBalance);
            sample.SetCurrentCell(3, balance);
            settle();
        });
        CFindTextDlg findText(&searchList, nullptr);
        session.shootModal(findText, "grid_find_text_style" + look + ".png", [&](qx::ui::Dialog& dialog) {
            CHookSupp::SetVisualStyle(&dialog, style);
            // None of the seven names contains this word, so FindNext is sure to miss.
            if (auto* phrase = qobject_cast<QLineEdit*>(dialog.item(IDC_FINDTEXT_PHRASE)))
                phrase->setText(QString::fromUtf8("Żółw"));
            findText.FindNext();
            settle();
        });
    }

    for (const int style : {0, 1}) {
        QWidget dialog;
        dialog.setWindowTitle(QString::fromUtf8("Klienci – edycja"));
        dialog.resize(560, 260);
        // Declared after its parent, so it is destroyed first and the dialog no longer holds it as
        // a child to delete.
        CEditCnt edit(&dialog);
        edit.SetConfig(&kClients, kEditColumns.data(), static_cast<int>(kEditColumns.size()), kTables.data(), 1,
                       host.get(), "Tarvik.Klienci.Edycja.Shots");
        edit.SetSummaryGrid(1);
        edit.SetUseCfgFlag(0);
        edit.SetMainRecordset(editableClients(connection));
        edit.setGeometry(0, 0, 560, 260);
        edit.Init();
        CHookSupp::SetVisualStyle(&dialog, style);
        dialog.show();
        settle();
        auto* grid = static_cast<CEditGrid*>(edit.Grid());
        grid->setFocus();
        grid->SetCurrentCell(3, 2);
        // Opens the editor of the current cell. Only then is the control's window asked for, a
        // combo box in the city column.
        grid->edit(grid->currentIndex());
        settle();
        auto* combo = qobject_cast<QComboBox*>(grid->ControlOf(2)->Window());
        if (combo)
            combo->showPopup();
        settle();
        // The dropped-down list stands in a window of its own around the combo's view, and that
        // window is the one painted in. Without a combo the null entry is skipped.
        saveWithPopups(dialog, {combo ? combo->view()->window() : nullptr}, argv[1],
                       "grid_edit_combo_style" + QString::number(style) + ".png");
        if (combo)
            combo->hidePopup();

        // The amount cell open with its calculator dropped down, then the date cell with its spin
        // and calendar.
        grid->SetCurrentCell(2, 3);
        grid->edit(grid->currentIndex());
        settle();
        // The cast is unchecked and holds because column 3 of kEditColumns is the amount column;
        // the date cast below relies on column 4 in the same way.
        auto* amount = static_cast<CVelGXCurrEdit*>(grid->ControlOf(3));
        if (QWidget* field = amount->Window()) {
            pressKey(field, Qt::Key_F4);
            settle();
            saveWithPopups(dialog, {amount->Calculator()}, argv[1], "grid_edit_amount_style" + QString::number(style) + ".png");
            // Escape goes to the calculator first and closes it, then to the field, which leaves
            // the cell. The calendar is closed by a second F4 instead.
            if (amount->Calculator())
                pressKey(amount->Calculator(), Qt::Key_Escape);
            pressKey(field, Qt::Key_Escape);
        }
        settle();
        grid->SetCurrentCell(2, 4);
        grid->edit(grid->currentIndex());
        settle();
        auto* date = static_cast<CVelGXDateTimeCtrl*>(grid->ControlOf(4));
        if (QWidget* field = date->Window()) {
            pressKey(field, Qt::Key_F4);
            settle();
            saveWithPopups(dialog, {date->Calendar()}, argv[1], "grid_edit_date_style" + QString::number(style) + ".png");
            pressKey(field, Qt::Key_F4);
            pressKey(field, Qt::Key_Escape);
        }
        settle();

        // The same grid only shown: its rows on the window colour, its text grey.
        grid->OnSetReadOnly(TRUE);
        settle();
        session.save(dialog, "grid_edit_readonly_style" + QString::number(style) + ".png");
    }

    // A type-ahead cell open: "pi" typed, the rest of the name completed from the table.
    CVelDistStringSub names;
    names.Init(qx::ado::wrapConnection(connection).get(), "kl_Id", "kl_Nazwa", "kl_Klient", "");
    for (const int style : {0, 1}) {
        QWidget dialog;
        dialog.setWindowTitle(QString::fromUtf8("Klienci – edycja"));
        dialog.resize(560, 230);
        TypeAheadCnt edit(&dialog, names);
        edit.SetConfig(&kClients, kEditColumns.data(), static_cast<int>(kEditColumns.size()), kTables.data(), 1,
                       host.get(), "Tarvik.Klienci.Podpowiedzi.Shots");
        edit.SetUseCfgFlag(0);
        edit.SetMainRecordset(editableClients(connection));
        edit.setGeometry(0, 0, 560, 230);
        edit.Init();
        CHookSupp::SetVisualStyle(&dialog, style);
        dialog.show();
        settle();
        auto* grid = static_cast<CEditGrid*>(edit.Grid());
        grid->setFocus();
        grid->SetCurrentCell(2, 1);
        QKeyEvent first(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, QStringLiteral("p"));
        // The first letter goes to the grid and opens the cell's editor; the second has to go to
        // the editor's window. If no editor opened, the shot is taken without the completion.
        QCoreApplication::sendEvent(grid, &first);
        if (QWidget* cell = grid->ControlOf(1)->Window()) {
            QKeyEvent second(QEvent::KeyPress, Qt::Key_I, Qt::NoModifier, QStringLiteral("i"));
            QCoreApplication::sendEvent(cell, &second);
            // Delivers the timer message by hand, so the lookup runs now and does not depend on
            // when the real timer would fire.
            qx::ui::sendMessage(cell, WM_TIMER, DISTINCT_TIMER_ID);
        }
        settle();
        session.save(dialog, "grid_edit_typeahead_style" + QString::number(style) + ".png");
    }
    return session.status();
}
