// The operation wizards as the user drives them: the settings page of the declarations, the client
// choice with its filter, and the running page with a client that fails and a stop between clients.

#include "bulk_test_support.h"

#include "interfaces/testing/skinstub.h"
#include "plugins/clients/bulk/clientfilter.h"
#include "plugins/clients/bulk/wizard.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/linklist.h"

#include <QtCore/QTemporaryDir>
#include "controls/core/ctlcolor.h"
#include "controls/core/state.h"
#include "controls/core/subclasswnd.h"
#include "controls/dialogs/helpplugin.h"
#include "controls/grid/cellstyle.h"
#include "controls/grid/choicecnt.h"
#include "controls/core/windowhelpers.h"
#include "controls/views/combohyperlink.h"
#include "controls/views/hyperlink.h"
#include "controls/views/listboxes.h"
#include "controls/views/stock.h"
#include "platform/ado/error.h"
#include "platform/base/profile.h"
#include "platform/ui/window.h"
#include "interfaces/adminqx.h"
#include "interfaces/officeconnection.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QCursor>
#include <QtGui/QTextDocumentFragment>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace qx::entara::testing {
namespace {

// Runs `action`; answers the text of the message box it showed (closed at once), or nothing.
std::string messageShownBy(const std::function<void()>& action)
{
    return modalShownBy<QMessageBox>(action, [](QMessageBox& box) {
        const QString text = box.text();
        box.accept();
        return text;
    });
}

// Runs `action`, closing every message box it shows; their texts, in order.
std::vector<std::string> messagesShownBy(const std::function<void()>& action)
{
    std::vector<std::string> texts;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts.push_back(box->text().toStdString());
            box->accept();
        }
    });
    closer.start();
    action();
    QApplication::processEvents();
    return texts;
}

void choose(QComboBox* combo, const QVariant& data)
{
    combo->setCurrentIndex(combo->findData(data));
    emit combo->activated(combo->currentIndex());
}

// Chooses the entry with the data in the client filter's link (1157 group, 1158 feature) as the
// link does when the user picks it: the entry, then its notification to the filter.
void chooseInFilter(QWidget* page, int id, long data)
{
    QWidget* link = ui::findDescendant(page, id);
    ASSERT_NE(link, nullptr) << id;
    const std::vector<long> ids = linkEntryIds(link);
    const auto at = std::find(ids.begin(), ids.end(), data);
    ASSERT_NE(at, ids.end()) << data;
    const int index = static_cast<int>(at - ids.begin());
    ui::sendMessage(link, controls::LB_SETCURSEL, WPARAM(index));
    controls::NMCHLSELECT select;
    select.nIndex = index;
    select.dwItemData = static_cast<std::uintptr_t>(data);
    controls::NotifyWnd(link, link->parentWidget(), controls::HLN_COMMAND, &select.hdr);
}

// The texts of a shown column of the client list, top to bottom.
std::vector<std::string> listed(const controls::CChoiceCnt* list, int column = 0)
{
    std::vector<std::string> texts;
    const auto& model = list->Grid()->Model();
    for (int row = 0; row < model.rowCount(); ++row)
        texts.push_back(model.index(row, column).data().toString().toStdString());
    return texts;
}

std::vector<int> shownWidths(const controls::CChoiceCnt* list)
{
    std::vector<int> widths;
    const QHeaderView* header = list->Grid()->horizontalHeader();
    for (int section = 0; section < header->count(); ++section)
        widths.push_back(header->sectionSize(section));
    return widths;
}

// The page's client list; found by its class, which has no meta-object of its own for findChild.
controls::CChoiceCnt* clientList(QWidget* page)
{
    for (QWidget* child : page->findChildren<QWidget*>())
        if (auto* list = dynamic_cast<controls::CChoiceCnt*>(child))
            return list;
    return nullptr;
}

// The wizard shown as a window of its own.
void open(CAkcjaWizard& wizard)
{
    if (!wizard.isCreated()) {
        ASSERT_TRUE(wizard.CreateModeless());
    }
    wizard.show();
}

// The wizard shown from its client page, for the first operation; its client list.
controls::CChoiceCnt* openOnClients(CAkcjaWizard& wizard)
{
    wizard.Engine().m_nOperacja = 0;
    wizard.SetStartPage(wpClients);
    open(wizard);
    return clientList(wizard.Page(wpClients));
}

// Tabs through the shown wizard as a user does until the link of `text` has the focus, then presses
// Enter on it; false when Tab never reaches it.
bool followLinkByKeyboard(CAkcjaWizard& wizard, const QString& text)
{
    QApplication::setActiveWindow(&wizard);
    if (!QTest::qWaitForWindowActive(&wizard))
        return false;
    for (int tab = 0; tab < 20 && QApplication::focusWidget(); ++tab) {
        QWidget* focused = QApplication::focusWidget();
        if (ui::windowClass(focused) == "vel_hyperlink" &&
            QString::fromStdString(ui::windowText(focused)).contains(text)) {
            QTest::keyClick(focused, Qt::Key_Return);
            return true;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return false;
}

// Ticks every listed client, goes on to the running page and runs it; the lines it showed.
// A line of the run's summary as one text: a heading, or an item's label and value, whole as the
// summary list keeps them (a value's own line breaks read as spaces).
std::string summaryLine(const QListWidget& list, int row)
{
    for (auto* hook = controls::CSubclassWndMap::Lookup(&list); hook; hook = hook->GetNextHook())
        if (auto* summary = dynamic_cast<controls::CSummaryListBox*>(hook)) {
            controls::SLB_ITEM_INFO info;
            if (!summary->GetItemInfo(row, info))
                return {};
            const std::string whole = !info.bItem || info.strValue.empty() ? info.strText
                                      : info.strText.empty()              ? info.strValue
                                                                          : info.strText + " " + info.strValue;
            return QString::fromStdString(whole).simplified().toStdString();
        }
    return list.item(row)->text().simplified().toStdString();
}

std::vector<std::string> runForAllClients(CAkcjaWizard& wizard)
{
    clientList(wizard.Page(wpClients))->SelectAll();
    wizard.Next();
    EXPECT_EQ(wizard.CurrentPage(), wpRun);
    wizard.SheetButton(CAkcjaWizard::Button::finish)->click();
    std::vector<std::string> lines;
    const auto* list = wizard.Page(wpRun)->findChild<QListWidget*>();
    for (int i = 0; i < list->count(); ++i)
        lines.push_back(summaryLine(*list, i));
    return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const auto& line : lines)
        all += line + "\n";
    return all;
}

// Points the control library at a profile of the test's own, in the test program's own home: its
// lock file goes with the home.
struct TemporaryProfile {
    std::filesystem::path file = std::filesystem::path(std::getenv("HOME")) / "qx-wizard.ini";
    std::shared_ptr<base::Profile> profile = std::make_shared<base::Profile>(file);
    TemporaryProfile() { controls::PldGetProcessState()->m_pProfile = profile; }
    ~TemporaryProfile()
    {
        controls::PldGetProcessState()->m_pProfile.reset();
        std::filesystem::remove(file);
    }
};

class WizardTest : public ::testing::Test {
protected:
    // Two clients with company databases of their own; the wizard shown on its running page, set to
    // calculate the first declaration for both.
    void showCalculationForTwoClients(CAkcjaWizard& wizard)
    {
        db.client(1, db.company("a"), 3, 0);
        db.client(2, db.company("b"), 3, 0);
        auto& engine = wizard.Engine();
        engine.m_nOperacja = 0;
        engine.m_nCzynnosci = daCalculate;
        engine.m_aKlienci = {1, 2};
        wizard.SetStartPage(wpRun);
        open(wizard);
    }

    BulkDatabase db;
};

TEST_F(WizardTest, DeclarationPageFollowsTheTypeAndRefusesAPeriodPastItsValidity)
{
    CAkcjaWizard wizard(WizardKind::taxes, db.host.instance());
    wizard.Engine().m_nRok = 2007;
    wizard.Engine().m_nMiesiac = 1;
    open(wizard);
    QWidget* page = wizard.Page(wpDeclarations);
    const auto combos = page->findChildren<QComboBox*>();
    ASSERT_EQ(combos.size(), 4); // type, year, month, quarter
    QComboBox *type = combos[0], *year = combos[1], *month = combos[2], *quarter = combos[3];

    choose(type, 1); // VAT-UE, quarterly
    EXPECT_TRUE(month->isHidden());
    EXPECT_FALSE(quarter->isHidden());
    choose(type, 3); // PIT-5, monthly, valid until December 2006
    EXPECT_FALSE(month->isHidden());
    EXPECT_TRUE(quarter->isHidden());
    page->findChildren<QCheckBox*>().at(0)->setChecked(true); // "Naliczenie"

    EXPECT_EQ(messageShownBy([&] { wizard.Next(); }),
              "Wybrany okres przekracza datę obowiązywania wzorca deklaracji.");
    EXPECT_EQ(wizard.CurrentPage(), wpDeclarations);
    choose(year, 2006);
    choose(month, 12);
    EXPECT_EQ(messageShownBy([&] { wizard.Next(); }), "");
    EXPECT_EQ(wizard.CurrentPage(), wpClients) << "no printout chosen: no printer page";
    EXPECT_EQ(wizard.Engine().m_strOpis, "grudzień 2006");
}

TEST_F(WizardTest, ZusExportWritesEachClientsFileIntoTheFolderOfThePage)
{
    const std::vector<std::string> companies{db.company("a"), db.company("b")};
    db.client(1, companies[0], 0, 2);
    db.client(2, companies[1], 0, 2);
    CAkcjaWizard wizard(WizardKind::zus, db.host.instance());
    wizard.Engine().m_nRok = 2006;
    wizard.Engine().m_nMiesiac = 3;
    open(wizard);
    QWidget* page = wizard.Page(wpZus);
    for (auto* action : page->findChildren<QCheckBox*>()) // "Naliczenie deklaracji", "Export danych ..."
        action->setChecked(true);
    QTemporaryDir folder;
    ui::setWindowText(ui::findDescendant(page, 1256), folder.path().toStdString());
    EXPECT_EQ(messageShownBy([&] { wizard.Next(); }), "");
    ASSERT_EQ(wizard.CurrentPage(), wpClients);

    const std::string lines = joined(runForAllClients(wizard));
    EXPECT_EQ(lines.find("Nie można"), std::string::npos) << lines;
    for (const auto& company : companies) {
        const auto file = std::filesystem::path(folder.path().toStdString()) / (company + " DRA 03.2006.kdu");
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file << "\n" << lines;
    }
}

// The number of copies is typed into a three-character edit and checked on Next; the arrows step it
// within 1-100.
TEST_F(WizardTest, PrinterPageRefusesCopiesThatAreNoWholeNumberOrOutOfRange)
{
    CAkcjaWizard wizard(WizardKind::ledger, db.host.instance());
    wizard.Engine().m_nRok = 2006;
    wizard.Engine().m_nMiesiac = 2;
    open(wizard);
    wizard.Page(wpLedger)->findChildren<QCheckBox*>().at(0)->setChecked(true); // "KPiR"
    wizard.Next();
    ASSERT_EQ(wizard.CurrentPage(), wpPrinter);
    QWidget* page = wizard.Page(wpPrinter);
    auto* printer = page->findChild<QComboBox*>();
    printer->setCurrentIndex(printer->findText("Zapisz do pliku PDF"));
    QTemporaryDir folder;
    ui::setWindowText(ui::findDescendant(page, 1309), folder.path().toStdString());
    QLineEdit* copies = nullptr;
    for (auto* edit : page->findChildren<QLineEdit*>())
        if (edit->maxLength() == 3)
            copies = edit;
    ASSERT_NE(copies, nullptr);
    EXPECT_EQ(copies->text(), "1");

    const std::string range = "Proszę wprowadzić liczbę całkowitą z przedziału 1 i 100.";
    const struct {
        const char* typed;
        std::string refusal;
    } refused[] = {{"0", range}, {"101", range}, {"", "Proszę wprowadzić liczbę całkowitą."},
                   {"2a", "Proszę wprowadzić liczbę całkowitą."}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed);
        copies->clear();
        QTest::keyClicks(copies, c.typed);
        EXPECT_EQ(messageShownBy([&] { wizard.Next(); }), c.refusal);
        EXPECT_EQ(wizard.CurrentPage(), wpPrinter);
    }
    copies->setText("99");
    QTest::keyClick(copies, Qt::Key_Up);
    QTest::keyClick(copies, Qt::Key_Up);
    EXPECT_EQ(copies->text(), "100") << "the arrows stay within the range";
    QTest::keyClicks(copies, "7");
    EXPECT_EQ(copies->text(), "100") << "three characters at most";
    copies->setText("7");
    wizard.Next();
    EXPECT_EQ(wizard.CurrentPage(), wpClients);
    EXPECT_EQ(wizard.Engine().m_nKopie, 7);
}

TEST_F(WizardTest, PrinterPageOffersPdfFilesInAFolderOneForEachClientsPrintout)
{
    const std::vector<std::string> companies{db.company("a"), db.company("b")};
    db.client(1, companies[0], 1, 0);
    db.client(2, companies[1], 1, 0);
    CAkcjaWizard wizard(WizardKind::ledger, db.host.instance());
    wizard.Engine().m_nRok = 2006;
    wizard.Engine().m_nMiesiac = 2;
    open(wizard);
    wizard.Page(wpLedger)->findChildren<QCheckBox*>().at(0)->setChecked(true); // "KPiR"
    wizard.Next();
    ASSERT_EQ(wizard.CurrentPage(), wpPrinter);
    QWidget* page = wizard.Page(wpPrinter);
    auto* printer = page->findChild<QComboBox*>();
    QWidget* pdfFolder = ui::findDescendant(page, 1309);
    const int pdf = printer->findText("Zapisz do pliku PDF");
    ASSERT_EQ(pdf, printer->count() - 1) << "the entry follows the printers";
    printer->setCurrentIndex(pdf);
    ASSERT_NE(pdfFolder, nullptr);
    EXPECT_TRUE(pdfFolder->isEnabled());

    QTemporaryDir folder;
    const struct {
        QString folder;
        std::string refusal;
    } refused[] = {
        {"", "Proszę wybrać folder plików PDF."},
        {folder.filePath("brak"), "Folder „" + folder.filePath("brak").toStdString() + "” nie istnieje."},
    };
    for (const auto& c : refused) {
        ui::setWindowText(pdfFolder, c.folder.toStdString());
        EXPECT_EQ(messageShownBy([&] { wizard.Next(); }), c.refusal);
        EXPECT_EQ(wizard.CurrentPage(), wpPrinter);
    }
    ui::setWindowText(pdfFolder, folder.path().toStdString());
    EXPECT_EQ(messageShownBy([&] { wizard.Next(); }), "");
    ASSERT_EQ(wizard.CurrentPage(), wpClients);

    const std::string lines = joined(runForAllClients(wizard));
    for (const auto& company : companies) {
        const auto file = std::filesystem::path(folder.path().toStdString()) /
                          (company + " Książka przychodów i rozchodów 02.2006.pdf");
        std::ifstream in(file, std::ios::binary);
        std::string head(5, '\0');
        in.read(head.data(), 5);
        EXPECT_EQ(head, "%PDF-") << file << "\n" << lines;
    }
}

TEST_F(WizardTest, ClientPageListsTheFilteredClientsAndRunsTheTickedByTheirForms)
{
    db.dictionaries();
    db.client(1, "a", 3, 2);
    db.client(2, "b", 3, 0);
    db.client(3, "c", 1, 1);
    db.client(4, "d", 3, 0, false);
    db.exec("UPDATE qkh__Kontrahent SET qkh_IdGrupa = 1 WHERE qkh_Id IN (1, 3)");
    CAkcjaWizard wizard(WizardKind::taxes, db.host.instance());
    auto* clients = openOnClients(wizard);
    QWidget* page = wizard.Page(wpClients);
    ASSERT_NE(clients, nullptr);
    ASSERT_NE(clients->Grid(), nullptr);
    std::vector<std::string> active = listed(clients);
    std::sort(active.begin(), active.end());
    EXPECT_EQ(active, (std::vector<std::string>{"Firma 1 sp. z o.o.", "Firma 2 sp. z o.o.", "Firma 3 sp. z o.o."}))
        << "active clients only";

    chooseInFilter(page, 1157, 1);
    EXPECT_EQ(listed(clients), (std::vector<std::string>{"Firma 1 sp. z o.o.", "Firma 3 sp. z o.o."}));
    chooseInFilter(page, 1157, kNoneId);
    EXPECT_EQ(listed(clients), (std::vector<std::string>{"Firma 2 sp. z o.o."}));
    chooseInFilter(page, 1157, 1);

    EXPECT_EQ(messageShownBy([&] { wizard.Next(); }), "Proszę wybrać podmiot.");
    EXPECT_EQ(wizard.CurrentPage(), wpClients);
    ASSERT_TRUE(followLinkByKeyboard(wizard, "Zaznacz wszystkich"));
    wizard.Next();
    EXPECT_EQ(wizard.CurrentPage(), wpRun);
    EXPECT_EQ(wizard.Engine().m_aKlienci, (std::vector<long>{3, 1})) << "by bookkeeping and payroll form";
}

// Before the model client's parameter set is read, the list is read again: a client made active
// meanwhile shows up. The model's values are then edited in the program's own window, where its user
// works: the wizard puts no wait cursor over it.
TEST_F(WizardTest, AParameterSetReadsTheClientListAgainBeforeAskingTheModel)
{
    db.client(1, db.company("a"), 3, 0);
    CAkcjaWizard wizard(WizardKind::parameters, db.host.instance());
    auto* clients = openOnClients(wizard);
    wizard.Engine().m_nOperacja = 17;
    ASSERT_NE(clients, nullptr);
    ASSERT_NE(clients->Grid(), nullptr);
    ASSERT_EQ(listed(clients).size(), 1u);
    ASSERT_TRUE(followLinkByKeyboard(wizard, "Zaznacz wszystkich"));
    db.client(2, "b", 3, 0);
    bool opened = false;
    std::optional<Qt::CursorShape> over;
    sim::setParameterWindow([&] {
        opened = true;
        if (const QCursor* cursor = QApplication::overrideCursor())
            over = cursor->shape();
        return 0L;
    });
    messagesShownBy([&] { wizard.Next(); });
    sim::setParameterWindow({});
    EXPECT_EQ(listed(clients), (std::vector<std::string>{"Firma 1 sp. z o.o.", "Firma 2 sp. z o.o."}));
    EXPECT_EQ(wizard.Engine().m_aKlienci, (std::vector<long>{1})) << "the run keeps the clients ticked on Next";
    EXPECT_TRUE(opened) << "the model client's window was asked for";
    EXPECT_EQ(over, std::nullopt) << "no wait cursor over the model's window";
}

// The wizard on its client page reached with Next from its first page, as a user reaches it, so
// that "Wstecz" is there too.
void reachClientsWithNext(CAkcjaWizard& wizard)
{
    auto& engine = wizard.Engine();
    engine.m_nRok = 2006;
    engine.m_nMiesiac = 3;
    engine.m_nCzynnosci = daCalculate;
    switch (wizard.Kind()) {
    case WizardKind::taxes: engine.m_nOperacja = 0; break;
    case WizardKind::ledger:
        engine.m_aWydrukiKPiR[0] = 1;
        engine.m_strDrukarka = std::filesystem::temp_directory_path().string(); // PDF files there
        break;
    case WizardKind::parameters: engine.m_nOperacja = 17; break;
    default: break;
    }
    open(wizard);
    QApplication::setActiveWindow(&wizard);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
    for (int step = 0; step < 3 && wizard.CurrentPage() != wpClients; ++step)
        ASSERT_EQ(messageShownBy([&] { wizard.Next(); }), "") << wizard.windowTitle().toStdString();
    ASSERT_EQ(wizard.CurrentPage(), wpClients);
}

std::string describe(const QWidget* widget)
{
    if (!widget)
        return "(nic)";
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text().toStdString();
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return QTextDocumentFragment::fromHtml(label->text()).toPlainText().toStdString();
    if (auto* combo = qobject_cast<const QComboBox*>(widget))
        return "lista " + combo->currentText().toStdString();
    if (ui::windowClass(widget) == "vel_hyperlink")
        return ui::windowText(const_cast<QWidget*>(widget));
    if (ui::windowClass(widget) == "vel_combohyperlink") {
        const std::string text = ui::windowText(const_cast<QWidget*>(widget));
        return "łącze " + text.substr(0, text.find('\n'));
    }
    return widget->metaObject()->className();
}

// Where the focus goes with each of `count` presses of the key, from the focused control.
std::vector<std::string> focusWalk(int key, int count)
{
    std::vector<std::string> seen;
    for (int i = 0; i < count; ++i) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key),
                        key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        seen.push_back(describe(QApplication::focusWidget()));
    }
    return seen;
}

// Tab goes through the client page's controls as they stand, the list in its place after the
// filter, then through the wizard's row of buttons from the left, and round; Shift+Tab goes back the
// same way.
TEST_F(WizardTest, TabAndShiftTabFollowTheClientPageAsItStandsInEveryWizard)
{
    db.client(1, "a", 3, 2);
    for (WizardKind kind : {WizardKind::taxes, WizardKind::zus, WizardKind::ledger, WizardKind::parameters}) {
        CAkcjaWizard wizard(kind, db.host.instance());
        reachClientsWithNext(wizard);
        QWidget* page = wizard.Page(wpClients);
        const controls::CChoiceCnt* clients = clientList(page);
        ASSERT_NE(clients->Grid(), nullptr);
        const std::vector<std::string> round{"łącze (dowolna)", "łącze (dowolna)", describe(clients->Grid()),
                                             "Zaznacz wszystkich", "Odznacz wszystkich", "< &Wstecz", "&Dalej >",
                                             "Anuluj", "Pomoc"};
        ui::findDescendant(page, 1157)->setFocus(Qt::TabFocusReason);
        std::vector<std::string> forward(round.begin() + 1, round.end());
        forward.push_back(round.front());
        EXPECT_EQ(focusWalk(Qt::Key_Tab, static_cast<int>(round.size())), forward) << wizard.windowTitle().toStdString();
        const std::vector<std::string> backward(round.rbegin(), round.rend());
        EXPECT_EQ(focusWalk(Qt::Key_Backtab, static_cast<int>(round.size())), backward) << wizard.windowTitle().toStdString();
    }
}

// The filter's group (1157) and feature (1158) offer "(dowolna)", "(brak)" and the office's entries by name.
TEST_F(WizardTest, TheFilterOffersAnyNoneAndTheOfficesGroupsAndFeatures)
{
    db.dictionaries();
    db.client(1, "a", 3, 2);
    CAkcjaWizard wizard(WizardKind::taxes, db.host.instance());
    ASSERT_NE(openOnClients(wizard), nullptr);
    const std::string none = std::to_string(kNoneId);
    const std::pair<int, std::string> filters[] = {
        {1157, "(dowolna)=-2|(brak)=" + none + "|Nowi=2|Stali=1|"},
        {1158, "(dowolna)=-2|(brak)=" + none + "|Ł-zakład=3|Sezonowy=2|VAT-UE=1|"},
    };
    for (const auto& [id, entries] : filters) {
        QWidget* link = ui::findDescendant(wizard.Page(wpClients), id);
        ASSERT_NE(link, nullptr) << id;
        EXPECT_EQ(ui::windowClass(link), "vel_combohyperlink") << id;
        std::string text;
        const std::vector<long> ids = linkEntryIds(link);
        for (std::size_t i = 0; i < ids.size(); ++i)
            text += linkEntryText(link, static_cast<int>(i)) + "=" + std::to_string(ids[i]) + "|";
        EXPECT_EQ(text, entries) << id;
    }
}

// A stored group or feature the office has deleted meanwhile: the filter shows "(dowolna)" and holds
// it too; one still there is shown and kept.
TEST_F(WizardTest, AStoredChoiceTheOfficeHasLostBecomesAnyWhenTheFilterLoads)
{
    db.dictionaries();
    QWidget page;
    CAkcjaWizFilterDlg_Podmiot filter(nullptr);
    filter.m_pConnection = interfaces::RequireOfficeConnection(db.host.instance());
    filter.m_nGroup = 99;
    filter.m_nFeature = 2;
    filter.Create(&page);
    EXPECT_EQ(filter.m_nGroup, kAnyId);
    EXPECT_EQ(chosenLinkEntry(ui::findDescendant(&filter, 1157), 0), kAnyId);
    EXPECT_EQ(filter.m_nFeature, 2);
    EXPECT_EQ(chosenLinkEntry(ui::findDescendant(&filter, 1158), 0), 2);
}

// The page's controls by their ids: the filter (the group-and-feature filter in the place of 1263), the
// list 1151, the separator 1222 and the links 1329 and 1330. The list comes in the office's order,
// sorted by nobody, and is read again whenever the page comes up: with Back from the running page
// too, where a client made active meanwhile shows.
TEST_F(WizardTest, TheClientPageHasItsControlsAndReadsItsListEachTimeItComesUp)
{
    db.exec("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_BazaPodmiotu, qkh_FormaKsieg, "
            "qkh_Aktywny) VALUES (1, 'Z', 'Zakład Zięba', 'Z1', 3, true), (2, 'A', 'Apteka Ala', 'A1', 3, true),"
            " (3, 'B', 'Biuro Bąk', 'B1', 3, false)");
    CAkcjaWizard wizard(WizardKind::taxes, db.host.instance());
    auto* clients = openOnClients(wizard);
    QWidget* page = wizard.Page(wpClients);
    ASSERT_NE(clients, nullptr);
    EXPECT_NE(dynamic_cast<CAkcjaWizFilterDlg_Podmiot*>(ui::findDescendant(page, 1263)), nullptr);
    EXPECT_EQ(ui::findDescendant(page, 1151), clients);
    for (const int id : {1222, 1329, 1330})
        EXPECT_NE(ui::findDescendant(page, id), nullptr) << id;
    EXPECT_EQ(listed(clients), (std::vector<std::string>{"Zakład Zięba", "Apteka Ala"})) << "no sort of its own";

    clients->SelectAll();
    wizard.Next();
    ASSERT_EQ(wizard.CurrentPage(), wpRun);
    db.exec("UPDATE qkh__Kontrahent SET qkh_Aktywny = true WHERE qkh_Id = 3");
    wizard.Back();
    ASSERT_EQ(wizard.CurrentPage(), wpClients);
    EXPECT_EQ(listed(clients).size(), 3u) << "read again after Back";

    // The ticks are the grid's own: one taken off after Back stays off when the list is read again,
    // though the engine still holds it from the earlier Next.
    auto* grid = static_cast<controls::CChoiceGrid*>(clients->Grid());
    EXPECT_TRUE(grid->IsSelected(1, 0) && grid->IsSelected(2, 0)) << "kept over Back";
    clients->RemoveId(2, 0);
    chooseInFilter(page, 1157, kNoneId); // every client here is without a group
    EXPECT_EQ(listed(clients).size(), 3u);
    EXPECT_FALSE(grid->IsSelected(2, 0));
    wizard.Next();
    EXPECT_EQ(wizard.Engine().m_aKlienci, (std::vector<long>{1}));
}

TEST_F(WizardTest, AnEmptyClientListIsRefusedWithThePagesOwnMessage)
{
    db.dictionaries();
    db.client(1, "a", 3, 2);
    db.exec("UPDATE qkh__Kontrahent SET qkh_IdGrupa = 1 WHERE qkh_Id = 1");
    CAkcjaWizard wizard(WizardKind::taxes, db.host.instance());
    auto* clients = openOnClients(wizard);
    QWidget* page = wizard.Page(wpClients);
    ASSERT_NE(clients, nullptr);
    clients->SelectAll();
    chooseInFilter(page, 1157, kNoneId);
    ASSERT_TRUE(listed(clients).empty());
    const std::vector<std::string> refusal{"Proszę wybrać podmiot."};
    EXPECT_EQ(messagesShownBy([&] { wizard.Next(); }), refusal) << "the ticked client filtered out";
    clients->RemoveAll();
    EXPECT_EQ(messagesShownBy([&] { wizard.Next(); }), refusal) << "nothing ticked";
    EXPECT_EQ(wizard.CurrentPage(), wpClients);
}

TEST_F(WizardTest, ClientListShowsTheFormsAndKeepsTheUsersSortAndWidths)
{
    db.client(1, "a", 3, 2);
    db.client(2, "b", 1, 0);
    db.client(3, "c", 2, 1);
    std::vector<int> widened;
    {
        CAkcjaWizard wizard(WizardKind::taxes, db.host.instance());
        controls::CChoiceCnt* clients = openOnClients(wizard);
        ASSERT_NE(clients->Grid(), nullptr);
        EXPECT_EQ(listed(clients, 2), (std::vector<std::string>{"Księga handlowa", "KPiR", "Ryczałt"}));
        EXPECT_EQ(listed(clients, 3), (std::vector<std::string>{"Duże płace", "nieokreślona", "Małe płace"}));
        EXPECT_EQ(clients->GetSubTitle(), "Klienci z grupy: (dowolna), z cechą: (dowolna)") << "under the printout's title";
        // As first laid out: the client's name the widest, the company's name next, the two forms narrow
        // and alike.
        const std::vector<int> fresh = shownWidths(clients);
        ASSERT_GE(fresh.size(), 4u);
        const std::size_t last = fresh.size() - 1;
        EXPECT_GT(fresh[last - 3], fresh[last - 2]);
        EXPECT_GT(fresh[last - 2], 3 * fresh[last]);
        EXPECT_EQ(fresh[last - 1], fresh[last]);

        // The user clicks the bookkeeping form's heading twice (descending) and widens a column; the
        // list fits its widths to the window, so the others give way.
        const auto form = clients->Grid()->GetColumnFromColumnId(4);
        clients->Grid()->DoSortVel(form);
        clients->Grid()->DoSortVel(form);
        EXPECT_EQ(listed(clients, 2), (std::vector<std::string>{"Księga handlowa", "Ryczałt", "KPiR"}));
        QHeaderView* header = clients->Grid()->horizontalHeader();
        header->resizeSection(1, header->sectionSize(1) + 60);
        widened = shownWidths(clients);
    }
    EXPECT_EQ(db.scalar("SELECT count(*) FROM gr__Konfiguracja WHERE cg_Section = 'Tarvik.Wiz.Klienci'"), "1")
        << "the list's configuration is stored when the wizard goes";

    CAkcjaWizard again(WizardKind::taxes, db.host.instance());
    controls::CChoiceCnt* clients = openOnClients(again);
    ASSERT_NE(clients->Grid(), nullptr);
    EXPECT_EQ(listed(clients, 2), (std::vector<std::string>{"Księga handlowa", "Ryczałt", "KPiR"}));
    EXPECT_EQ(shownWidths(clients), widened);
}

// The personnel page lists the office users as the grid list "Personel": its columns and their
// check-box cell, the ticks in the engine on Next (the head of the office brings in the login page),
// and the list's configuration kept for the next wizard.
TEST_F(WizardTest, PersonnelPageListsTheOfficeUsersAsAGridAndStoresTheTicked)
{
    db.exec("DELETE FROM qpd_Uzytkownik WHERE quz_Id <> 1;"
            "INSERT INTO qpd_Uzytkownik (quz_Id, quz_Imie, quz_Nazwisko, quz_Identyfikator, quz_Status) VALUES "
            "(7, 'Ewa', 'Nowak', 'EN', true), (8, 'Jan', 'Kos', 'JK', false)");
    {
        CAkcjaWizard wizard(WizardKind::parameters, db.host.instance());
        wizard.Engine().m_nOperacja = kRowPersonnel;
        wizard.SetStartPage(wpPersonnel);
        open(wizard);
        controls::CChoiceCnt* users = clientList(wizard.Page(wpPersonnel));
        ASSERT_NE(users, nullptr) << "the grid kit's choice list";
        ASSERT_NE(users->Grid(), nullptr);
        EXPECT_EQ(users->GetTitle(), "Personel");
        std::vector<std::string> captions;
        for (const auto& column : users->Grid()->Model().columns())
            captions.push_back(column.caption);
        EXPECT_EQ(captions, (std::vector<std::string>{"Imię", "Nazwisko", "Aktywny"}));
        EXPECT_EQ(users->Grid()->Model().columns().back().style.control, std::uint16_t{controls::kCtrlCheckBox});
        EXPECT_EQ(listed(users, 1).size(), 3u) << "every office user, active or not";

        EXPECT_EQ(messageShownBy([&] { wizard.Next(); }), "Proszę wybrać użytkownika.");
        users->AddId(8, 0);
        users->AddId(7, 0);
        wizard.Next();
        EXPECT_EQ(wizard.CurrentPage(), wpClients);
        EXPECT_EQ(wizard.Engine().m_aIdentyfikatory, (std::vector<long>{7, 8}));
        EXPECT_FALSE(wizard.Engine().m_bOpcja);

        wizard.Back();
        users->AddId(1, 0);
        wizard.Next();
        EXPECT_EQ(wizard.CurrentPage(), wpLogin) << "the head of the office ticked";
        EXPECT_EQ(wizard.Engine().m_aIdentyfikatory, (std::vector<long>{1, 7, 8}));
        EXPECT_TRUE(wizard.Engine().m_bOpcja);
    }
    EXPECT_EQ(db.scalar("SELECT count(*) FROM gr__Konfiguracja WHERE cg_Section = 'Tarvik.Wiz.Personel'"), "1");
}

// A skin whose picture of an index is as wide as the index past 9990, so a page shows which it asked for.
class WidthSkin : public com::Implements<qx::interfaces::testing::SkinStub> {
public:
    HRESULT GetBitmap(UINT index, int, QPixmap* bitmap) override
    {
        *bitmap = QPixmap(static_cast<int>(index) - 9990, 4);
        return S_OK;
    }
};

// Every page shows the skin's picture of its wizard's kind beside its description; the printer page that
// of the printouts in both wizards that have it.
TEST_F(WizardTest, EachPageShowsThePictureOfItsKindFromTheSkin)
{
    db.host.app.m_pSkin = com::makeObject<WidthSkin>();
    const struct {
        WizardKind kind;
        std::vector<std::pair<int, UINT>> pictures;
    } cases[] = {
        {WizardKind::taxes, {{wpDeclarations, 10005}, {wpPrinter, 10007}, {wpClients, 10005}, {wpRun, 10005}}},
        {WizardKind::zus, {{wpZus, 10006}, {wpClients, 10006}, {wpRun, 10006}}},
        {WizardKind::ledger, {{wpLedger, 10007}, {wpPrinter, 10007}, {wpClients, 10007}, {wpRun, 10007}}},
        {WizardKind::parameters,
         {{wpParameters, 10008}, {wpPersonnel, 10008}, {wpLogin, 10008}, {wpClients, 10008}, {wpRun, 10008}}},
    };
    for (const auto& test : cases) {
        CAkcjaWizard wizard(test.kind, db.host.instance());
        for (const auto& [page, picture] : test.pictures) {
            const auto* shown = qobject_cast<QLabel*>(ui::findDescendant(wizard.Page(page), 1223));
            ASSERT_NE(shown, nullptr) << wizard.windowTitle().toStdString() << ", strona " << page;
            EXPECT_EQ(shown->pixmap().width(), static_cast<int>(picture) - 9990)
                << wizard.windowTitle().toStdString() << ", strona " << page;
        }
    }
    db.host.app.m_pSkin.reset();
}

// Every page is a sheet's page: the skin's picture 1223, the description 1150 and the separator
// 1222 above its own controls, each control by its number; the ZUS folder is the library's folder
// edit, the running page's bar shows no percentage.
TEST_F(WizardTest, EveryPageHasItsHeaderAndItsControlsByTheirNumbers)
{
    const struct {
        WizardKind kind;
        int page;
        std::vector<int> controls;
    } cases[] = {
        {WizardKind::taxes, wpDeclarations, {1242, 1243, 1244, 1245, 1167, 1247, 1248, 1249}},
        {WizardKind::taxes, wpPrinter, {1305, 1306, 1307}},
        {WizardKind::taxes, wpClients, {1263, 1151, 1329, 1330}},
        {WizardKind::taxes, wpRun, {1250, 1251}},
        {WizardKind::zus, wpZus, {1243, 1244, 1167, 1247, 1254, 1255, 1256}},
        {WizardKind::ledger, wpLedger, {1243, 1244, 1167, 1257, 1258, 1259, 1260, 1261, 1262}},
        {WizardKind::parameters, wpParameters, {1242}},
        {WizardKind::parameters, wpPersonnel, {1151, 1290, 1291}},
        {WizardKind::parameters, wpLogin, {1216, 1217}},
    };
    for (const auto& c : cases) {
        CAkcjaWizard wizard(c.kind, db.host.instance());
        open(wizard);
        QWidget* page = wizard.Page(c.page);
        SCOPED_TRACE(c.page);
        ASSERT_NE(page, nullptr);
        for (const int id : {1223, 1150, 1222})
            EXPECT_NE(ui::findDescendant(page, id), nullptr) << id;
        EXPECT_FALSE(ui::windowText(ui::findDescendant(page, 1150)).empty()) << "the description";
        for (const int id : c.controls)
            EXPECT_NE(ui::findDescendant(page, id), nullptr) << id;
        if (c.page == wpZus) {
            EXPECT_EQ(ui::windowClass(ui::findDescendant(page, 1256)), "vel_folderedit");
        }
        if (c.page == wpRun) {
            EXPECT_FALSE(qobject_cast<QProgressBar*>(ui::findDescendant(page, 1251))->isTextVisible());
        }
    }
}

// As a wizard's title bar does, the sheet shows the active page's caption.
TEST_F(WizardTest, TheTitleBarShowsTheActivePagesCaption)
{
    const struct {
        WizardKind kind;
        int page;
        const char* caption;
    } cases[] = {
        {WizardKind::taxes, wpDeclarations, "Deklaracje skarbowe"},
        {WizardKind::taxes, wpClients, "Wybór podmiotu"},
        {WizardKind::zus, wpZus, "Deklaracje ZUS"},
        {WizardKind::ledger, wpLedger, "Wydruki KPiR i ewidencji VAT"},
        {WizardKind::ledger, wpPrinter, "Drukarka"},
        {WizardKind::parameters, wpLogin, "Parametry logowania"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        CAkcjaWizard wizard(c.kind, db.host.instance());
        wizard.SetStartPage(c.page);
        open(wizard);
        ASSERT_EQ(wizard.CurrentPage(), c.page);
        EXPECT_EQ(wizard.windowTitle().toStdString(), c.caption);
    }
}

// The pages' group boxes stand on the page's colour with the page itself, in every visual style; and
// Ctrl+Shift+R opens no errors window over a sheet.
TEST_F(WizardTest, GroupBoxesTakeThePagesColourAndTheSheetKeepsNoErrorsWindow)
{
    const QColor window = controls::CVelStock::GetColor(controls::VEL_COLOR_WINDOW);
    for (const int style : {0, 1, 2}) {
        SCOPED_TRACE(style);
        CAkcjaWizard wizard(WizardKind::ledger, db.host.instance());
        ui::setVisualStyle(&wizard, style);
        open(wizard);
        QWidget* page = wizard.Page(wpLedger);
        QWidget* group = ui::findDescendant(page, 1167);
        ASSERT_NE(group, nullptr);
        // What the box is painted with inside its frame, and on screen under its last box.
        EXPECT_EQ(controls::QueryCtlColors(group, WM_CTLCOLORBTN).brush.color(), window);
        QTest::qWait(50);
        const QImage picture = wizard.grab().toImage();
        const QPoint inside = group->mapTo(&wizard, QPoint(group->width() / 2, group->height() - 4));
        EXPECT_EQ(picture.pixelColor(inside), window);
        QApplication::setActiveWindow(&wizard);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QApplication::processEvents();
        EXPECT_EQ(wizard.GetErrorsWnd(), nullptr) << "no errors window";
    }
}

TEST_F(WizardTest, EachWizardComesBackWhereAndAsLargeAsTheUserLeftIt)
{
    TemporaryProfile profile;
    const QRect left(40, 30, 760, 560);
    {
        CAkcjaWizard wizard(WizardKind::ledger, db.host.instance());
        open(wizard);
        wizard.setGeometry(left);
        wizard.hide();
    }
    EXPECT_EQ(profile.profile->readInt(CAkcjaWizard::LayoutName(WizardKind::ledger), "Width", 0), left.width());

    // The place is the frame's corner: the window stands where it was once it has its frame.
    CAkcjaWizard ledger(WizardKind::ledger, db.host.instance());
    open(ledger);
    QCoreApplication::processEvents();
    EXPECT_EQ(ledger.geometry(), left);
    CAkcjaWizard taxes(WizardKind::taxes, db.host.instance());
    EXPECT_NE(taxes.geometry(), left) << "each wizard keeps its own";
}

// Page numbers do not follow the pages' order: the parameters' page comes after the client list's.
// Each wizard opens on its first page, where only Next works: Back stands there disabled.
TEST_F(WizardTest, EachWizardOpensOnItsFirstPage)
{
    for (WizardKind kind : {WizardKind::taxes, WizardKind::zus, WizardKind::ledger, WizardKind::parameters}) {
        CAkcjaWizard wizard(kind, db.host.instance());
        open(wizard);
        SCOPED_TRACE(wizard.windowTitle().toStdString());
        EXPECT_EQ(wizard.CurrentPage(), WizardPages(kind).front());
        EXPECT_TRUE(wizard.SheetButton(CAkcjaWizard::Button::back)->isVisible());
        EXPECT_FALSE(wizard.SheetButton(CAkcjaWizard::Button::back)->isEnabled());
        EXPECT_TRUE(wizard.SheetButton(CAkcjaWizard::Button::next)->isEnabled());
    }
}

// The running page's Finish says "W&ykonaj" where the user starts the run; a parameter set starts by
// itself, so its wizard leaves the base label on the disabled button, also after a visit to "Personel".
TEST_F(WizardTest, FinishSaysRunOnlyWhereTheUserStartsTheRun)
{
    const struct {
        WizardKind kind;
        std::vector<long> rows;
        const char* label;
    } cases[] = {
        {WizardKind::taxes, {0}, "W&ykonaj"},
        {WizardKind::zus, {kRowZus}, "W&ykonaj"},
        {WizardKind::ledger, {0}, "W&ykonaj"},
        {WizardKind::parameters, {kRowPersonnel}, "W&ykonaj"},
        {WizardKind::parameters, {17}, "&Zakończ"},
        {WizardKind::parameters, {kRowPersonnel, 17}, "&Zakończ"},
    };
    for (const auto& c : cases) {
        CAkcjaWizard wizard(c.kind, db.host.instance());
        SCOPED_TRACE(wizard.windowTitle().toStdString() + " " + std::to_string(c.rows.back()));
        open(wizard);
        for (long row : c.rows) {
            wizard.Engine().m_nOperacja = row;
            wizard.SetStartPage(wpRun);
            wizard.Restart();
        }
        ASSERT_EQ(wizard.CurrentPage(), wpRun);
        EXPECT_EQ(wizard.SheetButton(CAkcjaWizard::Button::finish)->text().toStdString(), c.label);
    }
}

// Each wizard as the keyboard meets it: its page holds the focus as it opens, and F1 or "Pomoc" opens
// the wizard's own topic of the program's help.
TEST_F(WizardTest, EachWizardTakesTheKeyboardOnItsPageAndAnswersF1WithItsTopic)
{
    const auto folder = std::filesystem::temp_directory_path() / ("qx-bulk-help-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Pomoc" / "VelmoraQX");
    controls::CVelHelpPlugin::SetHelpPath(folder.string());
    std::vector<std::string> opened;
    controls::CVelHelpPlugin::SetViewer([&](const QUrl& page) {
        opened.push_back(page.fileName().toStdString());
        return true;
    });
    const std::pair<WizardKind, const char*> kinds[] = {{WizardKind::taxes, "Deklaracje_skarbowe.htm"},
                                                        {WizardKind::zus, "Deklaracje_ZUS.htm"},
                                                        {WizardKind::ledger, "Wydruk_KPiR.htm"},
                                                        {WizardKind::parameters, "Parametry_i_slowniki.htm"}};
    for (const auto& [kind, topic] : kinds) {
        std::ofstream(folder / "Pomoc" / "VelmoraQX" / topic) << "<html></html>";
        CAkcjaWizard wizard(kind, db.host.instance());
        open(wizard);
        QApplication::setActiveWindow(&wizard);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard)) << topic;
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << topic;
        EXPECT_TRUE(wizard.GetActivePage()->isAncestorOf(focus)) << topic;
        opened.clear();
        QTest::keyClick(focus, Qt::Key_F1);
        wizard.SheetButton(CAkcjaWizard::Button::help)->click();
        EXPECT_EQ(opened, (std::vector<std::string>{topic, topic})) << topic;
        EXPECT_EQ(wizard.SheetButton(CAkcjaWizard::Button::help)->text(), "Pomoc");
    }
    controls::CVelHelpPlugin::SetViewer({});
    controls::CVelHelpPlugin::SetHelpPath({});
    std::filesystem::remove_all(folder);
}

// The running page has its list 1250 and its bar 1251 and no button of its own: a run goes on to its
// last client, a failed client's cause on its lines.
TEST_F(WizardTest, RunningPageShowsAFailedClientsCauseAndGoesOnToTheLastClient)
{
    db.client(1, db.company("a"), 3, 0);
    db.client(2, db.office.database.name() + "_nie_ma", 3, 0);
    CAkcjaWizard wizard(WizardKind::taxes, db.host.instance());
    auto& engine = wizard.Engine();
    engine.m_nOperacja = 0;
    engine.m_nCzynnosci = daCalculate;
    engine.m_strOpis = "marzec 2006";
    engine.m_aKlienci = {2, 1};
    wizard.SetStartPage(wpRun);
    open(wizard);
    QWidget* page = wizard.Page(wpRun);
    EXPECT_TRUE(page->findChildren<QPushButton*>().empty()) << "no button of the page's own";
    auto* list = qobject_cast<QListWidget*>(ui::findDescendant(page, 1250));
    auto* progress = qobject_cast<QProgressBar*>(ui::findDescendant(page, 1251));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(progress, nullptr);

    wizard.SheetButton(CAkcjaWizard::Button::finish)->click();

    std::vector<std::string> lines;
    for (int i = 0; i < list->count(); ++i)
        lines.push_back(summaryLine(*list, i));
    const auto at = std::find(lines.begin(), lines.end(), "Firma 2 sp. z o.o.");
    ASSERT_NE(at, lines.end());
    ASSERT_EQ(lines.end() - at, 6) << joined(lines);
    EXPECT_EQ(at[2], QString::fromStdString("Naliczenie Błąd połączenia z podmiotem. " + GetResultText(E_QX_DATABASE_GONE))
                         .simplified()
                         .toStdString());
    EXPECT_EQ(at[3], "Firma 1 sp. z o.o.");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Przerwano."), 0);
    EXPECT_EQ(progress->value(), 2);
    EXPECT_EQ(db.scalar("SELECT string_agg(qrs_IdKontrahent::text, ',' ORDER BY qrs_Id) FROM qrp_RaportSzczegol"), "2,1");
    EXPECT_EQ(db.scalar("SELECT string_agg(qrp_Operacja, '; ') FROM qrp_Raport"), "Deklaracja VAT-7/VAT-7K - Naliczenie");
    EXPECT_FALSE(wizard.SheetButton(CAkcjaWizard::Button::finish)->isEnabled());
    EXPECT_FALSE(wizard.SheetButton(CAkcjaWizard::Button::back)->isEnabled());
    EXPECT_EQ(wizard.SheetButton(CAkcjaWizard::Button::cancel)->text(), "Zamknij");
}

// The transfer of users shows the wait cursor while it runs, and gives the cursor back when it ends.
TEST_F(WizardTest, PersonnelRunShowsTheWaitCursorWhileItRuns)
{
    // The log's rows are written during the run: each tells the cursor then.
    class CursorLog : public BulkOperationLog {
    public:
        long NewOperation(const std::string&, const std::string&, DATE) override { return 1; }
        void AddDetail(long, long, const std::string&) override
        {
            const QCursor* cursor = QApplication::overrideCursor();
            shapes.push_back(cursor ? std::optional(cursor->shape()) : std::nullopt);
        }
        void Interrupted() override {}
        std::vector<std::optional<Qt::CursorShape>> shapes;
    } log;
    db.client(1, db.company("a"), 3, 0);
    CAkcjaWizard wizard(WizardKind::parameters, db.host.instance());
    wizard.SetLog(&log);
    auto& engine = wizard.Engine();
    engine.m_nRodzaj = okPersonnel;
    engine.m_nOperacja = kRowPersonnel;
    engine.m_aIdentyfikatory = {1};
    engine.m_aKlienci = {1};
    wizard.SetStartPage(wpRun);
    open(wizard);
    wizard.SheetButton(CAkcjaWizard::Button::finish)->click();
    ASSERT_EQ(wizard.SheetButton(CAkcjaWizard::Button::cancel)->text(), "Zamknij") << "the run has ended";
    ASSERT_FALSE(log.shapes.empty());
    EXPECT_EQ(log.shapes.front(), Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Closing the wizard stops no run: a close asked for while it runs is seen once it has ended, with
// every client run.
TEST_F(WizardTest, ClosingDuringARunIsSeenOnlyAfterItsLastClient)
{
    CAkcjaWizard wizard(WizardKind::taxes, db.host.instance());
    showCalculationForTwoClients(wizard);

    QTimer::singleShot(0, wizard.SheetButton(CAkcjaWizard::Button::cancel), &QAbstractButton::click);
    wizard.SheetButton(CAkcjaWizard::Button::finish)->click();
    EXPECT_EQ(db.scalar("SELECT string_agg(qrs_IdKontrahent::text, ',' ORDER BY qrs_Id) FROM qrp_RaportSzczegol"),
              "1,2")
        << "both clients were run";
    QApplication::processEvents();
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.result(), IDCANCEL);
}

// The run started with Enter on its page, as a user starts it: once it has ended, "Zamknij" is what
// Enter presses, wherever the focus stands on the page.
TEST_F(WizardTest, EnterAfterTheRunHasEndedClosesTheWizard)
{
    db.client(1, db.office.database.name() + "_nie_ma", 3, 0); // a run that fails at once will do
    CAkcjaWizard wizard(WizardKind::taxes, db.host.instance());
    wizard.Engine().m_nOperacja = 0;
    wizard.Engine().m_nCzynnosci = daCalculate;
    wizard.Engine().m_aKlienci = {1};
    wizard.SetStartPage(wpRun);
    open(wizard);
    QApplication::setActiveWindow(&wizard);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && wizard.Page(wpRun)->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_Return);
    ASSERT_EQ(wizard.SheetButton(CAkcjaWizard::Button::cancel)->text(), "Zamknij") << "the run has ended";
    ASSERT_TRUE(wizard.isVisible());
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qrp_RaportSzczegol"), "1") << "the client was run";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.result(), IDCANCEL);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qrp_RaportSzczegol"), "1") << "the client was not run again";
}

} // namespace
} // namespace qx::entara::testing
