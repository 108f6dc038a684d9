// The user dialog as the head of the office uses it: a new user, a copy too, is offered every right
// of both lists, and the rights of a user only shown can be read by scrolling but not changed.

#include "dellora_test_support.h"

#include "controls/core/hooksupp.h"
#include "controls/grid/mapcustgridcfg.h"
#include "controls/testing/loggedwarnings.h"
#include "controls/views/balloonhelp.h"
#include "framework/plugin/object/propertydlg.h"
#include "plugins/dictionaries/dialogs/personeldlg.h"
#include "plugins/dictionaries/dialogs/templates.h"
#include "platform/com/class_registry.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"

#include <QtCore/QTimer>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>

namespace qx::dellora::testing {
namespace {

using qx::com::Variant;

// The rights a page's list has ticked, in the order of their identifiers.
std::vector<std::int32_t> ticked(const CSlPersonelRightsPage& page)
{
    std::vector<std::int32_t> rights;
    qx::controls::CChoiceGrid* choices = page.Choices();
    if (!choices) return rights;
    long right = 0;
    for (BOOL more = choices->GetFirstCheckedID(right, 0); more; more = choices->GetNextCheckedID(right, 0))
        rights.push_back(static_cast<std::int32_t>(right));
    return rights;
}

// The list of a page as a copy of it reads.
std::string shown(const CSlPersonelRightsPage& page)
{
    qx::controls::CBaseGrid* grid = page.List() ? page.List()->Grid() : nullptr;
    if (!grid) return "(no grid)";
    grid->SetClipboardFlags(1);
    return grid->ClipboardText(false).toStdString();
}

// Makes the right the list's current and only selected row.
void moveTo(const CSlPersonelRightsPage& page, std::int32_t right)
{
    qx::controls::CBaseGrid* grid = page.List()->Grid();
    ASSERT_TRUE(grid->MoveToID(Variant(right), 1, 1)) << right;
}

// Types the text into the widget key by key, Polish letters too.
void type(QWidget* widget, const char* text)
{
    for (const QChar letter : QString::fromUtf8(text))
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(letter), Qt::NoModifier);
}

class UserDialog : public ::testing::Test {
protected:
    UserDialog()
    {
        controls::CHookSupp::InitCtrlsDll();
        controls::CHookSupp::InitVelControls();
        controls::CHookSupp::InitSubclass();
        controls::CHookSupp::InstallUIHook();
        // User 2 Jan Kowalski holds 1200 and 1401 and the sibling right 7.
        db.exec("INSERT INTO qpd_Uzytkownik (quz_Id, quz_Imie, quz_Nazwisko, quz_Identyfikator) VALUES"
                " (2, 'Jan', 'Kowalski', 'JK');"
                "INSERT INTO qpd_UprawnienieQX VALUES (7, 16, 'Kadry', 'Dodawanie pracownika'),"
                " (8, 2, 'Księgowość', 'Zamknięcie miesiąca');"
                "INSERT INTO qpd_UzytkUpraw VALUES (50, 2, 1200), (51, 2, 1401);"
                "INSERT INTO qpd_UzytkUprawQX VALUES (60, 2, 7);"
                "INSERT INTO pd_Identyfikator VALUES ('qpd_Uzytkownik', 100), ('qpd_UzytkUpraw', 100),"
                " ('qpd_UzytkUprawQX', 100);");
    }
    ~UserDialog() override { controls::CHookSupp::RemoveUIHook(); }

    // The rights of the dictionary the user with that identifier lacks, and his sibling rights.
    std::string rightsOf(const std::string& identifier) const
    {
        const std::string user = "(SELECT quz_Id FROM qpd_Uzytkownik WHERE quz_Identyfikator = '" + identifier + "')";
        return db.value("SELECT coalesce(string_agg(qupr_Id::text, ',' ORDER BY qupr_Id), '-') FROM qpd_Uprawnienie "
                        "WHERE qupr_Id NOT IN (SELECT quup_IdUprawnienie FROM qpd_UzytkUpraw WHERE quup_IdUzytkownik = " +
                        user + ")") +
               " / " +
               db.value("SELECT coalesce(string_agg(quug_IdUprawnienie::text, ',' ORDER BY quug_IdUprawnienie), '-') "
                        "FROM qpd_UzytkUprawQX WHERE quug_IdUzytkownik = " + user);
    }

    // The dialog of Jan Kowalski, shown.
    std::unique_ptr<CSlPersonelDlg> ShownDialogOfJan()
    {
        jan = qx::com::makeObject<CCoQvSlPersonel>();
        EXPECT_EQ(jan->Load(db.factory(), Variant(std::int32_t{2})), S_OK);
        auto dialog = std::make_unique<CSlPersonelDlg>(jan.get(), nullptr);
        EXPECT_TRUE(dialog->CreateModeless());
        dialog->show();
        QApplication::processEvents();
        return dialog;
    }

    OfficeFixture db;
    qx::com::ClassRegistration registration = qx::com::registerClass<CCoQvSlPersonel>();
    qx::com::ComPtr<qx::com::ComObject<CCoQvSlPersonel>> jan;
};

TEST_F(UserDialog, ANewUserIsOfferedEveryRightAndOkGrantsWhatStaysTicked)
{
    auto user = qx::com::makeObject<CCoQvSlPersonel>();
    ASSERT_EQ(user->New(db.factory(), Variant()), S_OK);
    CSlPersonelDlg dialog(user.get(), nullptr);
    ASSERT_TRUE(dialog.CreateModeless());
    CSlPersonelRightsPage& program = dialog.RightsPage(kUprawnienia);
    ASSERT_NE(program.Choices(), nullptr);
    EXPECT_EQ(std::to_string(ticked(program).size()), db.value("SELECT count(*) FROM qpd_Uprawnienie"));
    EXPECT_EQ(static_cast<long>(ticked(program).size()), program.Choices()->OnGetRecordCount());

    // The head takes the tax declarations away, the keyboard on the right's row; the sibling
    // programs' page he never opens.
    moveTo(program, 1401);
    program.Choices()->setFocus();
    QTest::keyClick(program.Choices(), Qt::Key_Space);
    qx::ui::setWindowText(dialog.item(kCtlNazwisko), "Wiśniewska");
    qx::ui::setWindowText(dialog.item(kCtlIdentyfikator), "EW");
    ASSERT_TRUE(dialog.HandleApply());
    dialog.DestroyWindow();
    EXPECT_EQ(rightsOf("EW"), "1401 / 7,8");
}

// A copy is a new user: he too is offered every right, whatever the user copied holds.
TEST_F(UserDialog, ACopyIsOfferedEveryRight)
{
    auto copy = qx::com::makeObject<CCoQvSlPersonel>();
    ASSERT_EQ(copy->NewCopy(db.factory(), Variant(std::int32_t{2})), S_OK);
    CSlPersonelDlg dialog(copy.get(), nullptr);
    ASSERT_TRUE(dialog.CreateModeless());
    EXPECT_EQ(std::to_string(ticked(dialog.RightsPage(kUprawnienia)).size()),
              db.value("SELECT count(*) FROM qpd_Uprawnienie"));
    dialog.DestroyWindow();
}

TEST_F(UserDialog, TheRightsOfAUserOnlyShownScrollButKeepTheirTicks)
{
    const auto dialog = ShownDialogOfJan();
    CSlPersonelRightsPage& program = dialog->RightsPage(kUprawnienia);
    qx::controls::CChoiceGrid* table = program.Choices();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isEnabled());
    ASSERT_GT(table->verticalScrollBar()->maximum(), 0) << "more rights than the list shows";

    const QPoint middle = table->viewport()->rect().center();
    QWheelEvent wheel(middle, table->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(table->viewport(), &wheel);
    EXPECT_GT(table->verticalScrollBar()->value(), 0) << "the wheel scrolls the list";

    moveTo(program, 1200);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Space);
    EXPECT_EQ(ticked(program), (std::vector<std::int32_t>{1200, 1401})) << "a tick of a user only shown stays";
    dialog->DestroyWindow();
}

// The dialog dragged larger gives the growth to its tabs and to the rights list of each page, and
// takes OK, Anuluj and Pomoc along to its corner; dragged back, all stand where they stood.
TEST_F(UserDialog, ResizedItsTabsAndListsGrowAndItsButtonsMove)
{
    const auto shown = ShownDialogOfJan();
    CSlPersonelDlg& dialog = *shown;
    const auto placeOf = [&dialog](QWidget* widget) { return QRect(widget->mapTo(&dialog, QPoint()), widget->size()); };
    const auto list = [&dialog](long which) -> QWidget* { return dialog.RightsPage(which).List(); };
    QWidget* tabs = dialog.item(static_cast<int>(qx::flg::kPropertyTabId));
    ASSERT_NE(tabs, nullptr);
    const QSize first = dialog.size();
    const QRect tabsBefore = placeOf(tabs);
    const QRect okBefore = placeOf(dialog.item(IDOK));
    const QRect helpBefore = placeOf(dialog.item(IDHELP));
    const QRect programListBefore = placeOf(list(kUprawnienia));

    constexpr int dx = 240;
    constexpr int dy = 160;
    dialog.resize(first + QSize(dx, dy));
    QApplication::processEvents();
    EXPECT_EQ(placeOf(tabs), tabsBefore.adjusted(0, 0, dx, dy));
    EXPECT_EQ(placeOf(dialog.item(IDOK)), okBefore.translated(dx, dy));
    EXPECT_EQ(placeOf(dialog.item(IDHELP)), helpBefore.translated(dx, dy));
    EXPECT_EQ(placeOf(list(kUprawnienia)), programListBefore.adjusted(0, 0, dx, dy));
    // The page first shown at the larger size fills it as well.
    dialog.m_wndTab.SelectPage(1);
    QApplication::processEvents();
    const QRect siblingList = placeOf(list(kUprawnieniaQX));
    EXPECT_EQ(siblingList.right(), programListBefore.right() + dx);
    EXPECT_EQ(siblingList.bottom(), programListBefore.bottom() + dy);

    dialog.resize(first);
    QApplication::processEvents();
    EXPECT_EQ(placeOf(tabs), tabsBefore);
    EXPECT_EQ(placeOf(dialog.item(IDOK)), okBefore);
    EXPECT_EQ(placeOf(list(kUprawnieniaQX)).bottomRight(), programListBefore.bottomRight());
    dialog.DestroyWindow();
}

// Tab and Shift+Tab lead out of a rights list to the dialog's other controls, as out of any list:
// the list does not walk its own cells with them.
TEST_F(UserDialog, TabLeavesTheRightsList)
{
    auto user = qx::com::makeObject<CCoQvSlPersonel>();
    ASSERT_EQ(user->Load(db.factory(), Variant(std::int32_t{2})), S_OK);
    CSlPersonelDlg dialog(user.get(), nullptr);
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QWidget* table = dialog.RightsPage(kUprawnienia).Choices();
    ASSERT_NE(table, nullptr);
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
        table->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), table);
        QTest::keyClick(table, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_NE(QApplication::focusWidget(), table);
        EXPECT_TRUE(QApplication::focusWidget() && dialog.isAncestorOf(QApplication::focusWidget()));
    }
    dialog.DestroyWindow();
}

// Each field of the user is named by a label whose underlined letter, with Alt, reaches it.
TEST_F(UserDialog, EachFieldHasALabelWhoseLetterReachesIt)
{
    auto user = qx::com::makeObject<CCoQvSlPersonel>();
    ASSERT_EQ(user->New(db.factory(), Variant()), S_OK);
    CSlPersonelDlg dialog(user.get(), nullptr);
    ASSERT_TRUE(dialog.CreateModeless());
    struct Case {
        long field;
        const char* label;
    };
    for (const Case& c : {Case{kCtlImie, "&Imię:"}, Case{kCtlNazwisko, "&Nazwisko:"}, Case{kCtlIdentyfikator, "I&dentyfikator:"}}) {
        SCOPED_TRACE(c.label);
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        const auto naming = std::find_if(labels.begin(), labels.end(),
                                         [&](const QLabel* label) { return label->buddy() == dialog.item(c.field); });
        ASSERT_NE(naming, labels.end());
        EXPECT_EQ((*naming)->text().toStdString(), c.label);
    }
    dialog.DestroyWindow();
}

// Each rights list names its table and its columns as the office's other lists do; the sibling programs' rights show the programs each belongs to as ticks, not as 0 and 1:
// Kadry (7) belongs to Solvane QX alone, Zamknięcie miesiąca (8) to Tammer QX alone.
TEST_F(UserDialog, TheRightsListsShowTheirColumnsAndTheSiblingProgramsAsTicks)
{
    auto user = qx::com::makeObject<CCoQvSlPersonel>();
    ASSERT_EQ(user->Load(db.factory(), Variant(std::int32_t{2})), S_OK);
    CSlPersonelDlg dialog(user.get(), nullptr);
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.m_wndTab.SelectPage(1);
    using Column = std::pair<std::string, std::string>;
    const std::vector<Column> program{{"qupr_Modul", "Grupa"}, {"qupr_Nazwa", "Nazwa"}};
    const std::vector<Column> sibling{{"DRV", "Dravo QX"},   {"TMR", "Tammer QX"}, {"BRS", "Brisel QX"},
                                      {"KLV", "Kelvex QX"},  {"SLV", "Solvane QX"}, {"NMX", "Nummet QX"},
                                      {"Modul", "Grupa"},    {"Nazwa", "Nazwa"}};
    for (const auto& [which, columns, table, key] :
         {std::tuple{kUprawnienia, program, "qpd_Uprawnienie", "qupr_Id"}, std::tuple{kUprawnieniaQX, sibling, "qpd_UprawnienieQX", "Id"}}) {
        SCOPED_TRACE(table);
        CSlPersonelRightsPage& page = dialog.RightsPage(which);
        ASSERT_NE(page.Choices(), nullptr);
        auto* cfg = dynamic_cast<qx::controls::CMapCustGridCfg*>(page.List()->GetCfg());
        ASSERT_NE(cfg, nullptr);
        EXPECT_EQ(cfg->tables()[0].strAlias, "uprawnienia");
        EXPECT_EQ(cfg->tables()[0].strTableName, table);
        EXPECT_EQ(cfg->tables()[0].strKeyField, key);
        std::vector<Column> shownColumns;
        for (unsigned long c = 0; c < cfg->GetColumnsCount(); ++c)
            if (const auto* column = cfg->GetColumnInfo(static_cast<int>(c)); column->shown())
                shownColumns.emplace_back(column->strDBField, column->strDefCaption);
        EXPECT_EQ(shownColumns, columns);
    }
    CSlPersonelRightsPage& page = dialog.RightsPage(kUprawnieniaQX);
    EXPECT_EQ(shown(page).substr(0, shown(page).find("\r\n")), "Drv\tTamm\tBrisl\tKlv\tSolv\tNmt\tGrupa\tNazwa");
    qx::controls::CChoiceGrid* grid = page.Choices();
    std::vector<std::string> ticks;
    for (const qx::controls::GridColumn& column : grid->Model().columns())
        if (column.style.control == qx::controls::kCtrlCheckBox) ticks.push_back(column.caption);
    EXPECT_EQ(ticks, (std::vector<std::string>{"Drv", "Tamm", "Brisl", "Klv", "Solv", "Nmt"}));
    struct Case {
        std::int32_t right;
        const char* field;
        std::int32_t value;
    };
    for (const Case& c : {Case{7, "SLV", 1}, Case{7, "TMR", 0}, Case{8, "TMR", 1}, Case{8, "DRV", 0}}) {
        SCOPED_TRACE(std::to_string(c.right) + " " + c.field);
        Variant value;
        ASSERT_EQ(page.List()->GetValueFromID(Variant(c.right), Variant(std::string(c.field)), value), S_OK);
        EXPECT_EQ(value.converted(VT_I4).get<VT_I4>(), c.value);
    }
    dialog.DestroyWindow();
}

// The head of the office holds every right: his lists are plain, without ticks, and his rights
// are neither cleared nor granted on saving.
TEST_F(UserDialog, TheHeadsRightsListsArePlain)
{
    auto head = qx::com::makeObject<CCoQvSlPersonel>();
    ASSERT_EQ(head->Load(db.factory(), Variant(std::int32_t{1})), S_OK);
    CSlPersonelDlg dialog(head.get(), nullptr);
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.m_wndTab.SelectPage(1);
    for (const long which : {kUprawnienia, kUprawnieniaQX}) {
        CSlPersonelRightsPage& page = dialog.RightsPage(which);
        ASSERT_NE(page.List(), nullptr);
        EXPECT_EQ(page.Choices(), nullptr);
        EXPECT_NE(shown(page).find("\r\n"), std::string::npos);
    }
    dialog.DestroyWindow();
}

// The sibling rights that cannot be read again leave the list as it was, and the page says nothing;
// rights that cannot be read at all still give the page its list, without rows.
TEST_F(UserDialog, AFailedReadingOfTheSiblingRightsKeepsTheListQuietly)
{
    const qx::controls::testing::LoggedWarnings logged;
    const std::vector<std::string>& warnings = qx::controls::testing::LoggedWarnings::collected();
    auto user = qx::com::makeObject<CCoQvSlPersonel>();
    ASSERT_EQ(user->New(db.factory(), Variant()), S_OK);
    CSlPersonelDlg dialog(user.get(), nullptr);
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.m_wndTab.SelectPage(1);
    CSlPersonelRightsPage& page = dialog.RightsPage(kUprawnieniaQX);
    const std::string rows = shown(page);
    ASSERT_NE(rows.find("Kadry"), std::string::npos);
    db.exec("ALTER TABLE qpd_UprawnienieQX RENAME TO qpd_UprawnienieQX_stara");
    auto* solvane = qobject_cast<QAbstractButton*>(page.item(5084));
    ASSERT_NE(solvane, nullptr);
    solvane->click();
    QApplication::processEvents();
    EXPECT_EQ(shown(page), rows);
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(dynamic_cast<qx::controls::CBalloonHelp*>(window) && window->isVisible()) << "no balloon";
    dialog.DestroyWindow();

    CSlPersonelDlg unread(user.get(), nullptr);
    ASSERT_TRUE(unread.CreateModeless());
    unread.m_wndTab.SelectPage(1);
    CSlPersonelRightsPage& empty = unread.RightsPage(kUprawnieniaQX);
    ASSERT_NE(empty.Choices(), nullptr) << "the list is made";
    EXPECT_EQ(empty.Choices()->OnGetRecordCount(), 0);
    unread.DestroyWindow();
    db.exec("ALTER TABLE qpd_UprawnienieQX_stara RENAME TO qpd_UprawnienieQX");
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// The password dialog has its band, to the strip 5051.
TEST_F(UserDialog, ThePasswordDialogHasItsBand)
{
    struct Shown : CZmianaHaslaDlg {
        using CZmianaHaslaDlg::CZmianaHaslaDlg;
        using CZmianaHaslaDlg::BandRect;
    };
    auto head = qx::com::makeObject<CCoQvSlPersonel>();
    ASSERT_EQ(head->Load(db.factory(), Variant(std::int32_t{1})), S_OK);
    Shown dialog(head.get(), nullptr);
    ASSERT_TRUE(dialog.CreateModeless());
    EXPECT_EQ(dialog.BandRect().width(), dialog.width());
    dialog.DestroyWindow();
}

// The password dialog asks for the new password and its confirmation only, also when the head of
// the office changes his own: OK puts its encoding in the user's row and marks the user changed.
TEST_F(UserDialog, ThePasswordDialogAsksForTheNewPasswordTwice)
{
    auto head = qx::com::makeObject<CCoQvSlPersonel>();
    ASSERT_EQ(head->Load(db.factory(), Variant(std::int32_t{1})), S_OK);
    ASSERT_EQ(head->Edit(), S_OK);
    CSlPersonelDlg dialog(head.get(), nullptr);
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.show();
    QWidget* link = dialog.item(5073);
    ASSERT_NE(link, nullptr);
    std::vector<std::string> texts;
    int edits = -1;
    QTimer::singleShot(0, [&] {
        QWidget* password = QApplication::activeModalWidget();
        if (!password)
            return;
        for (const QLabel* label : password->findChildren<QLabel*>())
            texts.push_back(label->text().toStdString());
        edits = int(password->findChildren<QLineEdit*>().size());
        qx::ui::setWindowText(qx::ui::dialogItem(password, 5074), "Nowe hasło");
        qx::ui::setWindowText(qx::ui::dialogItem(password, 5075), "Nowe hasło");
        qx::ui::sendMessage(password, WM_COMMAND, IDOK, 0);
        QTimer::singleShot(0, [password] {
            if (password->isVisible())
                static_cast<qx::ui::Dialog*>(password)->endDialog(IDCANCEL);
        });
    });
    link->setFocus();
    QTest::keyClick(link, Qt::Key_Space);
    EXPECT_EQ(edits, 2);
    for (const std::string& text : texts)
        EXPECT_EQ(text.find("Dotychczasowe"), std::string::npos) << text;
    const std::string stored = TextOf(*head, kPersonel, "quz_Haslo");
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(stored.find("Nowe"), std::string::npos) << "kept encoded";
    EXPECT_TRUE(dialog.IsModified());
    dialog.DestroyWindow();
    head->EndEdit();
}

// Leaving the surname fills an empty identifier with the initials as typed; the identifier, once
// the focus is put there, has its text selected to be typed over.
TEST_F(UserDialog, LeavingTheSurnameFillsAnEmptyIdentifierWithTheInitials)
{
    struct Case {
        const char* firstName;
        const char* surname;
        const char* typedBefore;
        const char* identifier;
    };
    const Case cases[] = {
        {"ewa", "Świątek", "", "eŚ"},
        {"", "Nowak", "", "N"},
        {"Ewa", "Nowak", "wn", "wn"},
        {" ewa", "Nowak", "", " N"}, // the first characters, a blank too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surname + std::string(" ") + c.typedBefore);
        auto user = qx::com::makeObject<CCoQvSlPersonel>();
        ASSERT_EQ(user->New(db.factory(), Variant()), S_OK);
        CSlPersonelDlg dialog(user.get(), nullptr);
        ASSERT_TRUE(dialog.CreateModeless());
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QWidget* surname = dialog.item(kCtlNazwisko);
        auto* identifier = qobject_cast<QLineEdit*>(dialog.item(kCtlIdentyfikator));
        ASSERT_NE(identifier, nullptr);
        type(identifier, c.typedBefore);
        dialog.item(kCtlImie)->setFocus(Qt::TabFocusReason);
        type(dialog.item(kCtlImie), c.firstName);
        surname->setFocus(Qt::TabFocusReason);
        type(surname, c.surname);
        dialog.item(kCtlImie)->setFocus(Qt::BacktabFocusReason);
        EXPECT_EQ(identifier->text().toStdString(), c.identifier);

        identifier->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(identifier->selectedText().toStdString(), c.identifier);
        dialog.DestroyWindow();
    }
}

} // namespace
} // namespace qx::dellora::testing
