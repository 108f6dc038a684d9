// The client dialog's lists: the contact persons are the record's own rows, added from the page's
// link; the features and processes are ticked in choice lists whose ticks become the record's rows
// when the dialog is confirmed.

#include "client_test_support.h"

#include "controls/grid/basegrid.h"
#include "controls/views/infobtn.h"
#include "controls/views/subclassfind.h"
#include "platform/ui/window.h"
#include "plugins/clients/common/dialogcontrols.h"
#include "plugins/clients/dialogs/podmiotdlg.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace qx::entara::testing {
namespace {

using com::Variant;

constexpr int IDC_NIP_VALUE = static_cast<int>(kCtlNIP);

std::vector<long> ticked(CPodmiotChecklistPage& page)
{
    std::vector<long> ids;
    auto* grid = static_cast<controls::CChoiceGrid*>(page.m_pChoice->Grid());
    long id = 0;
    for (BOOL more = grid->GetFirstCheckedID(id, 0); more; more = grid->GetNextCheckedID(id, 0))
        ids.push_back(id);
    return ids;
}

TEST(PodmiotDlg, ListsShowTheRecordsRowsAndTheTicksBecomeItsRows)
{
    ClientDatabase db;
    db.dictionaries();
    db.exec("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_Serwer, qkh_BazaPodmiotu) VALUES "
            "(1, 'Żuraw', 'Żuraw Sp. z o.o.', 'BIURO', 'ZURAW');"
            "INSERT INTO qkh_OsobaKontakt VALUES (10, 1, 'Zofia Żak', '', '42 630', '');"
            "UPDATE qkh__Kontrahent SET qkh_IdOsobaKontakt = 10 WHERE qkh_Id = 1;"
            "INSERT INTO qkh_Cecha VALUES (1, 1, 1); INSERT INTO qkh_Atrybut VALUES (1, 1, 2)");
    auto client = com::makeObject<ScriptedPodmiot>();
    ASSERT_EQ(client->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
    ASSERT_EQ(client->Edit(), S_OK);
    client->answers.push_back({"Adam Bielecki", "a.bielecki@zuraw.pl", "601 222 333", "", false});
    CPodmiotDlg dialog(client.get(), nullptr);
    ASSERT_TRUE(dialog.CreateModeless());

    ASSERT_TRUE(dialog.m_wndTab.SelectPage(1));
    controls::CBaseGrid* contacts = dialog.m_dodatkowe.m_pContacts->Grid();
    ASSERT_NE(contacts, nullptr);
    EXPECT_EQ(contacts->OnGetRecordCount(), 1);
    QWidget* add = ui::dialogItem(&dialog.m_dodatkowe, 1188);
    ASSERT_NE(add, nullptr);
    add->setFocus();
    QTest::keyClick(add, Qt::Key_Space);
    EXPECT_EQ(client->shown.size(), 1u) << "the link opens the contact person's dialog";
    EXPECT_EQ(contacts->OnGetRecordCount(), 2);
    Variant current;
    ASSERT_TRUE(contacts->GetCurrentRowValue(Variant("qpk_Nazwisko"), current));
    EXPECT_EQ(current.toText(), "Adam Bielecki") << "the new person is the current row";

    ASSERT_TRUE(dialog.m_wndTab.SelectPage(2));
    EXPECT_EQ(ticked(dialog.m_grupy), (std::vector<long>{1}));
    EXPECT_NE(ui::dialogItem(&dialog.m_grupy, 1196), nullptr) << "the groups' add button";
    dialog.m_grupy.m_pChoice->AddId(3, 0);
    ASSERT_TRUE(dialog.m_wndTab.SelectPage(3));
    EXPECT_EQ(ticked(dialog.m_atrybuty), (std::vector<long>{2}));
    dialog.m_atrybuty.m_pChoice->RemoveAll();

    ASSERT_TRUE(dialog.HandleApply());
    EXPECT_EQ(db.scalar("SELECT string_agg(qck_IdCecha::text, ',' ORDER BY qck_IdCecha) FROM qkh_Cecha"), "1,3");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qkh_Atrybut"), "0");
    EXPECT_EQ(db.scalar("SELECT string_agg(qpk_Nazwisko, ',' ORDER BY qpk_Nazwisko) FROM qkh_OsobaKontakt"),
              "Adam Bielecki,Zofia Żak");
    client->EndEdit();
}


// The client "Żuraw", without features or processes, open for editing in its dialog.
class ZurawDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.dictionaries();
        db.exec("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_Serwer, qkh_BazaPodmiotu) VALUES "
                "(1, 'Żuraw', 'Żuraw Sp. z o.o.', 'BIURO', 'ZURAW')");
        ASSERT_EQ(client->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
        ASSERT_EQ(client->Edit(), S_OK);
        // The dialog was made before the record was open for editing: bound again, it is not only shown.
        dialog.SetObject(client.get());
    }
    void TearDown() override { client->EndEdit(); }

    ClientDatabase db;
    com::ComPtr<com::ComObject<ScriptedPodmiot>> client = com::makeObject<ScriptedPodmiot>();
    CPodmiotDlg dialog{client.get(), nullptr};
};

// An etched line parts the client's header from the pages.
TEST_F(ZurawDialog, AnEtchedLinePartsTheHeaderFromThePages)
{
    ASSERT_TRUE(dialog.CreateModeless());
    const QWidget* tab = ui::findDescendant(&dialog, static_cast<int>(flg::kPropertyTabId));
    const QWidget* form = ui::findDescendant(&dialog, 1166);
    ASSERT_TRUE(tab && form);
    int lines = 0;
    for (const QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if ((ui::windowStyle(child) & 0x1F) == SS_ETCHEDHORZ && child->geometry().top() >= form->geometry().bottom() &&
            child->geometry().bottom() <= tab->geometry().top())
            ++lines;
    EXPECT_EQ(lines, 1);
    dialog.DestroyWindow();
}

// The header's values are plain statics: a long name is cut, with no "…" of the dialog's own.
TEST_F(ZurawDialog, TheHeaderValuesArePlainLeftStatics)
{
    ASSERT_TRUE(dialog.CreateModeless());
    for (const int id : {1170, 1160, IDC_NIP_VALUE, 1165, 1166}) {
        const QWidget* value = ui::findDescendant(&dialog, id);
        ASSERT_NE(value, nullptr) << id;
        EXPECT_EQ(ui::windowStyle(value) & SS_ENDELLIPSIS, 0u) << id;
        EXPECT_EQ(ui::windowStyle(value) & SS_TYPEMASK, SS_LEFT) << id;
    }
    dialog.DestroyWindow();
}

// Enter belongs to the list even when the list has no default action: the dialog stays open with its
// tick, and only OK stores it.
TEST_F(ZurawDialog, EnterInATickListStaysWithTheList)
{
    bool openAfterEnter = false;
    QTimer::singleShot(0, [this, &openAfterEnter] {
        ASSERT_TRUE(dialog.m_wndTab.SelectPage(3));
        QWidget* processes = dialog.m_atrybuty.m_pChoice->Grid();
        processes->setFocus();
        QTest::keyClick(processes, Qt::Key_Space);
        QTest::keyClick(processes, Qt::Key_Return);
        QTimer::singleShot(0, [this, &openAfterEnter] {
            openAfterEnter = dialog.isVisible();
            if (openAfterEnter)
                dialog.endDialog(IDCANCEL);
        });
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qkh_Atrybut"), "0");
}

// A pasted NUL, which the database cannot hold, is refused beside its control under the control's
// label, before the record's own checks query with it; nothing names a column or a placeholder.
TEST_F(ZurawDialog, ATextTheDatabaseRefusesIsToldBesideItsFieldByItsLabel)
{
    const struct {
        int page;
        int control;
        const char* label;
    } cases[] = {
        {1, 1202, "Uwagi"},
        {4, static_cast<int>(kCtlBazaPodmiotu), "Baza danych"},
    };
    ASSERT_TRUE(dialog.CreateModeless());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(dialog.m_wndTab.SelectPage(c.page));
        QWidget* page = dialog.m_wndTab.GetPage(c.page);
        QWidget* control = ui::dialogItem(page, c.control);
        ASSERT_NE(control, nullptr);
        const std::string before = ui::windowText(control);
        ui::setWindowText(control, std::string("ZUR\0AW", 6));
        EXPECT_FALSE(dialog.HandleApply());
        ASSERT_EQ(client->Errors()->size(), 1u);
        const auto& error = client->Errors()->front();
        EXPECT_EQ(error.strMessage, "Tekst w polu „" + std::string(c.label) + "” zawiera niedozwolony znak NUL (o kodzie 0).");
        EXPECT_EQ(error.nCtrlID, static_cast<UINT>(c.control)) << "told beside the control";
        ui::setWindowText(control, before);
    }
    EXPECT_EQ(db.scalar("SELECT qkh_BazaPodmiotu || '|' || qkh_Uwagi FROM qkh__Kontrahent"), "ZURAW|");
}

// A tax number that fails its check digit, as the company database holds it, is pointed out beside
// its field and keeps nothing of the client's own data from being saved.
TEST_F(ZurawDialog, AWrongTaxNumberIsMarkedBesideItsFieldAndTheClientIsSaved)
{
    client->ClientRow()->fields()["qkh_NIP"].setValue(Variant("5260250275"));
    client->ClientRow()->fields()["qkh_Panstwo"].setValue(Variant("Polska"));
    ASSERT_TRUE(dialog.CreateModeless());
    const auto* mark = controls::FindSubclass<controls::CInfoBtnImpl>(ui::dialogItem(&dialog, IDC_NIP_VALUE));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->IsShown());
    EXPECT_EQ(mark->Kind(), controls::IFK_WARNING);
    EXPECT_EQ(mark->Message().rfind("Nieprawidłowy NIP.", 0), 0u) << mark->Message();

    ASSERT_TRUE(dialog.m_wndTab.SelectPage(1));
    ui::setWindowText(ui::dialogItem(dialog.m_wndTab.GetPage(1), 1202), "Nowe uwagi");
    EXPECT_TRUE(dialog.HandleApply());
    EXPECT_EQ(db.scalar("SELECT qkh_NIP || '|' || qkh_Uwagi FROM qkh__Kontrahent"), "5260250275|Nowe uwagi");
    EXPECT_TRUE(mark->IsShown()) << "the mark stays after the save";
}

// The contacts list has no default action: a double click changes nothing, and Enter is left to the
// dialog as in every such list; neither opens the person's dialog.
TEST_F(ZurawDialog, EnterOrADoubleClickOnAContactOpensNoPerson)
{
    db.exec("INSERT INTO qkh_OsobaKontakt VALUES (10, 1, 'Zofia Żak', '', '42 630', '');"
            "UPDATE qkh__Kontrahent SET qkh_IdOsobaKontakt = 10 WHERE qkh_Id = 1");
    ASSERT_EQ(client->EndEdit(), S_OK);
    ASSERT_EQ(client->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
    ASSERT_EQ(client->Edit(), S_OK);
    dialog.SetObject(client.get());
    client->answers.push_back({"Zofia Żak-Nowak", "", "42 630", "", true});
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.show();
    ASSERT_TRUE(dialog.m_wndTab.SelectPage(1));
    controls::CBaseGrid* contacts = dialog.m_dodatkowe.m_pContacts->Grid();
    ASSERT_NE(contacts, nullptr);
    ASSERT_EQ(contacts->OnGetRecordCount(), 1);
    const QRect cell = contacts->visualRect(contacts->currentIndex());
    QTest::mouseClick(contacts->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(contacts->viewport(), Qt::LeftButton, {}, cell.center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(client->shown.empty()) << "a double click opened the person's dialog";
    EXPECT_FALSE(dialog.IsModified());
    EXPECT_TRUE(dialog.isVisible());
    contacts->setFocus();
    QTest::keyClick(contacts, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(client->shown.empty()) << "Enter opened the person's dialog";
    dialog.DestroyWindow();
}

// A malformed e-mail address is pointed out beside its field as it is typed, and the person is kept
// with it all the same.
TEST_F(ZurawDialog, AMalformedEmailOfAContactIsMarkedBesideItsFieldAndThePersonIsKept)
{
    CPodmiotOsobaDlg contact(nullptr, nullptr);
    contact.m_fields = {};
    std::vector<std::string> marks; // the mark's message, empty while it is not shown
    QTimer::singleShot(0, [&] {
        ui::setWindowText(ui::dialogItem(&contact, 1209), "Żaneta Wąs");
        auto* mail = qobject_cast<QLineEdit*>(ui::dialogItem(&contact, 1180));
        const auto* mark = mail ? controls::FindSubclass<controls::CInfoBtnImpl>(mail) : nullptr;
        if (mark) {
            mail->setFocus();
            for (const char* typed : {"zaneta@", "biuro.pl"}) {
                QTest::keyClicks(mail, typed);
                marks.push_back(mark->IsShown() ? mark->Message() : "");
            }
            QTest::keyClick(mail, Qt::Key_Backspace);
            QTest::keyClick(mail, Qt::Key_Backspace);
            QTest::keyClick(mail, Qt::Key_Backspace);
            marks.push_back(mark->IsShown() ? mark->Message() : "");
        }
        ui::sendMessage(&contact, WM_COMMAND, IDOK, 0);
        // A dialog that OK left open is given up, so the test ends.
        QTimer::singleShot(0, [&contact] {
            if (contact.isVisible())
                contact.endDialog(IDCANCEL);
        });
    });
    EXPECT_EQ(contact.DoModal(), IDOK);
    EXPECT_EQ(marks, (std::vector<std::string>{"Nieprawidłowy adres e-mail.", "", "Nieprawidłowy adres e-mail."}));
    EXPECT_EQ(contact.m_fields.email, "zaneta@biuro");
}

TEST_F(ZurawDialog, TheGroupsPlusOpensTheDictionaryAndTheNewGroupBecomesTheClients)
{
    // Both dialogs are modal, as in the program: each is answered once it runs.
    struct Seen {
        std::string editorTitle;
        std::string chosenGroup;
    };
    auto seen = std::make_shared<Seen>();
    QTimer::singleShot(0, [this, seen] {
        ASSERT_TRUE(dialog.m_wndTab.SelectPage(2));
        auto* groups = qobject_cast<QComboBox*>(ui::dialogItem(&dialog.m_grupy, 1157));
        QWidget* add = ui::dialogItem(&dialog.m_grupy, 1196);
        if (groups && add) {
            QTimer::singleShot(0, [seen] {
                QWidget* editor = QApplication::activeModalWidget();
                auto* name = editor ? editor->findChild<QLineEdit*>() : nullptr;
                if (!name)
                    return;
                seen->editorTitle = editor->windowTitle().toStdString();
                name->setText("Sezonowi");
                QTest::keyClick(name, Qt::Key_Return);
            });
            add->setFocus();
            QTest::keyClick(add, Qt::Key_Space);
            seen->chosenGroup = groups->currentText().toStdString();
        }
        dialog.endDialog(dialog.HandleApply() ? IDOK : IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    QCoreApplication::processEvents();
    EXPECT_EQ(seen->editorTitle, "Grupa klientów");
    EXPECT_EQ(seen->chosenGroup, "Sezonowi") << "the new group is chosen";
    EXPECT_EQ(db.scalar("SELECT g.qgkh_Nazwa FROM qkh__Kontrahent k JOIN qsl_GrupaKh g ON g.qgkh_Id = k.qkh_IdGrupa"),
              "Sezonowi");
}

// The letter of a label (Alt and the letter) takes the keyboard to the field or list after it, on
// every page and in the contact person's dialog.
TEST_F(ZurawDialog, TheLabelsLettersTakeTheKeyboardToTheirFieldsAndLists)
{
    const auto holdsFocus = [](QWidget* target) {
        QWidget* focus = QApplication::focusWidget();
        return target && focus && (focus == target || target->isAncestorOf(focus));
    };
    const auto press = [](QWidget& window, Qt::Key key) {
        // Away from the field first, so only the letter can bring the keyboard there.
        ui::dialogItem(&window, IDCANCEL)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
    };
    const auto field = [this](int page, int id) { return ui::dialogItem(dialog.m_wndTab.GetPage(page), id); };
    const auto tabs = [this] { return ui::dialogItem(&dialog, static_cast<int>(flg::kPropertyTabId)); };
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const struct {
        int page;
        Qt::Key key;
        std::function<QWidget*()> target;
        const char* label;
    } cases[] = {
        // The header's values take no focus: their labels' letters reach the next control that does.
        {0, Qt::Key_N, tabs, "&Nazwa:"},
        {0, Qt::Key_I, tabs, "N&IP:"},
        {1, Qt::Key_O, [this] { return dialog.m_dodatkowe.m_pContacts->Grid(); }, "&Osoby kontaktowe:"},
        {2, Qt::Key_G, [&] { return field(2, 1157); }, "&Grupa:"},
        {2, Qt::Key_C, [this] { return dialog.m_grupy.m_pChoice->Grid(); }, "&Cechy klienta:"},
        {3, Qt::Key_P, [this] { return dialog.m_atrybuty.m_pChoice->Grid(); }, "&Procesy:"},
        {4, Qt::Key_N, [&] { return field(4, IDC_SERWER); }, "&Nazwa:"},
        {4, Qt::Key_U, [&] { return field(4, IDC_UZYTKOWNIK); }, "&Użytkownik:"},
        {4, Qt::Key_H, [&] { return field(4, IDC_HASLO); }, "&Hasło:"},
    };
    int shownPage = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.page != shownPage) {
            ASSERT_TRUE(dialog.m_wndTab.SelectPage(shownPage = c.page));
        }
        press(dialog, c.key);
        // A letter two labels share ("&Nazwa:" of the header and of the database page) takes the
        // keyboard to each of them in turn.
        if (!holdsFocus(c.target()))
            QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
        EXPECT_TRUE(holdsFocus(c.target()));
    }
    for (const char* header : {"&Nazwa:", "N&IP:"}) {
        const auto labels = dialog.findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == header; })) << header;
    }

    CPodmiotOsobaDlg contact(nullptr, nullptr);
    ASSERT_TRUE(contact.CreateModeless());
    contact.show();
    QApplication::setActiveWindow(&contact);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&contact));
    press(contact, Qt::Key_E);
    EXPECT_TRUE(holdsFocus(ui::dialogItem(&contact, 1180))) << "Adres &e-mail:";
    press(contact, Qt::Key_N);
    EXPECT_TRUE(holdsFocus(ui::dialogItem(&contact, 1209))) << "Imię i &nazwisko:";
    contact.DestroyWindow();
}

} // namespace
} // namespace qx::entara::testing
