// The lists of the dictionaries' dialogs: the entries of a dictionary in the database's Polish
// order, the current entry kept when the list is read again, a process's states following their
// moves with the moved state still current, Tab through the buttons in the order they stand, a
// phone of the company going only when confirmed, the company's tax number checked while it is
// typed, and any field of the company's changed by the user asked about on closing.

#include "dellora_test_support.h"

#include "controls/core/hooksupp.h"
#include "controls/views/infobtn.h"
#include "controls/views/subclassfind.h"
#include "platform/ui/window.h"
#include "plugins/dictionaries/dialogs/atrybutdlg.h"
#include "plugins/dictionaries/dialogs/danepodmiotudlg.h"
#include "plugins/dictionaries/dialogs/slownikdlg.h"
#include "plugins/dictionaries/dialogs/templates.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace qx::dellora::testing {
namespace {

using qx::com::Variant;
using Texts = std::vector<std::string>;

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

// Answers the next message box, titled `title`, with the button of the id.
void answerNextMessageBox(const char* title, int id)
{
    QTimer::singleShot(0, [title, id] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle().toStdString(), title);
        for (QAbstractButton* button : box->buttons())
            if (qx::ui::controlId(button) == id) button->click();
    });
}

Texts column(qx::controls::CRecordListCnt& list, int column)
{
    Texts texts;
    for (int row = 0; row < list.RowCount(); ++row) texts.push_back(list.CellText(row, column));
    return texts;
}

TEST(DictionaryLists, EntriesInPolishOrderAndTheCurrentOneKeptWhenReadAgain)
{
    OfficeFixture db;
    db.exec("INSERT INTO qsl_GrupaKh VALUES (1, 'Żurawie'), (2, 'agencje'), (3, 'Ćwiczenia'), (4, 'Banki')");
    CSlownikDlg dialog(db.host.instance(), kSlownikGrupyKh, nullptr);
    whileShown(dialog, [&] {
        auto* list = dialog.List();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(column(*list, 0), (Texts{"agencje", "Banki", "Ćwiczenia", "Żurawie"}));
        ASSERT_TRUE(list->SelectID(Variant(std::int32_t{3})));

        db.exec("INSERT INTO qsl_GrupaKh VALUES (5, 'Apteki')");
        list->Reread();
        EXPECT_EQ(list->RowCount(), 5);
        Variant current;
        ASSERT_TRUE(list->GetID(current));
        EXPECT_EQ(current.toText(), "3") << "the list stays on the entry it stood on";
        EXPECT_FALSE(list->SelectID(Variant(std::int32_t{99})));
    });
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
        EXPECT_EQ(column(*states, 0), (Texts{"Naliczony", "Wydrukowany", "Wysłany"}));
        ASSERT_TRUE(states->SelectID(Variant(std::int32_t{11})));
        dialog.MoveState(true);
        EXPECT_EQ(column(*states, 0), (Texts{"Wydrukowany", "Naliczony", "Wysłany"}));
        Variant current;
        ASSERT_TRUE(states->GetID(current));
        EXPECT_EQ(current.toText(), "11");
    });
    process->EndEdit();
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

TEST(DictionaryLists, APhoneGoesOnlyWhenTheUserConfirms)
{
    OfficeFixture db;
    db.exec("INSERT INTO qtel__Ewid VALUES (1, 905, 1, false, 1, 'Sekretariat', '22 826 11 00', true),"
            " (2, 905, 1, false, 1, 'Księgowa', '601 222 333', false);"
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
        EXPECT_EQ(column(*phones, 3), (Texts{"22 826 11 00", "601 222 333"}));
        ASSERT_TRUE(phones->SelectID(Variant(std::int32_t{2})));
        answerNextMessageBox("Dane podmiotu", IDNO);
        page.DeletePhone();
        EXPECT_EQ(phones->RowCount(), 2) << "kept without the user's yes";
        answerNextMessageBox("Dane podmiotu", IDYES);
        page.DeletePhone();
        EXPECT_EQ(column(*phones, 3), (Texts{"22 826 11 00"}));
    });
    company->EndEdit();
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

// REGON is checked as it is typed, in its own edit, and only told: the company data is saved with a
// number that fails its check.
TEST(DictionaryLists, TheCompanysRegonIsMarkedAsItIsTypedAndSavedAllTheSame)
{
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
        QTest::keyClicks(regon, "61018820200000");
        EXPECT_TRUE(mark->IsShown()) << "a wrong check digit";
        EXPECT_EQ(mark->Message(), "Nieprawidłowy REGON");
        saved = sheet.HandleApply();
    });
    EXPECT_TRUE(saved) << errorTexts(*company);
    EXPECT_EQ(db.value("SELECT qpd_Regon FROM qpd__Podmiot"), "61018820200000");
    company->EndEdit();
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
