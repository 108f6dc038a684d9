// The lists of the dictionaries' dialogs: the entries of a dictionary in the database's Polish
// order, the current entry kept when the list is read again, a process's states following their
// moves with the moved state still current, Tab through the buttons in the order they stand, a
// phone of the company going at once, the company's tax number checked while it is
// typed, and any field of the company's changed by the user asked about on closing.

#include "dellora_test_support.h"

#include "controls/core/hooksupp.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/grid/basegrid.h"
#include "controls/grid/mapcustgridcfg.h"
#include "controls/views/infobtn.h"
#include "controls/views/subclassfind.h"
#include "platform/ui/window.h"
#include "plugins/dictionaries/dialogs/atrybutdlg.h"
#include "plugins/dictionaries/dialogs/danepodmiotudlg.h"
#include "plugins/dictionaries/dialogs/namedlg.h"
#include "plugins/dictionaries/dialogs/slownikdlg.h"
#include "plugins/dictionaries/dialogs/templates.h"
#include "plugins/dictionaries/records/slowniki.h"

#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace qx::dellora::testing {
namespace {

using qx::com::Variant;

// The library's window classes (links, edits) and their class procedures.
void registerLibraryClasses()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        qx::controls::CHookSupp::InitCtrlsDll();
        qx::controls::CHookSupp::InitVelControls();
        qx::controls::CHookSupp::InitSubclass();
    });
}

// The library's creation hook while it lives, as the program has it: controls get their behaviour
// (an edit of a number its checks) when they are made.
class CreationHook {
public:
    CreationHook()
    {
        registerLibraryClasses();
        qx::controls::CHookSupp::InstallUIHook();
    }
    ~CreationHook() { qx::controls::CHookSupp::RemoveUIHook(); }
    CreationHook(const CreationHook&) = delete;
    CreationHook& operator=(const CreationHook&) = delete;
};

// Runs the dialog, with the library's window classes registered; `act` works on it while it is up.
void whileShown(qx::controls::CFlgDialog& dialog, const std::function<void()>& act)
{
    registerLibraryClasses();
    QTimer::singleShot(0, [&] {
        act();
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
}

// The list's text as a copy of the whole list gives it: the heading row first, rows by lines and
// cells by tabs, the hidden columns left out.
std::string shown(qx::controls::CListCnt& list)
{
    qx::controls::CBaseGrid* grid = list.Grid();
    if (!grid) return "(no grid)";
    grid->SetClipboardFlags(1);
    return grid->ClipboardText(false).toStdString();
}

TEST(DictionaryLists, EntriesInPolishOrderAndTheCurrentOneKeptWhenReadAgain)
{
    OfficeFixture db;
    db.exec("INSERT INTO qsl_GrupaKh VALUES (1, 'Żurawie'), (2, 'agencje'), (3, 'Ćwiczenia'), (4, 'Banki')");
    CSlownikDlg dialog(db.host.instance(), kSlownikGrupyKh, nullptr);
    whileShown(dialog, [&] {
        auto* list = dialog.List();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(shown(*list), "Nazwa\r\nagencje\r\nBanki\r\nĆwiczenia\r\nŻurawie\r\n");
        qx::controls::CBaseGrid* grid = list->Grid();
        ASSERT_TRUE(grid->MoveToID(Variant(std::int32_t{3}), 1, 1));

        db.exec("INSERT INTO qsl_GrupaKh VALUES (5, 'Apteki')");
        ASSERT_TRUE(grid->PostEdit(Variant(std::int32_t{3})));
        EXPECT_NE(shown(*list).find("Apteki"), std::string::npos);
        Variant current;
        ASSERT_TRUE(grid->GetID(current));
        EXPECT_EQ(current.toText(), "3") << "the list stays on the entry it stood on";
        EXPECT_FALSE(grid->MoveToID(Variant(std::int32_t{99}), 1, 1));
    });
}

// Each dictionary's grid: its title is the dictionary's name, the key is never shown, the period
// of a process reads as words and a user's activity as the column's mark.
TEST(DictionaryLists, EachDictionaryShowsItsOwnColumns)
{
    OfficeFixture db;
    db.exec("INSERT INTO qsl_Atrybut VALUES (1, 'VAT', 0), (2, 'Bilans', 1), (3, 'PIT', 2);"
            "INSERT INTO qpd_Uzytkownik (quz_Id, quz_Imie, quz_Nazwisko, quz_Identyfikator, quz_Status) VALUES"
            " (2, 'Jan', 'Kowalski', 'JK', false);");
    struct Case {
        long number;
        const char* title;
        const char* rows; // the heading row and the rows this test stored
    };
    const Case cases[] = {
        {kSlownikAtrybuty, "Procesy realizowane w quillonie",
         "Nazwa\tOkresowość\r\nBilans\troczny\r\nPIT\tkwartalny\r\nVAT\tmiesięczny\r\n"},
        {kSlownikPersonel, "Personel", "Jan\tKowalski\t \r\n"},
        {kSlownikGrupyAtr, "", "Nazwa\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        CSlownikDlg dialog(db.host.instance(), c.number, nullptr);
        whileShown(dialog, [&] {
            ASSERT_NE(dialog.List(), nullptr);
            EXPECT_EQ(dialog.List()->GetTitle(), c.title);
            const std::string text = shown(*dialog.List());
            EXPECT_NE(text.find(c.rows), std::string::npos) << text;
            if (c.number == kSlownikPersonel) {
                EXPECT_EQ(text.substr(0, text.find('\r')), "Imię\tNazwisko\tAktywny");
            }
            // The ordering controls are in the window and never shown.
            for (const int id : {5057, 5058, 5059, 5063}) {
                const QWidget* control = qx::ui::dialogItem(&dialog, id);
                ASSERT_NE(control, nullptr) << id;
                EXPECT_TRUE(control->isHidden()) << id;
            }
        });
    }
}

// Each name dictionary edits its entries in its own dialog, on its own template.
TEST(DictionaryLists, EachNameDictionaryHasItsOwnDialog)
{
    OfficeFixture db;
    auto group = qx::com::makeObject<CCoQvSlGrupyKh>();
    auto feature = qx::com::makeObject<CCoQvSlCechyKh>();
    auto processGroup = qx::com::makeObject<CCoQvSlGrupyAtr>();
    for (CCoQvSlownikNazw* record : {static_cast<CCoQvSlownikNazw*>(group.get()),
                                     static_cast<CCoQvSlownikNazw*>(feature.get()),
                                     static_cast<CCoQvSlownikNazw*>(processGroup.get())})
        ASSERT_EQ(record->New(db.factory(), Variant()), S_OK);
    CSlGrupaKhDlg groupDialog(group.get(), nullptr);
    CSlCechaKhDlg featureDialog(feature.get(), nullptr);
    CSlGrupaAtrDlg processGroupDialog(processGroup.get(), nullptr);
    const std::pair<qx::controls::CFlgDialog*, const char*> dialogs[] = {
        {&groupDialog, "Grupa klientów"}, {&featureDialog, "Cecha klienta"}, {&processGroupDialog, "Grupa atrybutów"}};
    for (const auto& [dialog, caption] : dialogs)
        whileShown(*dialog, [&] { EXPECT_EQ(dialog->windowTitle().toStdString(), caption); });
}

// Every dictionary's window opens with the keyboard on its list, where Insert adds an entry.
TEST(DictionaryLists, TheKeyboardStartsOnTheList)
{
    OfficeFixture db;
    const auto focusInside = [](QWidget* control) {
        QWidget* focus = QApplication::focusWidget();
        return control && focus && (focus == control || control->isAncestorOf(focus));
    };
    // The window manager gives the opened window the keyboard.
    const auto activated = [](QWidget& dialog) {
        dialog.activateWindow();
        return QTest::qWaitForWindowActive(&dialog);
    };
    for (const long number : {kSlownikGrupyKh, kSlownikCechyKh, kSlownikGrupyAtr, kSlownikAtrybuty, kSlownikPersonel}) {
        SCOPED_TRACE(number);
        CSlownikDlg dialog(db.host.instance(), number, nullptr);
        whileShown(dialog, [&] {
            ASSERT_TRUE(activated(dialog));
            EXPECT_TRUE(focusInside(dialog.List()));
        });
    }

    CSlownikDlg personnel(db.host.instance(), kSlownikPersonel, nullptr);
    std::string opened;
    whileShown(personnel, [&] {
        ASSERT_TRUE(activated(personnel));
        ASSERT_TRUE(focusInside(personnel.List()));
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &personnel) {
                opened = modal->windowTitle().toStdString();
                QTest::keyClick(modal, Qt::Key_Escape);
            }
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
    });
    EXPECT_FALSE(opened.empty()) << "Insert on the list opens the new user's window";
}

TEST(DictionaryLists, AMovedStateShowsInItsNewPlaceAndStaysCurrent)
{
    OfficeFixture db;
    db.exec("INSERT INTO qsl_Atrybut VALUES (1, 'VAT', 0);"
            "INSERT INTO qsl_AtrybutStan (qst_Id, qst_IdAtrybut, qst_Nazwa, qst_Pozycja) VALUES"
            " (11, 1, 'Naliczony', 1), (12, 1, 'Wydrukowany', 2), (13, 1, 'Wysłany', 3);"
            "INSERT INTO pd_Identyfikator VALUES ('qsl_AtrybutStan', 100), ('qsl_Atrybut', 100);");
    auto process = qx::com::makeObject<CCoQvSlAtrybuty>();
    ASSERT_EQ(process->Load(db.factory(), Variant(std::int32_t{1})), S_OK);
    ASSERT_EQ(process->Edit(), S_OK);
    CSlAtrybutDlg dialog(process.get(), nullptr);
    whileShown(dialog, [&] {
        auto* states = dialog.States();
        ASSERT_NE(states, nullptr);
        EXPECT_EQ(states->GetTitle(), "Stany realizacji procesu");
        EXPECT_EQ(shown(*states), "Nazwa\tAkcja\r\nNaliczony\t\r\nWydrukowany\t\r\nWysłany\t\r\n");
        ASSERT_TRUE(states->Grid()->MoveToID(Variant(std::int32_t{11}), 1, 2));
        dialog.MoveState(true);
        EXPECT_EQ(shown(*states), "Nazwa\tAkcja\r\nWydrukowany\t\r\nNaliczony\t\r\nWysłany\t\r\n");
        Variant current;
        ASSERT_TRUE(states->Grid()->GetID(current));
        EXPECT_EQ(current.toText(), "11");
        qx::controls::ROWCOL row = 0, column = 0;
        ASSERT_TRUE(states->Grid()->GetCurrentCell(row, column));
        EXPECT_EQ(column, 2u) << "in the column the user stood in";
    });
    process->EndEdit();
}

// The state's and the number's dialogs label their lists by their frame and their fellow controls
// alone: no "Typ:" or "Akcja:" of their own.
TEST(DictionaryLists, TheStateAndNumberDialogsHaveNoLabelsOfTheirListsOwn)
{
    for (const long id : {kDlgAtrybutStan, kDlgTelFax}) {
        SCOPED_TRACE(id);
        const auto found = qx::controls::FindDialogTemplate(qx::controls::TemplateKey(DelloraTemplate(id)));
        ASSERT_TRUE(found);
        for (const auto& item : found->items)
            EXPECT_TRUE(item.text != "Typ:" && item.text != "Akcja:") << item.text;
    }
}

// Tab goes on from the last control of a process to OK, Cancel and Help in the order they stand.
TEST(DictionaryLists, TabReachesTheButtonsFromLeftToRight)
{
    OfficeFixture db;
    auto process = qx::com::makeObject<CCoQvSlAtrybuty>();
    ASSERT_EQ(process->New(db.factory(), Variant()), S_OK);
    CSlAtrybutDlg dialog(process.get(), nullptr);
    whileShown(dialog, [&] {
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QWidget* down = qx::ui::dialogItem(&dialog, 5059);
        ASSERT_NE(down, nullptr);
        down->setFocus(Qt::TabFocusReason);
        for (const int id : {IDOK, IDCANCEL, kIdPomoc}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(qx::ui::controlId(QApplication::focusWidget()), id);
        }
    });
}

// The company's numbers in their list: the kind and the type in words, the primary mark. A number
// goes at once, without a question; the primary number of a kind that has other numbers stays,
// without a word.
TEST(DictionaryLists, APhoneGoesAtOnceAndAPrimaryOneItsKindNeedsStays)
{
    OfficeFixture db;
    db.exec("INSERT INTO qtel__Ewid VALUES (1, 905, 1, false, 1, 'Sekretariat', '22 826 11 00', true),"
            " (2, 905, 1, false, 3, 'Księgowa', '601 222 333', false),"
            " (3, 905, 1, true, 2, 'Kadry', '601 222 444', true),"
            " (4, 905, 1, false, 1, 'Recepcja', '22 826 11 01', false);"
            "INSERT INTO pd_Identyfikator VALUES ('qtel__Ewid', 100);");
    auto company = qx::com::makeObject<CCoQvDanePodmiotu>();
    ASSERT_EQ(company->Load(db.factory(), Variant(std::int32_t{1})), S_OK);
    ASSERT_EQ(company->Edit(), S_OK);
    CDPSheet sheet(company.get(), nullptr);
    whileShown(sheet, [&] {
        sheet.m_wndTab.SelectPage(1);
        CDPPozostPage& page = sheet.PhonesPage();
        auto* phones = page.Phones();
        ASSERT_NE(phones, nullptr);
        EXPECT_EQ(phones->GetTitle(), "Telefony i faksy");
        // The list's context menu is the list's own: the page's commands are its links.
        {
            const std::unique_ptr<QMenu> menu = phones->Grid()->BuildContextMenu();
            for (QAction* item : menu->actions())
                EXPECT_NE(qx::ui::commandId(item), kCmdEntryAdd) << item->text().toStdString();
        }
        auto* cfg = dynamic_cast<qx::controls::CMapCustGridCfg*>(phones->GetCfg());
        ASSERT_NE(cfg, nullptr);
        EXPECT_EQ(cfg->listInfo().strListName, "Ewidencja");
        const auto* kind = cfg->GetColumnInfo(cfg->GetColumnIndexFromColumnID(3));
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->nImageListID, 10011) << "the kind is drawn from the skin's telephone and fax strip";
        const QList<QLabel*> labels = page.findChildren<QLabel*>();
        const auto heading = std::find_if(labels.begin(), labels.end(),
                                          [](QLabel* label) { return label->text() == "&Telefony, faksy:"; });
        ASSERT_NE(heading, labels.end());
        EXPECT_EQ((*heading)->buddy(), phones->Grid()) << "Alt+T reaches the list";
        // The primary mark is a check box, which gives no text to a copy.
        EXPECT_EQ(shown(*phones), "R\tTyp\tNazwa\tNumer\tP\r\n"
                                  "telefon\tsłużbowy\tSekretariat\t22 826 11 00\t\r\n"
                                  "telefon\tkomórkowy\tKsięgowa\t601 222 333\t\r\n"
                                  "faks\tdomowy\tKadry\t601 222 444\t\r\n"
                                  "telefon\tsłużbowy\tRecepcja\t22 826 11 01\t\r\n");
        bool asked = false;
        // A question or a balloon would be up as the next event runs.
        const auto watch = [&asked] {
            QTimer::singleShot(0, [&asked] {
                if (QWidget* modal = QApplication::activeModalWidget(); modal && qobject_cast<QMessageBox*>(modal)) {
                    asked = true;
                    modal->close();
                }
            });
        };
        qx::controls::CBaseGrid* grid = phones->Grid();
        ASSERT_TRUE(grid->MoveToID(Variant(std::int32_t{2}), 1, 1));
        watch();
        page.DeletePhone();
        EXPECT_EQ(shown(*phones).find("601 222 333"), std::string::npos);
        EXPECT_EQ(company->Rows(kTelefony)->recordCount(), 3);
        ASSERT_TRUE(grid->MoveToID(Variant(std::int32_t{1}), 1, 1));
        watch();
        page.DeletePhone();
        QApplication::processEvents();
        EXPECT_NE(shown(*phones).find("22 826 11 00"), std::string::npos) << "the primary telephone stays";
        EXPECT_FALSE(asked);
    });
    company->EndEdit();
}

// A number is missing only when nothing is written: blanks are the user's to keep.
TEST(DictionaryLists, APhoneNumberIsMissingOnlyWhenEmpty)
{
    OfficeFixture db; // the program's host, as the dialog has it
    PhoneEntry entry;
    entry.fax = true;
    CTelFaxDlg dialog(entry, nullptr);
    bool blanks = false;
    bool empty = true;
    whileShown(dialog, [&] {
        auto* number = qobject_cast<QLineEdit*>(dialog.item(16584));
        ASSERT_NE(number, nullptr);
        number->setText("   ");
        blanks = dialog.HandleApply();
        number->clear();
        empty = dialog.HandleApply();
    });
    EXPECT_TRUE(blanks);
    EXPECT_FALSE(empty);
}

TEST(DictionaryLists, TheCompanysTaxNumberIsCheckedAsItIsTyped)
{
    OfficeFixture db;
    auto company = qx::com::makeObject<CCoQvDanePodmiotu>();
    ASSERT_EQ(company->Load(db.factory(), Variant(std::int32_t{1})), S_OK);
    ASSERT_EQ(company->Edit(), S_OK);
    const CreationHook hook;
    CDPSheet sheet(company.get(), nullptr);
    whileShown(sheet, [&] {
        auto* nip = qobject_cast<QLineEdit*>(sheet.item(kCtlNIP));
        ASSERT_NE(nip, nullptr);
        const auto* mark = qx::controls::FindSubclass<qx::controls::CInfoBtnImpl>(nip);
        ASSERT_NE(mark, nullptr) << "a plain edit checks nothing";
        auto* label = qobject_cast<QLabel*>(sheet.item(13173));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().toStdString(), "&NIP:");
        EXPECT_EQ(label->buddy(), nip) << "Alt+N reaches the number";

        nip->clear();
        nip->setFocus();
        QTest::keyClicks(nip, "1234563219");
        EXPECT_TRUE(mark->IsShown()) << "a wrong check digit";
        EXPECT_EQ(mark->Message(), "Nieprawidłowy NIP");
        nip->clear();
        QTest::keyClicks(nip, "526-025-02-74");
        EXPECT_FALSE(mark->IsShown());
    });
    company->EndEdit();
}

// REGON and the e-mail address are checked as they are typed or pasted, in their own edits, and only
// told: the company data is saved with texts that fail their checks. A tab or a line feed in a pasted
// REGON is a character that is not a digit like any other: kept, marked and saved as the edit holds it.
TEST(DictionaryLists, TheCompanysRegonAndEmailAreMarkedAsTypedAndSavedAllTheSame)
{
    const struct {
        QString regon;
        bool pasted;
    } cases[] = {
        {"61018820200000", false}, {"12345a6785", true}, {"12345\t6785", true}, {"12345\n6785", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.regon.toStdString());
        OfficeFixture db;
        db.exec("UPDATE qpd__Podmiot SET qpd_LicNIP = '526-025-02-74'");
        auto company = qx::com::makeObject<CCoQvDanePodmiotu>();
        ASSERT_EQ(company->Load(db.factory(), Variant(std::int32_t{1})), S_OK);
        ASSERT_EQ(company->Edit(), S_OK);
        const CreationHook hook;
        CDPSheet sheet(company.get(), nullptr);
        bool saved = false;
        whileShown(sheet, [&] {
            auto* regon = qobject_cast<QLineEdit*>(sheet.AddressPage().item(static_cast<int>(kCtlRegon)));
            ASSERT_NE(regon, nullptr);
            EXPECT_EQ(qx::ui::windowClass(regon), "vel_regonedit");
            const auto* mark = qx::controls::FindSubclass<qx::controls::CInfoBtnImpl>(regon);
            ASSERT_NE(mark, nullptr);
            regon->clear();
            regon->setFocus();
            if (c.pasted) {
                QGuiApplication::clipboard()->setText(c.regon);
                QTest::keySequence(regon, QKeySequence::Paste);
            } else {
                QTest::keyClicks(regon, c.regon);
            }
            EXPECT_EQ(regon->text(), c.regon);
            EXPECT_TRUE(mark->IsShown());
            EXPECT_EQ(mark->Message(), "Nieprawidłowy REGON");
            auto* email = qobject_cast<QLineEdit*>(sheet.AddressPage().item(static_cast<int>(kCtlEmail)));
            ASSERT_NE(email, nullptr);
            EXPECT_EQ(qx::ui::windowClass(email), "vel_mailedit");
            EXPECT_EQ(qx::ui::windowClass(sheet.AddressPage().item(13016)), "vel_wwwedit");
            email->clear();
            email->setFocus();
            QTest::keyClicks(email, "biuro.example");
            saved = sheet.HandleApply();
        });
        EXPECT_TRUE(saved) << errorTexts(*company);
        EXPECT_EQ(db.value("SELECT qpd_Regon || ' ' || qpd_Email FROM qpd__Podmiot"), c.regon.toStdString() + " biuro.example");
        company->EndEdit();
    }
}

// A change to any field of the company, in the head or on a page, marks the dialog modified, so
// that Esc asks whether to save it rather than lose it; loading the fields is no change.
TEST(DictionaryLists, AChangeToAnyFieldOfTheCompanyIsAskedAboutOnEscape)
{
    OfficeFixture db;
    auto company = qx::com::makeObject<CCoQvDanePodmiotu>();
    ASSERT_EQ(company->Load(db.factory(), Variant(std::int32_t{1})), S_OK);
    ASSERT_EQ(company->Edit(), S_OK);
    const struct {
        const char* field;
        long id;
        bool onPage;
    } cases[] = {
        {"NIP", kCtlNIP, false},
        {"nazwa", kCtlNazwaFirmy, true},
        {"miejscowość", kCtlMiejscowosc, true},
        {"e-mail", kCtlEmail, true},
        {"województwo", kCtlWojewodztwo, true},
    };
    for (const auto& c : cases) {
        CDPSheet sheet(company.get(), nullptr);
        std::string asked;
        whileShown(sheet, [&] {
            QWidget* field = c.onPage ? sheet.AddressPage().item(static_cast<int>(c.id)) : sheet.item(static_cast<int>(c.id));
            ASSERT_NE(field, nullptr) << c.field;
            EXPECT_FALSE(sheet.IsModified()) << "loading is no change: " << c.field;
            field->setFocus();
            if (qobject_cast<QComboBox*>(field))
                QTest::keyClick(field, Qt::Key_Down);
            else
                QTest::keyClicks(field, "7");
            EXPECT_TRUE(sheet.IsModified()) << c.field;
            QTimer::singleShot(0, [&asked] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                asked = box->text().toStdString();
                for (QAbstractButton* button : box->buttons())
                    if (qx::ui::controlId(button) == IDCANCEL) button->click();
            });
            QTest::keyClick(field, Qt::Key_Escape);
            EXPECT_TRUE(sheet.isVisible()) << "Anuluj keeps the dialog: " << c.field;
        });
        EXPECT_EQ(asked, "Dane zostały zmienione. Czy zapisać wykonane zmiany?") << c.field;
    }
    company->EndEdit();
}

} // namespace
} // namespace qx::dellora::testing
