// The client list as the frame shows it: its rows under the filter's choices, the menu it merges,
// and marking the current client active or inactive.

#include "client_test_support.h"

#include "framework/app/tests/test_support.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/testing/counted_statements.h"

#include "platform/com/class_registry.h"
#include "plugins/clients/bulk/operacje.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/services/menus.h"
#include "plugins/clients/services/services.h"
#include "plugins/clients/views/podmioty.h"
#include "sim/admin/admin.h"
#include "sim/programs/programs.h"

#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <gtest/gtest.h>

#include <utility>

namespace qx::entara::testing {
namespace {

using com::Variant;

class PodmiotyViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.dictionaries();
        db.exec("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_BazaPodmiotu, qkh_Aktywny, "
                "qkh_IdGrupa) VALUES (1, 'A', 'Apteka', 'A', true, 1), (2, 'B', 'Biuro', 'B', false, NULL),"
                "(3, 'C', 'Cukiernia', 'C', true, 2);"
                "INSERT INTO qkh_OsobaKontakt VALUES (10, 1, 'Zofia Żak', '', '42 630', '');"
                "UPDATE qkh__Kontrahent SET qkh_IdOsobaKontakt = 10 WHERE qkh_Id = 1");
        ASSERT_EQ(service->Init(db.host.factory(), Variant()), S_OK);
        ASSERT_EQ(service->Create(frame.get(), db.host.instance()), S_OK);
        view = static_cast<CPodmiotySvcView*>(service->View());
        frame->window.show();
        view->show();
    }
    void TearDown() override { service->Destroy(); }
    long rows() { return view->m_wndList.Grid()->OnGetRecordCount(); }

    ClientDatabase db;
    com::ClassRegistration clients = com::registerClass<CCoPodmiot>();
    com::ComPtr<com::ComObject<flg::testing::TestFrame>> frame = com::makeObject<flg::testing::TestFrame>();
    com::ComPtr<com::ComObject<CCoPodmiotySvc>> service = com::makeObject<CCoPodmiotySvc>();
    CPodmiotySvcView* view = nullptr;
};

TEST_F(PodmiotyViewTest, ListFollowsTheFilterAndMergesItsMenu)
{
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(view->m_wndList.GetTitle(), "Klienci");
    view->m_filterDlg.m_filter.status = 1;
    view->m_filterDlg.SelectChoices();
    view->RefreshData();
    EXPECT_EQ(rows(), 2) << view->GetUserWhere();
    view->m_filterDlg.m_filter.group = kNoneId;
    view->m_filterDlg.SelectChoices();
    view->RefreshData();
    EXPECT_EQ(rows(), 0);

    ASSERT_EQ(service->Activate(), S_OK);
    EXPECT_NE(frame->menuText.find("&Administracja=0\n    Grupy klientów=13408\n    Cechy klientów=13409\n"),
              std::string::npos)
        << frame->menuText;
    EXPECT_EQ(frame->buttons, (std::vector<std::string>{"13312:Dodaj (Insert)", "13328:Popraw (Enter)", "13376:Pokaż (F3)"}));
}

// The list's context menu shows the client's commands as the main menu does: without a current
// client they are disabled, with one enabled; the bulk update needs none.
TEST_F(PodmiotyViewTest, TheContextMenuDisablesTheClientsCommandsWithoutACurrentClient)
{
    const auto states = [&] {
        const std::unique_ptr<QMenu> menu = view->m_wndList.Grid()->BuildContextMenu();
        std::string text;
        for (QAction* item : menu->actions()) {
            const QList<QAction*> items = item->menu() ? item->menu()->actions() : QList<QAction*>{item};
            for (QAction* command : items)
                if (const UINT id = ui::commandId(command);
                    id == ID_DANE_KLIENTA || id == ID_SYNCHRONIZUJ_PUNKTY || id == ID_AKTUALIZUJ_KLIENTA ||
                    (id >= ID_URUCHOM_FIRST && id <= ID_URUCHOM_LAST))
                    text += std::to_string(id) + (command->isEnabled() ? "+ " : "- ");
        }
        return text;
    };
    ASSERT_GT(rows(), 0);
    EXPECT_EQ(states(), "16508+ 16512+ 16513+ 16514+ 16515+ 16516+ 16505+ 16506+ ");
    db.exec("DELETE FROM qkh_OsobaKontakt; DELETE FROM qkh__Kontrahent");
    view->RefreshData();
    ASSERT_EQ(rows(), 0);
    EXPECT_EQ(states(), "16508- 16512- 16513- 16514- 16515- 16516- 16505- 16506- ");
}

// A choice made in the filter band, as the user makes it with a key on the link, reads the list
// again at once.
TEST_F(PodmiotyViewTest, AChoiceInTheFilterBandRequeriesTheList)
{
    QWidget* status = view->m_filterDlg.item(static_cast<int>(kCtlFilterStatus));
    ASSERT_TRUE(status);
    status->setFocus();
    const std::pair<char, long> choices[] = {{'n', 1}, {'a', 2}, {'(', 3}};
    for (const auto& [key, expected] : choices) {
        QTest::keyClick(status, key);
        EXPECT_EQ(rows(), expected) << "after '" << key << "': " << view->GetUserWhere();
    }
}

// Each change the frame reports reads the list once: F5 and "Odśwież", which reach every open
// service, refill the filter's lists and read it with their choices; a renamed group does the same;
// a changed client reads it to stand on its row; and changes reported while the list was hidden are
// read when it is shown again.
TEST_F(PodmiotyViewTest, EachReportedChangeReadsTheListOnce)
{
    const ado::testing::CountedStatements listReads(db.office.database, "qkh__Kontrahent");
    const auto refresh = com::ComPtr<IFlgRefresh>(service.get());
    ASSERT_EQ(service->Activate(), S_OK);
    const struct {
        const char* change;
        CLSID clsid;
        long kind;
        Variant id;
    } cases[] = {{"F5", GUID_NULL, 0, Variant()},
                 {"a group renamed", CLSID_CoQvSlGrupyKh, 2, Variant(std::int32_t{1})},
                 {"a client changed", CCoPodmiot::clsid, 2, Variant(std::int32_t{2})}};
    for (const auto& c : cases) {
        const long before = listReads.count();
        ASSERT_EQ(refresh->Refresh(c.clsid, c.kind, c.id), S_OK) << c.change;
        EXPECT_EQ(listReads.count() - before, 1) << c.change;
        EXPECT_EQ(rows(), 3) << c.change;
    }

    view->hide();
    ASSERT_EQ(refresh->Refresh(GUID_NULL, 0, Variant()), S_OK);
    ASSERT_EQ(refresh->Refresh(GUID_NULL, 0, Variant()), S_OK);
    const long before = listReads.count();
    view->show();
    ASSERT_EQ(service->Activate(), S_OK);
    EXPECT_EQ(listReads.count() - before, 1) << "hidden, then shown";
}

// After a server restart the first F5 fills the filter's groups as it reads the list: the session
// the server ended gives way to a new one for both.
TEST_F(PodmiotyViewTest, TheFirstRefreshAfterTheServerEndedTheSessionFillsTheGroups)
{
    const auto connection = interfaces::RequireOfficeConnection(db.host.instance());
    const std::string pid = connection->execute("SELECT pg_backend_pid()")->fields()[0].value().toText();
    db.exec("SELECT pg_terminate_backend(" + pid + ", 10000)");
    ASSERT_EQ(com::ComPtr<IFlgRefresh>(service.get())->Refresh(GUID_NULL, 0, Variant()), S_OK);
    QWidget* groups = view->m_filterDlg.item(static_cast<int>(kCtlFilterGroup));
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(ui::sendMessage(groups, LB_GETCOUNT), 2 + std::stol(db.scalar("SELECT count(*) FROM qsl_GrupaKh")));
    EXPECT_EQ(rows(), 3);
}

TEST_F(PodmiotyViewTest, MarkingActiveSavesOnlyAChange)
{
    view->m_wndList.Grid()->MoveToID(Variant(std::int32_t{2}), 1, 1);
    view->SetClientActive(true);
    EXPECT_EQ(db.scalar("SELECT qkh_Aktywny FROM qkh__Kontrahent WHERE qkh_Id = 2"), db.scalar("SELECT true"));
    const std::size_t sent = db.host.app.notifications.size();
    EXPECT_GE(sent, 1u);
    view->SetClientActive(true);
    EXPECT_EQ(db.host.app.notifications.size(), sent) << "an active client is not saved again";
    view->SetClientActive(false);
    EXPECT_EQ(db.scalar("SELECT qkh_Aktywny FROM qkh__Kontrahent WHERE qkh_Id = 2"), db.scalar("SELECT false"));
    db.host.settleLocks();
    EXPECT_EQ(db.scalar("SELECT count(*) FROM vel_blokada"), "0");
}

// A client record whose save or end of editing fails, as the test sets.
struct FailingSteps {
    static inline bool save = false;
    static inline bool endEdit = false;
    static inline int endEdits = 0;
};
class StepFailingPodmiot : public CCoPodmiot {
public:
    HRESULT Save() override
    {
        return FailingSteps::save ? com::reportError(E_FAIL, "Zapis odrzucony.") : CCoPodmiot::Save();
    }
    HRESULT EndEdit() override
    {
        ++FailingSteps::endEdits;
        return FailingSteps::endEdit ? com::reportError(E_FAIL, "Blokada nie puściła.") : CCoPodmiot::EndEdit();
    }
};

// A step that fails ends the routine: the user reads the failure with its cause, never the success,
// and nothing after the failed step runs.
TEST_F(PodmiotyViewTest, MarkingActiveStopsAtTheFirstFailingStep)
{
    auto recording = std::make_unique<app::testing::RecordingProgress>();
    auto& tips = recording->tips;
    db.host.app.m_pProgress = std::move(recording);
    clients = com::registerClass<StepFailingPodmiot>();
    view->m_wndList.Grid()->MoveToID(Variant(std::int32_t{2}), 1, 1);
    const struct {
        bool save;
        bool endEdit;
        const char* cause;
        int endEdits;
    } cases[] = {{false, true, "Blokada nie puściła.", 1}, {true, false, "Zapis odrzucony.", 0}};
    for (const auto& c : cases) {
        FailingSteps::save = c.save;
        FailingSteps::endEdit = c.endEdit;
        FailingSteps::endEdits = 0;
        tips.clear();
        view->SetClientActive(!c.save);
        ASSERT_EQ(tips.size(), 1u);
        EXPECT_EQ(tips.front().first, c.save ? "Wystąpił błąd przy deaktywowaniu klienta."
                                             : "Wystąpił błąd przy aktywowaniu klienta.");
        EXPECT_NE(tips.front().second.find(c.cause), std::string::npos) << tips.front().second;
        EXPECT_EQ(FailingSteps::endEdits, c.endEdits);
    }
    FailingSteps::save = FailingSteps::endEdit = false;
}

TEST_F(PodmiotyViewTest, AgreedTimePointsLetTheClientBeUpdatedFromItsCompanyDatabase)
{
    const com::ClassRegistration starter = com::registerClass<sim::CStarterQX>();
    const com::ClassRegistration admin = com::registerClass<sim::CAdminQX>();
    const com::ClassRegistration operations = com::registerClass<CCoOperacjeQv>();
    const std::string company =
        db.companyDatabase("punkty", "UPDATE pd_Firma SET fi_Nazwa = 'Młyn Żytni', fi_NazwaPelna = '', fi_NIP = "
                                     "'526-025-09-95', fi_FormaKsieg = 3, fi_FormaKdrPl = 2");
    db.exec("UPDATE qkh__Kontrahent SET qkh_Serwer = '(local)', qkh_SQLAutWindows = true, qkh_BazaPodmiotu = '" +
            company + "' WHERE qkh_Id = 3");
    view->m_wndList.Grid()->MoveToID(Variant(std::int32_t{3}), 1, 1);

    view->SetTimePoint();
    EXPECT_EQ(db.scalar("SELECT qsb_Status FROM qkh_StatusBD WHERE qsb_IdKontrahent = 3"), "0") << "the points agree";
    view->UpdateClient();
    EXPECT_EQ(db.scalar("SELECT qkh_Nazwa || '|' || qkh_NazwaPelna || '|' || qkh_NIP || '|' || qkh_FormaKsieg || '|' || "
                        "qkh_FormaKdrPl FROM qkh__Kontrahent WHERE qkh_Id = 3"),
              "Młyn Żytni|Młyn Żytni|526-025-09-95|3|2");
    db.host.settleLocks();
    EXPECT_EQ(db.scalar("SELECT count(*) FROM vel_blokada"), "0") << "the record's lock is released";
    db.exec("DROP DATABASE IF EXISTS " + company + " WITH (FORCE)");
}

// The caption offers the services the configuration associates with the list. The panel opens for
// the current client; a list of all clients, and the panel when no row is current, open with the
// entry's params, as the frame's own entries open them.
TEST_F(PodmiotyViewTest, TheCaptionOpensTheAssociatedServicesForTheCurrentClient)
{
    const com::ClassRegistration panels = com::registerClass<CCoKlienciSvc>({kKlienciSvc.progId});
    const com::ClassRegistration databases = com::registerClass<CCoBazySvc>({kBazySvc.progId});
    db.host.app.configuration = xml::Document::parse(
        "<cfg><assoc><assoc_service progid=\"Tarvik.Podmioty.1\">"
        "<menu_item label=\"Panel klienta\" progid=\"Tarvik.Klienci.1\" params=\"\" style=\"0\" visible=\"1\"/>"
        "<menu_item label=\"Bazy danych\" progid=\"Tarvik.Bazy.1\" params=\"\" style=\"0\" visible=\"1\"/>"
        "</assoc_service></assoc></cfg>");
    const auto list = com::makeObject<CCoPodmiotySvc>();
    ASSERT_EQ(list->Init(db.host.factory(), Variant()), S_OK);
    ASSERT_EQ(list->Create(frame.get(), db.host.instance()), S_OK);
    db.host.app.configuration = xml::Document();
    auto& shown = *static_cast<CPodmiotySvcView*>(list->View());
    QWidget* caption = ui::dialogItem(shown.GetTitleWnd(), 1150);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(flg::testing::LinkMenuText(caption), "Panel klienta, Bazy danych");

    ASSERT_TRUE(shown.PostEdit(Variant(std::int32_t{3})));
    const auto fired = [&](const std::string& entry) {
        const std::size_t before = frame->fired.size();
        EXPECT_TRUE(flg::testing::ChooseLinkMenuItem(caption, entry)) << entry;
        if (frame->fired.size() != before + 1)
            return std::string("nothing");
        const auto& last = frame->fired.back();
        const std::string service = last.clsid == kKlienciSvc.clsid ? "panel" : last.clsid == kBazySvc.clsid ? "bazy" : "?";
        return service + ":" + std::to_string(last.id.vt()) + ":" + last.id.toText();
    };
    EXPECT_EQ(fired("Panel klienta"), "panel:" + std::to_string(VT_I4) + ":3");
    EXPECT_EQ(fired("Bazy danych"), "bazy:" + std::to_string(VT_BSTR) + ":");

    shown.m_filterDlg.m_filter.status = 1;
    shown.m_filterDlg.m_filter.group = kNoneId;
    shown.m_filterDlg.SelectChoices();
    shown.RefreshData();
    ASSERT_EQ(shown.m_wndList.Grid()->OnGetRecordCount(), 0);
    EXPECT_EQ(fired("Panel klienta"), "panel:" + std::to_string(VT_BSTR) + ":");
    list->Destroy();
}

} // namespace
} // namespace qx::entara::testing
