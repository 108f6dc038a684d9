// The client panel on an office database: the chosen client's header, processes and comments; a
// state chosen in place; the per-user configuration with its bounds and the user restriction.

#include "controls/grid/basecustgridcfg.h"
#include "controls/testing/loggedwarnings.h"
#include "interfaces/office.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/com/stream.h"
#include "platform/ui/window.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/panel/panelpages.h"
#include "plugins/clients/panel/panelview.h"
#include "plugins/clients/processes/processstate.h"
#include "plugins/clients/records/podmiot.h"
#include "plugins/clients/services/services.h"
#include "plugins/clients/processes/tests/clients_office.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtCore/QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace qx::entara {
namespace {

using com::Variant;

TEST(PanelLayout, ConfigurationKeepsTheShareInsideItsBounds)
{
    const struct {
        std::vector<std::int32_t> stored;
        PanelConfig expected;
    } cases[] = {
        {{0, 1500, 7}, {0, 1000, 7}},
        {{1, -7, 7}, {1, 0, 7}},
        {{1, 500}, {1, 500, INT32_MIN}},
        {{}, {1, 333, INT32_MIN}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes;
        for (std::int32_t value : c.stored)
            for (int b = 0; b < 4; ++b)
                bytes.push_back(std::uint8_t(std::uint32_t(value) >> (8 * b)));
        const PanelConfig loaded = PanelConfig::load(bytes);
        EXPECT_EQ(loaded.commentsShown, c.expected.commentsShown);
        EXPECT_EQ(loaded.share, c.expected.share);
        EXPECT_EQ(loaded.client, c.expected.client);
        EXPECT_EQ(PanelConfig::load(loaded.save()).save(), loaded.save());
    }
}

TEST(PanelLayout, SplitterStandsByTheShareAndADragGivesItBack)
{
    EXPECT_EQ(panelSplitPosition(0, 1000, 333), 667);
    EXPECT_EQ(panelSplitPosition(3, 1000, 1000), 3);
    EXPECT_EQ(panelSplitPosition(3, 1000, 0), 1000);
    // Dragged to the far right, the right pane has no width left.
    EXPECT_EQ(panelShareFromPanes(0, 990), 0);
    EXPECT_EQ(panelShareFromPanes(333, 667), 333);
    EXPECT_EQ(panelShareFromPanes(0, 0), 0);
}

TEST(PanelLayout, HeaderLinesJoinOnlyTheFieldsThatHoldText)
{
    const struct {
        ClientHeader header;
        const char* address;
        const char* contact;
    } cases[] = {
        {{"ul. Długa 5", "00-950", "Łódź", "42 111", "biuro@alfa.pl", "Nowak", "600 100"},
         "Adres: ul. Długa 5 00-950 Łódź, telefon: 42 111, e-mail: biuro@alfa.pl", "Osoba kontaktowa: Nowak, telefon: 600 100"},
        {{"", "", "Łódź", "", "", "", "600 100"}, "Adres:  Łódź", ""},
        {{"", "", "", "42 111", "", "Nowak", ""}, "42 111", "Osoba kontaktowa: Nowak"},
        {{}, "", ""},
    };
    for (const auto& c : cases) {
        const auto lines = clientHeaderLines(c.header);
        EXPECT_EQ(lines[0], c.address);
        EXPECT_EQ(lines[1], c.contact);
    }
}

class PanelService : public flg::CComFlgService {
public:
    CLSID GetClassId() const override { return kKlienciSvc.clsid; }
    flg::CFlgServiceView* CreateViewObject() override { return new CKlienciSvcView(this, Frame(), Instance()); }
    CKlienciSvcView* view() const { return static_cast<CKlienciSvcView*>(View()); }
};

class Panel : public testing::Test {
protected:
    void SetUp() override
    {
        // Client 1 has a process of each kind with a state in May 2006 (the working period of a host
        // without one), a contact person and two comments; client 2 one comment.
        office_.exec("INSERT INTO qkh_OsobaKontakt (qpk_Id, qpk_IdKontrahent, qpk_Nazwisko, qpk_TelefonPodst) "
                     "VALUES (1, 1, 'Nowak', '600 100');"
                     "UPDATE qkh__Kontrahent SET qkh_IdOsobaKontakt = 1, qkh_Miejscowosc = 'Łódź' WHERE qkh_Id = 1;"
                     "INSERT INTO qkh_Atrybut VALUES (1, 1, 10), (2, 1, 20), (3, 1, 30);"
                     "INSERT INTO qkh_AtrybutStan VALUES (2006, 5, 1, 10, 12), (2006, 4, 1, 30, 31);"
                     "INSERT INTO qkh_Komentarz (qkk_Id, qkk_IdKontrahent, qkk_IdUzytkownik, qkk_Tresc) VALUES "
                     "(1, 1, 2, 'Dzwonił w sprawie VAT'), (2, 1, 2, 'Brak faktur'), (3, 2, 2, 'Inny klient')");
    }
    void TearDown() override
    {
        if (service_->View())
            service_->Destroy();
    }
    CKlienciSvcView* open()
    {
        EXPECT_EQ(service_->Init(office_.host.factory(), Variant()), S_OK);
        EXPECT_EQ(service_->Create(frame_.get(), office_.host.instance()), S_OK);
        frame_->window.show();
        service_->view()->show();
        return service_->view();
    }
    // The shown columns of each row of the processes page: "process|state" (the period is not shown at first).
    static std::string processes(CKlienciSvcView& view) { return view.m_wndProcesses.RowsText(); }

    fixtures::ClientsOffice office_;
    // The client field names its client through the client record.
    com::ClassRegistration clients_ = com::registerClass<CCoPodmiot>();
    com::ComPtr<com::ComObject<flg::testing::TestFrame>> frame_ = com::makeObject<flg::testing::TestFrame>();
    com::ComPtr<com::ComObject<PanelService>> service_ = com::makeObject<PanelService>();
};

TEST_F(Panel, TheChosenClientFillsTheHeaderTheProcessesAndTheComments)
{
    CKlienciSvcView& view = *open();
    view.m_wndTitle.ChooseClient(1);
    EXPECT_EQ(ui::windowText(view.m_wndTitle.item(kPanelAddressLine)), "Adres:  Łódź");
    EXPECT_EQ(ui::windowText(view.m_wndTitle.item(kPanelContactLine)), "Osoba kontaktowa: Nowak, telefon: 600 100");
    EXPECT_EQ(processes(view), "Bilans|0. (nieustalony) Kwartał|1. policzone VAT|2. zamknięte ");
    EXPECT_EQ(view.m_wndComments.m_pList->GetRS()->recordCount(), 2);
    view.m_wndTitle.ChooseClient(2);
    EXPECT_EQ(processes(view), "");
    EXPECT_EQ(view.m_wndComments.m_pList->GetRS()->recordCount(), 1);
}

TEST_F(Panel, AStateChosenInPlaceIsStoredForThePeriodOfItsKind)
{
    CKlienciSvcView& view = *open();
    view.m_wndTitle.ChooseClient(1);
    // Row 1 is the quarterly process: its state lives under the quarter's first month.
    view.m_wndProcesses.ChooseState(1, 32);
    EXPECT_EQ(office_.rows("qkh_AtrybutStan", "qas_IdAtrybut"), "2006|5|1|10|12|\n2006|4|1|30|32|\n");
    view.m_wndProcesses.ChooseState(0, kNoneId);
    view.m_wndProcesses.ChooseState(2, kNoneId);
    EXPECT_EQ(office_.rows("qkh_AtrybutStan", "qas_IdAtrybut"), "2006|4|1|30|32|\n");

    office_.host.denyRight(kRightProcessState);
    view.m_wndProcesses.ChooseState(1, 31);
    EXPECT_EQ(office_.rows("qkh_AtrybutStan", "qas_IdAtrybut"), "2006|4|1|30|32|\n");
}

// Processes that cannot be read for the next client leave the rows shown, and nothing is said of
// it: neither to the user nor in the log.
TEST_F(Panel, ProcessesThatCannotBeReadLeaveTheRowsShownWithoutAWord)
{
    CKlienciSvcView& view = *open();
    view.m_wndTitle.ChooseClient(1);
    const std::string shown = processes(view);
    office_.exec("ALTER TABLE qkh_Atrybut RENAME TO qkh_AtrybutStary");
    const controls::testing::LoggedWarnings logged;
    view.m_wndTitle.ChooseClient(2);
    EXPECT_EQ(processes(view), shown);
    EXPECT_EQ(controls::testing::LoggedWarnings::own(), std::vector<std::string>{});
}

TEST_F(Panel, AStatesDropDownOffersTheUnsetEntryAndItsOwnProcessesStates)
{
    CKlienciSvcView& view = *open();
    view.m_wndTitle.ChooseClient(1);
    CStanyDataSet& states = view.m_wndProcesses.m_pGrid->m_states;
    // Rows by name: Bilans (yearly), Kwartał (quarterly), VAT (monthly).
    const std::pair<std::uint32_t, std::string> rows[] = {
        {1, "0. (nieustalony)|1. złożony|"}, {2, "0. (nieustalony)|1. policzone|2. wysłane|"},
        {3, "0. (nieustalony)|1. przyjęte|2. zamknięte|"}};
    for (const auto& [row, expected] : rows) {
        if (!states.IsInitialized(row, 3))
            states.Init(row, 3);
        std::string offered;
        std::int32_t key = 0;
        std::string text;
        for (bool more = states.Reset(row, 3) && states.Next(key, text); more; more = states.Next(key, text))
            offered += text + "|";
        EXPECT_EQ(offered, expected) << row;
    }
}

// Every column of the processes is read with the list, keeps the option word 4 and centres its
// heading; the period is offered among the columns but not shown at first. The state cell's drop-down
// lists the states and scrolls its text.
TEST_F(Panel, TheProcessesColumnsCarryTheValuesOfTheirDesign)
{
    CKlienciSvcView& view = *open();
    controls::CBaseCustGridCfg* cfg = view.m_wndProcesses.m_pList->GetCfg();
    ASSERT_NE(cfg, nullptr);
    const struct {
        std::int32_t id, readOnly, allowShow, allowSort, visible;
    } columns[] = {{1, 0, 0, 1, 0}, {2, 1, 1, 1, 1}, {3, 1, 1, 1, 0}, {4, 0, 1, 0, 1}};
    for (const auto& c : columns) {
        SCOPED_TRACE(c.id);
        const controls::CVelColInfoCustImpl* column = cfg->GetColumnInfo(int(cfg->GetIndexFromColumnID(c.id)));
        ASSERT_NE(column, nullptr);
        const std::vector<std::int32_t> values{column->bForceInSQL, column->bReadOnly,  column->bAllowShow,
                                               column->bSummable,   column->bAllowSort, column->nColOption,
                                               column->nHeaderAlign, column->bVisible};
        EXPECT_EQ(values, (std::vector<std::int32_t>{1, c.readOnly, c.allowShow, 0, c.allowSort, 4, 1, c.visible}));
    }
    controls::CGridCellControl* states = view.m_wndProcesses.m_pGrid->GetRegisteredControl(2000);
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(ui::windowStyle(states->Window()) & ~WS_VISIBLE, DWORD(0x200243));
}

// A state chosen in the drop-down reads the rows anew while the drop-down is still open; the next
// edit of a state cell is again the drop-down of its process's states, not the state's number.
TEST_F(Panel, TheStateCellKeepsItsDropDownAfterAStateIsChosen)
{
    CKlienciSvcView& view = *open();
    view.m_wndTitle.ChooseClient(1);
    QApplication::setActiveWindow(&frame_->window);
    CAtrEditGrid& grid = *view.m_wndProcesses.m_pGrid;
    const QAbstractItemModel& model = *grid.model();
    int stateColumn = -1;
    for (int column = 0; column < model.columnCount(); ++column)
        if (model.headerData(column, Qt::Horizontal).toString() == QStringLiteral("Stan realizacji procesu"))
            stateColumn = column;
    ASSERT_GE(stateColumn, 0);
    // Row 1 is the quarterly process (states 31, 32); the choices are its states by position.
    const QModelIndex cell = model.index(1, stateColumn);
    for (const auto& [choice, stored] : {std::pair{"1. policzone", 31}, std::pair{"2. wysłane", 32}}) {
        grid.setFocus();
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        auto* dropDown = qobject_cast<QComboBox*>(grid.indexWidget(cell));
        ASSERT_TRUE(dropDown) << "editing for " << choice;
        const int entry = dropDown->findText(QString::fromUtf8(choice));
        ASSERT_GE(entry, 0) << choice;
        dropDown->setCurrentIndex(entry);
        emit dropDown->activated(entry);
        QApplication::processEvents();
        // The host's change notice, as the frame hands it to the services.
        ASSERT_FALSE(office_.host.app.notifications.empty());
        for (const auto& notice : std::exchange(office_.host.app.notifications, {}))
            view.OnFrameEvent(notice.clsid, notice.kind, notice.id);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(office_.rows("qkh_AtrybutStan", "qas_IdAtrybut"),
                  "2006|5|1|10|12|\n2006|4|1|30|" + std::to_string(stored) + "|\n");
    }
}

TEST_F(Panel, TheRestoredClientMustStillBeTheUsers)
{
    // The head user may not see every client: client 2 is his, client 3 the other user's.
    office_.host.app.m_pInfo->m_nUserId = 1;
    office_.host.denyRight(kRightAllClients);
    CKlienciSvcView& view = *open();
    for (const auto& [client, kept] : {std::pair{2L, 2L}, std::pair{3L, long(kNoneId)}}) {
        const auto stream = com::createMemoryStream(PanelConfig{0, 1500, std::int32_t(client)}.save());
        ASSERT_TRUE(view.LoadViewConfig(stream.get(), 1));
        EXPECT_EQ(view.ClientId(), kept);
        EXPECT_EQ(view.m_config.share, 1000);
        EXPECT_FALSE(view.m_wndComments.isVisible());
    }
    EXPECT_EQ(ui::windowText(view.m_wndTitle.item(kPanelAddressLine)), "");
    const auto saved = com::createMemoryStream();
    ASSERT_TRUE(view.SaveViewConfig(saved.get()));
    const PanelConfig config = PanelConfig::load(com::streamBytes(saved.get()));
    EXPECT_EQ(config.share, 1000);
    EXPECT_EQ(config.client, INT32_MIN);
}

TEST_F(Panel, OnlyAStateChangeOfTheShownClientReloadsItsProcesses)
{
    CKlienciSvcView& view = *open();
    view.m_wndTitle.ChooseClient(1);
    office_.exec("UPDATE qkh_AtrybutStan SET qas_IdStan = 11 WHERE qas_IdAtrybut = 10");
    view.OnFrameEvent(IAtrybutStan::iid, 2, Variant(std::int32_t(2)));
    EXPECT_EQ(processes(view), "Bilans|0. (nieustalony) Kwartał|1. policzone VAT|2. zamknięte ");
    view.OnFrameEvent(IAtrybutStan::iid, 2, Variant(std::int32_t(1)));
    EXPECT_EQ(processes(view), "Bilans|0. (nieustalony) Kwartał|1. policzone VAT|1. przyjęte ");
}

// A state change held back while the panel was hidden names the first client only; when it stands
// for several, the shown client's processes are read again.
TEST_F(Panel, AStateChangeHeldBackForSeveralClientsReloadsTheProcesses)
{
    CKlienciSvcView& view = *open();
    view.m_wndTitle.ChooseClient(1);
    office_.exec("UPDATE qkh_AtrybutStan SET qas_IdStan = 11 WHERE qas_IdAtrybut = 10");
    view.ReadHeldBackChange(true, [&] { view.OnFrameEvent(IAtrybutStan::iid, 2, Variant(std::int32_t(2))); });
    EXPECT_EQ(processes(view), "Bilans|0. (nieustalony) Kwartał|1. policzone VAT|1. przyjęte ");
}

// A change of the process dictionary gives the state drop-downs their states anew; the rows stay as
// they were read (a state change or the period reads them again).
TEST_F(Panel, AProcessDictionaryChangeRenewsTheStatesButNotTheRows)
{
    CKlienciSvcView& view = *open();
    view.m_wndTitle.ChooseClient(1);
    CStanyDataSet& states = view.m_wndProcesses.m_pGrid->m_states;
    const auto offered = [&states](std::uint32_t row) {
        if (!states.IsInitialized(row, 3))
            states.Init(row, 3);
        std::string text, all;
        std::int32_t key = 0;
        for (bool more = states.Reset(row, 3) && states.Next(key, text); more; more = states.Next(key, text))
            all += text + "|";
        return all;
    };
    ASSERT_EQ(offered(3), "0. (nieustalony)|1. przyjęte|2. zamknięte|");
    office_.exec("UPDATE qkh_AtrybutStan SET qas_IdStan = 11 WHERE qas_IdAtrybut = 10;"
                 "INSERT INTO qsl_AtrybutStan (qst_Id, qst_IdAtrybut, qst_Nazwa, qst_Pozycja) "
                 "VALUES (13, 10, 'zaksięgowane', 3)");
    view.OnFrameEvent(CLSID_CoQvSlAtrybuty, 2, Variant(std::int32_t(10)));
    EXPECT_EQ(offered(3), "0. (nieustalony)|1. przyjęte|2. zamknięte|3. zaksięgowane|");
    EXPECT_EQ(processes(view), "Bilans|0. (nieustalony) Kwartał|1. policzone VAT|2. zamknięte ");
}

TEST_F(Panel, TheOperationLinksStandInAColumnBelowThePanesTop)
{
    CKlienciSvcView& view = *open();
    view.m_wndTitle.ChooseClient(1);
    QApplication::processEvents();
    const ui::DialogUnits units = view.m_wndLinks.units();
    int top = 23;
    for (UINT id = kLinkTaxDeclarations; id <= kLinkParameters; ++id, top += 12) {
        QWidget* link = view.m_wndLinks.item(int(id));
        ASSERT_TRUE(link);
        EXPECT_EQ(link->pos(), units.toPixels(QRect(14, top, 126, 10)).topLeft()) << ui::windowText(link);
    }
}

// The bulk operations' object in place of the real one: notes which operation a link started, for
// which host and over which window.
class NotedOperations : public com::Implements<IOperacjeQv> {
public:
    static constexpr CLSID clsid = CLSID_CoOperacjeQv;
    static inline std::string started;
    static inline IUnknown* host = nullptr;
    static inline QWidget* owner = nullptr;

    HRESULT DeklaracjeSkarbowe(IUnknown* i, QWidget* p) override { return note("DeklaracjeSkarbowe", i, p); }
    HRESULT DeklaracjeZUS(IUnknown* i, QWidget* p) override { return note("DeklaracjeZUS", i, p); }
    HRESULT WydrukKPiR(IUnknown* i, QWidget* p) override { return note("WydrukKPiR", i, p); }
    HRESULT ParametrySlowniki(IUnknown* i, QWidget* p) override { return note("ParametrySlowniki", i, p); }
    HRESULT ZbiorczaAktualizacjaDanych(IUnknown*, VARIANT_BOOL, VARIANT_BOOL, VARIANT_BOOL) override
    {
        return note("ZbiorczaAktualizacjaDanych", nullptr, nullptr);
    }
    HRESULT AktualizacjaDanychKlienta(IUnknown*, const Variant&) override
    {
        return note("AktualizacjaDanychKlienta", nullptr, nullptr);
    }

private:
    // The result is the wizard's; the link looks no further.
    static HRESULT note(const char* operation, IUnknown* i, QWidget* p)
    {
        started = operation;
        host = i;
        owner = p;
        return E_FAIL;
    }
};

// A bulk operations' object that cannot be made.
class RefusedOperations : public com::Implements<IClassFactory> {
public:
    explicit RefusedOperations(HRESULT hr) : hr_(hr) {}
    HRESULT CreateInstance(IUnknown*, REFIID, void** object) override
    {
        *object = nullptr;
        return hr_;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    HRESULT hr_;
};

// Each link starts its own bulk operation for the panel's host over the links' page, whatever client is
// chosen; an object without the operations does nothing, and one that cannot be made raises its error.
TEST_F(Panel, EachOperationLinkStartsItsWizardAndAnObjectThatCannotBeMadeRaises)
{
    CKlienciSvcView& view = *open();
    view.m_wndTitle.ChooseClient(2);
    {
        const com::ClassRegistration noted = com::registerClass<NotedOperations>();
        const struct {
            UINT link;
            const char* operation;
        } links[] = {{kLinkTaxDeclarations, "DeklaracjeSkarbowe"},
                     {kLinkSocialDeclarations, "DeklaracjeZUS"},
                     {kLinkLedgerPrintout, "WydrukKPiR"},
                     {kLinkParameters, "ParametrySlowniki"}};
        for (const auto& c : links) {
            NotedOperations::started.clear();
            NotedOperations::host = nullptr;
            NotedOperations::owner = nullptr;
            EXPECT_NO_THROW(view.m_wndLinks.OnLinkClicked(c.link)) << c.operation;
            EXPECT_EQ(NotedOperations::started, c.operation);
            EXPECT_EQ(NotedOperations::host, office_.host.instance());
            EXPECT_EQ(NotedOperations::owner, &view.m_wndLinks);
        }
    }
    const struct {
        HRESULT refused;
        bool raised;
    } refusals[] = {{E_NOINTERFACE, false}, {E_OUTOFMEMORY, true}, {REGDB_E_CLASSNOTREG, true}};
    for (const auto& c : refusals) {
        const com::ClassRegistration refused =
            com::registerClass(CLSID_CoOperacjeQv, {}, com::makeObject<RefusedOperations>(c.refused));
        HRESULT raised = S_OK;
        try {
            view.m_wndLinks.OnLinkClicked(kLinkSocialDeclarations);
        } catch (const com::ComError& e) {
            raised = e.error();
        }
        EXPECT_EQ(raised, c.raised ? c.refused : S_OK) << std::hex << c.refused;
    }
}

// Insert and Enter in the comments' list are the page's own keys: they open a new comment of the
// shown client and its current one, in a window with its own help.
TEST_F(Panel, InsertAndEnterInTheCommentsListOpenAComment)
{
    CKlienciSvcView& view = *open();
    view.m_wndTitle.ChooseClient(1);
    QWidget* list = view.m_wndComments.m_pList->Grid();
    ASSERT_TRUE(list);
    QApplication::setActiveWindow(&frame_->window);
    for (const Qt::Key key : {Qt::Key_Insert, Qt::Key_Return}) {
        list->setFocus();
        std::string opened;
        // Tied to the list, so that a timer left unfired dies with it.
        QTimer::singleShot(0, list, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                QWidget* help = ui::dialogItem(dialog, IDHELP);
                opened = ui::windowText(dialog) + "|" + (help ? ui::windowText(help) : "");
                dialog->close();
            }
        });
        QTest::keyClick(list, key);
        EXPECT_EQ(opened, "Komentarz|Pomoc") << QKeySequence(key).toString().toStdString();
    }
}

// The comments' column choice offers what the list can show; the identifiers it reads for its commands
// are not among them.
TEST_F(Panel, TheCommentsColumnChoiceOffersNoIdentifier)
{
    CKlienciSvcView& view = *open();
    controls::CBaseCustGridCfg* columns = view.m_wndComments.m_pList->GetCfg();
    ASSERT_TRUE(columns);
    QListWidget offered;
    columns->FillAwaiableColumnsCheckListBox(&offered);
    std::vector<std::string> captions;
    for (int row = 0; row < offered.count(); ++row)
        captions.push_back(offered.item(row)->text().toStdString());
    EXPECT_EQ(captions, (std::vector<std::string>{"Treść", "Data", "Użytkownik"}));
}

// Every comments' column is read with the list, keeps the option word 4 and centres its heading; the
// shown ones are read-only, the date is centred in its cell and sum, the author sorts by its name
// and has an alias of its own.
TEST_F(Panel, TheCommentsColumnsCarryTheValuesOfTheirDesign)
{
    CKlienciSvcView& view = *open();
    controls::CBaseCustGridCfg* cfg = view.m_wndComments.m_pList->GetCfg();
    ASSERT_NE(cfg, nullptr);
    const struct {
        std::int32_t id, shown, centred;
        const char *sortName, *alias;
    } columns[] = {{1, 0, 0, "", ""}, {2, 0, 0, "", ""}, {3, 1, 0, "", ""},
                   {4, 1, 1, "", ""}, {5, 0, 0, "", ""}, {6, 1, 0, "qkk_Uzytkownik", "Uzytkownik"}};
    for (const auto& c : columns) {
        SCOPED_TRACE(c.id);
        const controls::CVelColInfoCustImpl* column = cfg->GetColumnInfo(int(cfg->GetIndexFromColumnID(c.id)));
        ASSERT_NE(column, nullptr);
        const std::vector<std::int32_t> values{column->bForceInSQL,  column->bReadOnly, column->bAllowShow,
                                               column->nColOption,   column->nHeaderAlign, column->nRowAlign,
                                               column->nSumAlign,    column->bVisible};
        EXPECT_EQ(values, (std::vector<std::int32_t>{1, c.shown, c.shown, 4, 1, c.centred, c.centred, c.shown}));
        EXPECT_EQ(column->strOrderByAsc, c.sortName);
        EXPECT_EQ(column->strResultName, c.alias);
    }
}

// Deleting a comment asks first; whether the user confirms or keeps it, the list is read anew.
TEST_F(Panel, ADeleteOfACommentReadsTheListAnewEvenWhenTheUserKeepsIt)
{
    CKlienciSvcView& view = *open();
    view.m_wndTitle.ChooseClient(1);
    controls::CBaseGrid* grid = view.m_wndComments.m_pList->Grid();
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // Changed behind the list's back: only a fresh reading shows it.
    office_.exec("UPDATE qkh_Komentarz SET qkk_Tresc = 'Zmieniony' WHERE qkk_IdKontrahent = 1");
    grid->SelectRowCol(1, 1);
    QTimer::singleShot(0, grid, [] {
        if (QWidget* question = QApplication::activeModalWidget())
            for (QPushButton* button : question->findChildren<QPushButton*>())
                if (ui::controlId(button) == IDNO)
                    QTest::mouseClick(button, Qt::LeftButton);
    });
    view.m_wndComments.OnDelete();
    const QAbstractItemModel& model = *grid->model();
    ASSERT_EQ(model.rowCount(), 2);
    int text = -1;
    for (int column = 0; column < model.columnCount(); ++column)
        if (model.headerData(column, Qt::Horizontal).toString() == QStringLiteral("Treść"))
            text = column;
    ASSERT_GE(text, 0);
    EXPECT_EQ(model.index(0, text).data().toString(), QStringLiteral("Zmieniony"));
}

// A comment stays readable on its selected row when the list has lost the keyboard: the wrapped text
// is as dark as the date beside it.
TEST_F(Panel, ACommentOnTheSelectedRowOfAnUnfocusedListStaysReadable)
{
    CKlienciSvcView& view = *open();
    view.setGeometry(0, 0, 860, 560);
    view.m_wndTitle.ChooseClient(1);
    auto* grid = qobject_cast<QTableView*>(view.m_wndComments.m_pList->Grid());
    ASSERT_TRUE(grid);
    QApplication::setActiveWindow(&frame_->window);
    grid->setFocus();
    grid->selectRow(0);
    view.m_wndTitle.item(kPanelClientField)->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(grid->hasFocus());
    const QImage shown = grid->viewport()->grab().toImage();
    const auto darkest = [&](const char* caption) {
        const QAbstractItemModel* model = grid->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->headerData(column, Qt::Horizontal).toString() != QString::fromUtf8(caption))
                continue;
            const QRect cell = grid->visualRect(model->index(0, column)) & shown.rect();
            int value = 255;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    value = std::min(value, qGray(shown.pixel(x, y)));
            return value;
        }
        return -1;
    };
    const int date = darkest("Data"), text = darkest("Treść");
    ASSERT_GE(date, 0);
    ASSERT_GE(text, 0);
    EXPECT_LT(date, 128);
    EXPECT_LT(text, 128);
}

// Escape in any part of the panel leaves every part shown: none of them is a window of its own to close.
TEST_F(Panel, EscapeClosesNoPartOfThePanel)
{
    CKlienciSvcView& view = *open();
    view.m_wndTitle.ChooseClient(1);
    QApplication::setActiveWindow(&frame_->window);
    QWidget* const parts[] = {&view.m_wndTitle, &view.m_wndProcesses, &view.m_wndLinks, &view.m_wndComments};
    QWidget* const keyed[] = {view.m_wndTitle.item(kPanelClientField), view.m_wndProcesses.findChild<QTableView*>(),
                              view.m_wndLinks.item(kLinkTaxDeclarations), view.m_wndComments.m_pList->Grid()};
    for (QWidget* control : keyed) {
        ASSERT_TRUE(control);
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Escape);
        for (QWidget* part : parts)
            EXPECT_TRUE(part->isVisible()) << ui::controlId(control) << " hid " << part->metaObject()->className();
    }
}

// Tab and Shift+Tab take the focus through the panel's parts, the operation links among them in their
// column's order.
TEST_F(Panel, TabAndShiftTabReachEveryOperationLink)
{
    CKlienciSvcView& view = *open();
    view.m_wndTitle.ChooseClient(1);
    QApplication::setActiveWindow(&frame_->window);
    const std::vector<UINT> column{kLinkTaxDeclarations, kLinkSocialDeclarations, kLinkLedgerPrintout,
                                   kLinkParameters};
    for (const bool forward : {true, false}) {
        view.m_wndTitle.item(kPanelClientField)->setFocus();
        std::vector<UINT> reached;
        for (int press = 0; press < 40; ++press) {
            QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                            forward ? Qt::NoModifier : Qt::ShiftModifier);
            QWidget* focused = QApplication::focusWidget();
            if (focused && focused->parentWidget() == &view.m_wndLinks &&
                (reached.empty() || reached.back() != UINT(ui::controlId(focused))))
                reached.push_back(UINT(ui::controlId(focused)));
            if (reached.size() == column.size())
                break;
        }
        EXPECT_EQ(reached, forward ? column : std::vector<UINT>(column.rbegin(), column.rend()))
            << (forward ? "Tab" : "Shift+Tab");
    }
}

TEST_F(Panel, TheCaptionOffersTheServicesTheConfigurationAssociatesWithThePanel)
{
    const com::ClassRegistration lists = com::registerClass<CCoPodmiotySvc>({kPodmiotySvc.progId});
    office_.host.app.configuration = xml::Document::parse(
        "<cfg><assoc><assoc_service progid=\"Tarvik.Klienci.1\"><menu_item label=\"Klienci\" "
        "progid=\"Tarvik.Podmioty.1\" params=\"\" style=\"0\" visible=\"1\"/></assoc_service></assoc></cfg>");
    CKlienciSvcView& view = *open();
    office_.host.app.configuration = xml::Document();
    QWidget* caption = view.m_wndTitle.item(kPanelCaption);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(flg::testing::LinkMenuText(caption), "Klienci");
    // The list of all clients opens as the frame's own entries open it, whatever the panel shows.
    view.m_wndTitle.ChooseClient(1);
    ASSERT_TRUE(flg::testing::ChooseLinkMenuItem(caption, "Klienci"));
    ASSERT_EQ(frame_->fired.size(), 1u);
    EXPECT_EQ(frame_->fired[0].clsid, kPodmiotySvc.clsid);
    EXPECT_EQ(frame_->fired[0].id.vt(), VT_BSTR);
    EXPECT_EQ(frame_->fired[0].id.toText(), "");
}

// A panel opened for a client (from another view's caption) shows that client whenever it is shown,
// over the last client the user's configuration keeps and over a client chosen in it meanwhile; a
// panel opened as the frame's entries open it keeps the client chosen in it. The first panel leaves
// client 2 in the user's configuration.
TEST_F(Panel, APanelOpenedForAClientShowsThatClientEachTimeItIsShown)
{
    for (const auto& [context, shownAgain] : {std::pair{Variant(""), 2L}, std::pair{Variant(std::int32_t{1}), 1L}}) {
        SCOPED_TRACE(context.toText());
        const auto panel = com::makeObject<PanelService>();
        ASSERT_EQ(panel->Init(office_.host.factory(), context), S_OK);
        ASSERT_EQ(panel->Create(frame_.get(), office_.host.instance()), S_OK);
        CKlienciSvcView& view = *panel->view();
        ASSERT_EQ(panel->Activate(), S_OK);
        if (context.vt() == VT_I4) {
            EXPECT_EQ(view.ClientId(), 1);
            EXPECT_EQ(ui::windowText(view.m_wndTitle.item(kPanelContactLine)), "Osoba kontaktowa: Nowak, telefon: 600 100");
            EXPECT_EQ(processes(view), "Bilans|0. (nieustalony) Kwartał|1. policzone VAT|2. zamknięte ");
        }
        view.m_wndTitle.ChooseClient(2);
        ASSERT_EQ(panel->Deactivate(), S_OK);
        ASSERT_EQ(panel->Activate(), S_OK);
        EXPECT_EQ(view.ClientId(), shownAgain);
        EXPECT_EQ(view.m_wndComments.m_pList->GetRS()->recordCount(), shownAgain == 1 ? 2 : 1);
        panel->Destroy();
    }
}

} // namespace
} // namespace qx::entara
