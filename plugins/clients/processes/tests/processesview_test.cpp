// The processes view on an office database: the list of the filter's process in the working period,
// and a state set for the selected clients through the states menu.

#include "controls/dialogs/ddx.h"
#include "controls/grid/basecustgridcfg.h"
#include "controls/views/hyperlink.h"
#include "framework/app/tests/test_support.h"
#include "framework/plugin/service/titlewnd.h"
#include "interfaces/office.h"
#include "platform/com/class_registry.h"
#include "platform/ui/application.h"
#include "platform/ui/behaviour.h"
#include "platform/ui/commandupdate.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/interfaces.h"
#include "plugins/clients/common/linklist.h"
#include "plugins/clients/processes/processesview.h"
#include "plugins/clients/processes/processstate.h"
#include "plugins/clients/processes/tests/clients_office.h"
#include "plugins/clients/services/menus.h"
#include "plugins/clients/services/services.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

namespace qx::entara {
namespace {

// The dictionaries' hub as far as the view uses it: remembers the dictionary it was last asked to show.
long g_shownDictionary = 0;
class ShownDictionary : public com::ObjectRoot, public IAdministracja, public IFlgView {
public:
    static constexpr CLSID clsid = CLSID_CoAdministracja;
    HRESULT put_IdSlownik(long dictionary) override
    {
        m_nDictionary = dictionary;
        return S_OK;
    }
    HRESULT GetWindow(QWidget**) override { return E_NOTIMPL; }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT Create(IUnknown*, IFlgInstance*) override
    {
        g_shownDictionary = m_nDictionary;
        return S_OK;
    }

protected:
    IUnknown* findInterface(REFIID iid) override
    {
        using com::AnsweredBy;
        return com::interfaceFromMap<IAdministracja, IFlgView, AnsweredBy<IFlgWnd, IFlgView>,
                                     AnsweredBy<IOleWindow, IFlgView>>(this, iid);
    }

private:
    long m_nDictionary = 0;
};

class ProcessesService : public flg::CComFlgService {
public:
    static constexpr CLSID clsid = kAtrybutySvc.clsid;
    CLSID GetClassId() const override { return clsid; }
    flg::CFlgServiceView* CreateViewObject() override { return new CAtrybutySvcView(this, Frame(), Instance()); }
    CAtrybutySvcView* view() const { return static_cast<CAtrybutySvcView*>(View()); }
};

class ProcessesView : public testing::Test {
protected:
    void SetUp() override
    {
        // The yearly process "Bilans", first by name, is assigned to all three clients; client 2 has
        // its state for 2006 (the working period of a host without one is May 2006).
        office_.exec("INSERT INTO qkh_Atrybut VALUES (1, 1, 20), (2, 2, 20), (3, 3, 20), (4, 1, 10);"
                     "INSERT INTO qkh_AtrybutStan VALUES (2006, 1, 2, 20, 21)");
        ASSERT_EQ(service_->Init(office_.host.factory(), com::Variant()), S_OK);
        ASSERT_EQ(service_->Create(frame_.get(), office_.host.instance()), S_OK);
        view_ = service_->view();
        frame_->window.show();
        view_->show();
    }
    void TearDown() override { service_->Destroy(); }

    // "client:state" of each row, in the list's order.
    std::string rows()
    {
        std::string text;
        auto* rs = view_->m_wndList.GetRS();
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            text += rs->fields()["qkh_Id"].value().toText() + ":" + rs->fields()["qst_Nazwa"].value().toText() + " ";
        return text;
    }

    fixtures::ClientsOffice office_;
    com::ComPtr<com::ComObject<flg::testing::TestFrame>> frame_ = com::makeObject<flg::testing::TestFrame>();
    com::ComPtr<com::ComObject<ProcessesService>> service_ = com::makeObject<ProcessesService>();
    CAtrybutySvcView* view_ = nullptr;
};

TEST_F(ProcessesView, ListsTheFirstProcessFromUnsetToItsLastState)
{
    EXPECT_EQ(view_->m_wndFilter.m_nProcess, 20);
    EXPECT_EQ(view_->m_wndFilter.m_nLowerState, kNoneId);
    EXPECT_EQ(view_->m_wndFilter.m_nUpperState, 21);
    EXPECT_EQ(rows(), "1:0. (nieustalony) 2:1. złożony 3:0. (nieustalony) ");
    const auto states = view_->m_wndFilter.StatesMenu().actions();
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states[0]->text().toStdString(), "0. (nieustalony)");
    EXPECT_EQ(states[1]->text().toStdString(), "1. złożony");
    EXPECT_EQ(view_->m_wndTitle.m_statesMenu.actions().size(), 2);
}

// Every column is read and may be sorted; text columns centre their headings; the state columns
// centre their pictures, headings and sums; the contact person and the telephone keep their own.
TEST_F(ProcessesView, TheColumnsCarryTheValuesOfTheirDesign)
{
    controls::CBaseCustGridCfg* cfg = view_->m_wndList.GetCfg();
    ASSERT_NE(cfg, nullptr);
    const std::int32_t stateImages[] = {66, 108, 109, 10000};
    for (std::int32_t id = 1; id <= 21; ++id) {
        SCOPED_TRACE(id);
        const controls::CVelColInfoCustImpl* c = cfg->GetColumnInfo(int(cfg->GetIndexFromColumnID(id)));
        ASSERT_NE(c, nullptr);
        const std::vector<std::int32_t> head{c->bForceInSQL, c->bReadOnly, c->bAllowShow,
                                             c->bSummable,   c->bAllowSort, c->nColOption};
        EXPECT_EQ(head, (std::vector<std::int32_t>{1, 0, id == 1 ? 0 : 1, id == 19 ? 1 : 0, 1, 4}));
        const std::vector<std::int32_t> tail{c->nImageListID, c->nHeaderAlign, c->nRowAlign, c->nSumAlign, c->nSumFunction};
        const bool state = id >= 2 && id <= 5;
        const std::vector<std::int32_t> expected = state ? std::vector<std::int32_t>{stateImages[id - 2], 1, 1, 1, 0}
                                                         : std::vector<std::int32_t>{id == 18 ? 1 : 0, 1, 0, 0, 0};
        EXPECT_EQ(tail, expected);
    }
}

// The list's subtitle is the filter's text, also after the filter took another process.
TEST_F(ProcessesView, TheSubtitleRepeatsTheFilter)
{
    const auto filterText = [this] { return controls::VelGetWindowText(&view_->m_wndFilter); };
    EXPECT_NE(filterText().find("Bilans"), std::string::npos) << filterText();
    EXPECT_EQ(view_->m_wndList.GetSubTitle(), filterText());
    view_->m_wndFilter.m_nProcess = 10;
    view_->OnFrameEvent(GUID_NULL, 0, com::Variant());
    EXPECT_NE(filterText().find("VAT"), std::string::npos) << filterText();
    EXPECT_EQ(view_->m_wndList.GetSubTitle(), filterText());
}

TEST_F(ProcessesView, AProcessOrStateAddedWhileTheViewIsOpenIsOfferedAtOnce)
{
    const auto texts = [](const QList<QAction*>& actions) {
        std::string text;
        for (QAction* action : actions)
            text += action->text().toStdString() + "|";
        return text;
    };
    const auto entries = [this](UINT control) {
        QWidget* link = ui::dialogItem(&view_->m_wndFilter, int(control));
        std::string text;
        for (int i = 0; i < int(linkEntryIds(link).size()); ++i)
            text += linkEntryText(link, i) + "|";
        return text;
    };
    // Another dictionary's change leaves the lists alone; the process dictionary's refills them and
    // the states menus follow.
    for (const auto& [dictionary, refilled] : {std::pair{CLSID_CoQvSlGrupyKh, false}, {CLSID_CoQvSlAtrybuty, true}}) {
        office_.exec("DELETE FROM qsl_AtrybutStan WHERE qst_Id = 22; DELETE FROM qsl_Atrybut WHERE qat_Id = 40;"
                     "INSERT INTO qsl_Atrybut (qat_Id, qat_Nazwa, qat_Okres) VALUES (40, 'Amortyzacja', 1);"
                     "INSERT INTO qsl_AtrybutStan (qst_Id, qst_IdAtrybut, qst_Nazwa, qst_Pozycja) "
                     "VALUES (22, 20, 'zatwierdzony', 2)");
        view_->OnFrameEvent(dictionary, 1, com::Variant(std::int32_t(40)));
        const std::string processes = refilled ? "Amortyzacja|Bilans|Kwartał|VAT|" : "Bilans|Kwartał|VAT|";
        const std::string states = refilled ? "0. (nieustalony)|1. złożony|2. zatwierdzony|"
                                            : "0. (nieustalony)|1. złożony|";
        EXPECT_EQ(entries(kProcessCombo), processes);
        EXPECT_EQ(entries(kLowerStateCombo), states);
        EXPECT_EQ(texts(view_->m_wndFilter.StatesMenu().actions()), states);
        EXPECT_EQ(texts(view_->m_wndTitle.m_statesMenu.actions()), states);
        // The filtered process stays chosen.
        EXPECT_EQ(view_->m_wndFilter.m_nProcess, 20);
    }
    EXPECT_EQ(rows(), "1:0. (nieustalony) 2:1. złożony 3:0. (nieustalony) ");
}

// In an office without processes the filter holds nothing; the first process added to the
// dictionary, with its states, is the filter's at once: its name, and the range up to its last state.
TEST_F(ProcessesView, TheFirstProcessOfAnOfficeIsTheFiltersOnceAdded)
{
    service_->Destroy();
    office_.exec("DELETE FROM qkh_AtrybutStan; DELETE FROM qkh_Atrybut; DELETE FROM qsl_AtrybutStan;"
                 "DELETE FROM qsl_Atrybut");
    service_ = com::makeObject<ProcessesService>();
    ASSERT_EQ(service_->Init(office_.host.factory(), com::Variant()), S_OK);
    ASSERT_EQ(service_->Create(frame_.get(), office_.host.instance()), S_OK);
    view_ = service_->view();
    view_->show();
    ASSERT_EQ(service_->SetActive(TRUE), S_OK);
    QWidget* process = ui::dialogItem(&view_->m_wndFilter, kProcessCombo);
    QWidget* upper = ui::dialogItem(&view_->m_wndFilter, kUpperStateCombo);
    EXPECT_TRUE(linkEntryIds(process).empty());

    office_.exec("INSERT INTO qsl_Atrybut (qat_Id, qat_Nazwa, qat_Okres) VALUES (50, 'Płace', 0);"
                 "INSERT INTO qsl_AtrybutStan (qst_Id, qst_IdAtrybut, qst_Nazwa, qst_Pozycja) VALUES "
                 "(51, 50, 'przyjęte', 1), (52, 50, 'wysłane', 2);"
                 "INSERT INTO qkh_Atrybut VALUES (6, 1, 50)");
    service_->OnRefresh(CLSID_CoQvSlAtrybuty, 1, com::Variant(std::int32_t(50)));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view_->m_wndFilter.m_nProcess, 50);
    EXPECT_EQ(view_->m_wndFilter.m_nLowerState, kNoneId);
    EXPECT_EQ(view_->m_wndFilter.m_nUpperState, 52);
    const auto shown = [](QWidget* link) {
        const std::string text = controls::VelGetWindowText(link);
        return text.substr(0, text.find('\n'));
    };
    EXPECT_EQ(shown(process), "Płace");
    EXPECT_EQ(shown(upper), "2. wysłane");
    // Each link is as wide as its text.
    for (QWidget* link : {process, upper})
        EXPECT_GE(link->width(), int(ui::sendMessage(link, controls::HLM_GETWIDTH, 0, 0))) << shown(link);
    EXPECT_EQ(rows(), "1:0. (nieustalony) ");
}

TEST_F(ProcessesView, RefreshKeepsTheCurrentClientAndAListThatWasEmptyGetsNone)
{
    controls::CBaseGrid* grid = view_->m_wndList.Grid();
    const auto currentClient = [grid] {
        com::Variant id;
        return grid->GetID(id) ? id.toText() : std::string("brak");
    };
    ASSERT_TRUE(grid->SetCurrentCell(2, 1));
    view_->OnFrameEvent(GUID_NULL, 0, com::Variant());
    EXPECT_EQ(currentClient(), "2");

    office_.exec("DELETE FROM qkh_AtrybutStan; DELETE FROM qkh_Atrybut WHERE qak_IdAtrybut = 20");
    view_->OnFrameEvent(GUID_NULL, 0, com::Variant());
    EXPECT_TRUE(view_->m_wndList.GetRS()->eof());
    office_.exec("INSERT INTO qkh_Atrybut VALUES (1, 1, 20), (2, 2, 20), (3, 3, 20)");
    view_->OnFrameEvent(GUID_NULL, 0, com::Variant());
    ASSERT_EQ(rows(), "1:0. (nieustalony) 2:0. (nieustalony) 3:0. (nieustalony) ");
    EXPECT_EQ(currentClient(), "brak") << "a refresh makes no row current";
}

// A client whose record change gave it the filtered process is placed on its row, without the word
// that the filter hides it.
TEST_F(ProcessesView, AClientGivenTheProcessIsPlacedOnItsNewRow)
{
    office_.exec("DELETE FROM qkh_Atrybut WHERE qak_IdKontrahent = 1 AND qak_IdAtrybut = 20");
    view_->OnFrameEvent(GUID_NULL, 0, com::Variant());
    ASSERT_EQ(rows(), "2:1. złożony 3:0. (nieustalony) ");
    auto recording = std::make_unique<app::testing::RecordingProgress>();
    app::testing::RecordingProgress& progress = *recording;
    office_.host.app.m_pProgress = std::move(recording);
    ASSERT_EQ(service_->SetActive(TRUE), S_OK);
    office_.exec("INSERT INTO qkh_Atrybut VALUES (5, 1, 20)");
    service_->OnRefresh(kPodmiot.clsid, 2, com::Variant(std::int32_t(1)));
    const auto tips = progress.tips;
    office_.host.app.m_pProgress.reset();
    EXPECT_TRUE(tips.empty()) << tips.front().second;
    EXPECT_EQ(rows(), "1:0. (nieustalony) 2:1. złożony 3:0. (nieustalony) ");
    com::Variant current;
    ASSERT_TRUE(view_->m_wndList.Grid()->GetID(current));
    EXPECT_EQ(current.toText(), "1");
}

TEST_F(ProcessesView, SetsAndRemovesTheStateOfTheSelectedClients)
{
    ASSERT_TRUE(view_->m_wndList.Grid()->SelectAllRows());
    view_->OnSetState(ID_SET_PROCESS_STATE + 1);
    EXPECT_EQ(office_.rows("qkh_AtrybutStan", "qas_IdKontrahent"),
              "2006|1|1|20|21|\n2006|1|2|20|21|\n2006|1|3|20|21|\n");
    view_->OnFrameEvent(IAtrybutStan::iid, 0, com::Variant(std::int32_t(20)));
    EXPECT_EQ(rows(), "1:1. złożony 2:1. złożony 3:1. złożony ");

    ASSERT_TRUE(view_->m_wndList.Grid()->SelectAllRows());
    view_->OnSetState(ID_SET_PROCESS_STATE);
    EXPECT_EQ(office_.rows("qkh_AtrybutStan", "qas_IdKontrahent"), "");
}

// A state change held back while the view was hidden names the first process only; when it stands
// for several, the filter's process's rows are built again.
TEST_F(ProcessesView, AStateChangeHeldBackForSeveralProcessesRebuildsTheRows)
{
    ASSERT_TRUE(view_->m_wndList.Grid()->SelectAllRows());
    view_->OnSetState(ID_SET_PROCESS_STATE + 1);
    view_->ReadHeldBackChange(true, [&] { view_->OnFrameEvent(IAtrybutStan::iid, 0, com::Variant(std::int32_t(99))); });
    EXPECT_EQ(rows(), "1:1. złożony 2:1. złożony 3:1. złożony ");
}

TEST_F(ProcessesView, AStateChosenOnTheTitleLinkIsSetForTheSelectedClients)
{
    ASSERT_TRUE(view_->m_wndList.Grid()->SelectAllRows());
    ui::Application::instance()->setMainWindow(view_);
    ui::sendMessage(ui::dialogItem(&view_->m_wndTitle, int(ID_SET_PROCESS_STATE)), WM_COMMAND,
                    MAKEWPARAM(ID_SET_PROCESS_STATE + 1, 0), 0);
    QCoreApplication::sendPostedEvents();
    ui::Application::instance()->setMainWindow(nullptr);
    EXPECT_EQ(office_.rows("qkh_AtrybutStan", "qas_IdKontrahent"),
              "2006|1|1|20|21|\n2006|1|2|20|21|\n2006|1|3|20|21|\n");
}

// The frame as far as the title's links reach it: the commands it is sent.
class FrameCommands : public ui::Behaviour {
public:
    explicit FrameCommands(std::vector<UINT>& commands) : commands_(commands) {}
    bool windowProc(QEvent* event) override
    {
        if (const auto* m = ui::asMessage(event); m && m->message == WM_COMMAND)
            commands_.push_back(LOWORD(m->wParam));
        return passOn(event);
    }

private:
    std::vector<UINT>& commands_;
};

// A program chosen in the drop-down of "Uruchom" is the command of the same program in the view's
// menu, sent to the frame as a click on any command link of the title is.
TEST_F(ProcessesView, AProgramChosenOnTheTitleLinkIsTheFramesCommand)
{
    std::vector<UINT> commands;
    QWidget frameWindow;
    (new FrameCommands(commands))->hookWindow(&frameWindow);
    ui::Application::instance()->setMainWindow(&frameWindow);
    QWidget* run = ui::dialogItem(&view_->m_wndTitle, 1320);
    ASSERT_NE(run, nullptr);
    ui::sendMessage(run, WM_COMMAND, MAKEWPARAM(ID_URUCHOM_FIRST + 1, 0), 0);
    ui::sendMessage(run, WM_COMMAND, MAKEWPARAM(ID_URUCHOM_LAST, 0), 0);
    NMHDR click{ui::dialogItem(&view_->m_wndTitle, ID_DANE_KLIENTA), ID_DANE_KLIENTA, flg::FLG_LINKN_ACTIVATE};
    ui::sendMessage(&view_->m_wndTitle, WM_NOTIFY, ID_DANE_KLIENTA, ui::toLParam(&click));
    QCoreApplication::sendPostedEvents();
    ui::Application::instance()->setMainWindow(nullptr);
    EXPECT_EQ(commands, (std::vector<UINT>{ID_URUCHOM_FIRST + 1, ID_URUCHOM_LAST, ID_DANE_KLIENTA}));
}

TEST_F(ProcessesView, AMenusSetStateEntryOpensTheStatesInsteadOfSettingTheFirst)
{
    ASSERT_TRUE(view_->m_wndList.Grid()->SelectAllRows());
    std::unique_ptr<QMenu> menu = LoadEntaraMenu(kMenuAtrybuty);
    QMenu* process = ui::menuItemAt(menu.get(), 0)->menu();
    ui::updateMenuCommands(process, *view_, true);
    QAction* entry = ui::menuItemAt(process, 0);
    // The entry opens the states and is no command of its own: it keeps no mnemonic.
    EXPECT_EQ(entry->text().toStdString(), "Ustaw stan realizacji");
    ASSERT_NE(entry->menu(), nullptr);
    const auto states = entry->menu()->actions();
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states[0]->text().toStdString(), "0. (nieustalony)");
    EXPECT_EQ(ui::commandId(states[1]), ID_SET_PROCESS_STATE + 1);

    // So does the list's context menu.
    const std::unique_ptr<QMenu> context = view_->m_wndList.Grid()->BuildContextMenu();
    QAction* contextEntry = ui::menuItemAt(context.get(), 0);
    EXPECT_EQ(contextEntry->text().toStdString(), "Ustaw stan realizacji");
    ASSERT_NE(contextEntry->menu(), nullptr);
    EXPECT_EQ(contextEntry->menu()->actions().size(), 2);

    // Without a current row the entry is a grey plain one, with the same text.
    office_.exec("DELETE FROM qkh_AtrybutStan; DELETE FROM qkh_Atrybut");
    view_->OnFrameEvent(GUID_NULL, 0, com::Variant());
    std::unique_ptr<QMenu> emptyMenu = LoadEntaraMenu(kMenuAtrybuty);
    QMenu* emptyProcess = ui::menuItemAt(emptyMenu.get(), 0)->menu();
    ui::updateMenuCommands(emptyProcess, *view_, true);
    QAction* grey = ui::menuItemAt(emptyProcess, 0);
    EXPECT_FALSE(grey->isEnabled());
    EXPECT_EQ(grey->menu(), nullptr);
    EXPECT_EQ(grey->text().toStdString(), "Ustaw stan realizacji");
}

TEST_F(ProcessesView, AUserWithoutTheRightSetsNothing)
{
    office_.host.denyRight(kRightProcessState);
    ASSERT_TRUE(view_->m_wndList.Grid()->SelectAllRows());
    view_->OnSetState(ID_SET_PROCESS_STATE + 1);
    EXPECT_EQ(office_.rows("qkh_AtrybutStan", "qas_IdKontrahent"), "2006|1|2|20|21|\n");
}

// The refusal of a state chosen on the title's link points at the link, not at the list.
TEST_F(ProcessesView, TheRefusalOfAStateChosenOnTheTitleLinkPointsAtTheLink)
{
    office_.host.denyRight(kRightProcessState);
    auto recording = std::make_unique<app::testing::RecordingProgress>();
    app::testing::RecordingProgress& progress = *recording;
    office_.host.app.m_pProgress = std::move(recording);
    ASSERT_TRUE(view_->m_wndList.Grid()->SelectAllRows());
    ui::Application::instance()->setMainWindow(view_);
    QWidget* link = ui::dialogItem(&view_->m_wndTitle, int(ID_SET_PROCESS_STATE));
    ui::sendMessage(link, WM_COMMAND, MAKEWPARAM(ID_SET_PROCESS_STATE + 1, 0), 0);
    QCoreApplication::sendPostedEvents();
    ui::Application::instance()->setMainWindow(nullptr);
    const auto anchors = progress.anchors;
    office_.host.app.m_pProgress.reset();
    ASSERT_EQ(anchors.size(), 1u);
    EXPECT_EQ(anchors[0].window, link);
    EXPECT_EQ(office_.rows("qkh_AtrybutStan", "qas_IdKontrahent"), "2006|1|2|20|21|\n");
}

TEST_F(ProcessesView, TitleOffersItsLinksAndTheProcessDictionary)
{
    const std::pair<UINT, const char*> links[] = {{ID_SET_PROCESS_STATE, "Ustaw stan realizacji"},
                                                  {ID_PROCESS_DICTIONARY, "Słownik procesów"},
                                                  {ID_PODMIOT_POPRAW, "Popraw klienta"},
                                                  {ID_PODMIOT_POKAZ, "Pokaż klienta"},
                                                  {ID_DANE_KLIENTA, "Dane klienta w QX"}};
    for (const auto& [id, text] : links) {
        QWidget* link = ui::dialogItem(&view_->m_wndTitle, int(id));
        ASSERT_NE(link, nullptr) << text;
        EXPECT_TRUE(link->isVisible()) << text;
        EXPECT_EQ(ui::windowText(link), text);
    }

    // A click on "Słownik procesów" is a command of the frame, which gives it to its active view.
    com::ClassRegistration dictionaries = com::registerClass<ShownDictionary>();
    g_shownDictionary = 0;
    ASSERT_NE(ui::Application::instance(), nullptr);
    ui::Application::instance()->setMainWindow(view_);
    NMHDR click{ui::dialogItem(&view_->m_wndTitle, ID_PROCESS_DICTIONARY), ID_PROCESS_DICTIONARY,
                flg::FLG_LINKN_ACTIVATE};
    ui::sendMessage(&view_->m_wndTitle, WM_NOTIFY, ID_PROCESS_DICTIONARY, ui::toLParam(&click));
    ui::Application::instance()->setMainWindow(nullptr);
    EXPECT_EQ(g_shownDictionary, kDictionaryProcesses);
}

// The caption offers the services the configuration associates with the view and opens the panel
// for the current row's client, the list of all clients as the frame's own entries open it.
TEST_F(ProcessesView, TheCaptionOffersTheServicesTheConfigurationAssociatesWithTheView)
{
    const com::ClassRegistration panels = com::registerClass<CCoKlienciSvc>({kKlienciSvc.progId});
    office_.host.app.configuration = xml::Document::parse(
        "<cfg><assoc><assoc_service progid=\"Tarvik.Atrybuty.1\"><menu_item label=\"Klienci\" "
        "progid=\"Tarvik.Podmioty.1\" params=\"\" style=\"0\" visible=\"1\"/><menu_item label=\"Panel klienta\" "
        "progid=\"Tarvik.Klienci.1\" params=\"\" style=\"0\" visible=\"1\"/></assoc_service></assoc></cfg>");
    const auto service = com::makeObject<ProcessesService>();
    ASSERT_EQ(service->Init(office_.host.factory(), com::Variant()), S_OK);
    ASSERT_EQ(service->Create(frame_.get(), office_.host.instance()), S_OK);
    office_.host.app.configuration = xml::Document();
    CAtrybutySvcView& view = *service->view();
    QWidget* caption = ui::dialogItem(view.GetTitleWnd(), 1150);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(flg::testing::LinkMenuText(caption), "Klienci, Panel klienta");

    ASSERT_TRUE(view.PostEdit(com::Variant(std::int32_t{2})));
    std::vector<std::string> fired;
    for (const char* entry : {"Panel klienta", "Klienci"}) {
        EXPECT_TRUE(flg::testing::ChooseLinkMenuItem(caption, entry)) << entry;
        for (const auto& notice : frame_->fired)
            fired.push_back(std::string(notice.clsid == kKlienciSvc.clsid ? "panel" : "list") + ":" +
                            (notice.id.vt() == VT_I4 ? "client " : "params ") + notice.id.toText());
        frame_->fired.clear();
    }
    service->Destroy();
    EXPECT_EQ(fired, (std::vector<std::string>{"panel:client 2", "list:params "}));
}

} // namespace
} // namespace qx::entara
