// The six services: what each merges into the frame's menu and tool bar, and the interfaces they
// answer.

#include "plugins/clients/common/classes.h"
#include "plugins/clients/services/menus.h"
#include "plugins/clients/services/services.h"

#include "interfaces/office.h"
#include "platform/com/class_registry.h"
#include "platform/com/plugin_manifest.h"
#include "platform/ui/menu.h"

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace qx::entara {
namespace {

// A service of the traits, without a view.
class TableService : public CEntaraService {
public:
    // Hands the traits straight to the base, so each test picks the service it examines by its
    // class identity alone.
    explicit TableService(const ServiceTraits& traits) : CEntaraService(traits) {}
};

// "text=id" per item, pop-ups with their items indented.
std::string describe(const QMenu* menu, const std::string& indent = "")
{
    // Separators are sorted out first, since they carry neither a pop-up nor a command worth
    // printing. A pop-up prints a colon and then its own items two spaces deeper, by recursion;
    // any other item prints its command id. An entry inside one pop-up thus reads "  Synchronizuj
    // punkty czasowe=16505".
    std::string text;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            text += indent + "-\n";
            continue;
        }
        text += indent + action->text().toStdString();
        text += action->menu() ? ":\n" + describe(action->menu(), indent + "  ") : "=" + std::to_string(ui::commandId(action)) + "\n";
    }
    return text;
}

// Takes the menu the service hands out, lets BuildMenu add to that same menu, and describes the
// result. The caller owns the menu, hence the unique_ptr. A service without a menu yields
// "(brak)", and BuildMenu is then not called.
std::string mergedMenu(const ClassIdentity& identity)
{
    auto service = com::makeObject<TableService>(ServiceTraitsOf(identity));
    std::unique_ptr<QMenu> menu(service->GetServiceMenu());
    if (!menu)
        return "(brak)";
    service->BuildMenu(menu.get());
    return describe(menu.get());
}

// Menus are widgets and need a live QApplication, so each test gets one. QApplication keeps a
// reference to argc and uses argv for as long as it lives: those members stand before app, which
// makes them built earlier and destroyed later.
class ServicesTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[8] = "qx_test";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
};

TEST_F(ServicesTest, ClientListOffersTheDictionariesUnderAdministration)
{
    // The description is cut at "&Operacje" and compared in two halves, this one running to the
    // end of the menu. Were that pop-up missing, find would return npos and substr would throw,
    // which fails the test as well.
    const std::string menu = mergedMenu(kPodmiotySvc);
    EXPECT_EQ(menu.substr(menu.find("&Operacje")),
              "&Operacje:\n"
              "  &Uruchom:\n"
              "    &Dravu QX=16512\n    T&ammera QX=16513\n    &Kelvexu QX=16514\n    &Solvanu QX=16515\n"
              "    &Brisela QX=16516\n"
              "  -\n  &Dane klienta w QX=16508\n  -\n"
              "  Synchronizuj punkty czasowe=16505\n  Aktualizuj dane klienta=16506\n"
              "  Aktualizuj dane klientów zbiorczo=16507\n  -\n"
              "  Ustaw jako aktywny=16510\n  Ustaw jako nieaktywny=16511\n"
              "  -\n"
              "  &Administracja:\n    Grupy klientów=13408\n    Cechy klientów=13409\n");
    // The half before the cut. The tab in a text such as "&Dodaj\tInsert" parts the label from the
    // shortcut shown beside it.
    EXPECT_EQ(menu.substr(0, menu.find("&Operacje")),
              "&Klient:\n  &Dodaj\tInsert=13312\n  Dodaj z&biorczo=13313\n  &Popraw\tEnter=13328\n"
              "  &Usuń\tDelete=13344\n  -\n  Po&każ\tF3=13376\n");
}

// The plug-in serves every class of the clients and of the complex tasks, one entry each, in the order
// of its class table.
TEST(EntaraPlugin, ServesTheClientsAndTheComplexTasksClassesInOneTable)
{
    const std::vector<std::filesystem::path> folders = com::pluginFolders();
    ASSERT_FALSE(folders.empty());
    const com::PluginManifest manifest = com::readManifest(folders.front() / "entara.qxplugin");
    EXPECT_EQ(manifest.library, "entara.so");
    const CLSID expected[] = {kPodmiot.clsid,       kAtrybutStan.clsid,        kAtrybutySvc.clsid,
                              kBazaStatus.clsid,    kBazySvc.clsid,            CLSID_CoComplexBackup,
                              CLSID_CoComplexBackupTaskManager, CLSID_CoComplexUpgrade, kKlienciSvc.clsid,
                              kKomentarz.clsid,     kOperacjeQv.clsid,         kPodmiotInstynkt.clsid,
                              kPodmiotLookup.clsid, kPodmiotySvc.clsid,        kZadaniaSvc.clsid,
                              kZadaniaWzorceSvc.clsid, kZadanie.clsid,         kZadanieStan.clsid};
    // Both lists hold "guid progId" lines. The wanted one takes its order from the expected
    // classes but its ProgIDs from the manifest itself, so the comparison settles which classes
    // are listed and in what order. A class missing from the manifest, or one too many, makes the
    // lists differ.
    std::vector<std::string> listed, wanted;
    for (const com::ManifestClass& entry : manifest.classes)
        listed.push_back(base::formatGuid(entry.clsid) + " " + (entry.progIds.empty() ? "" : entry.progIds.front()));
    for (const CLSID& clsid : expected) {
        const auto found = std::ranges::find(manifest.classes, clsid, &com::ManifestClass::clsid);
        wanted.push_back(base::formatGuid(clsid) + " " +
                         (found == manifest.classes.end() || found->progIds.empty() ? "" : found->progIds.front()));
    }
    EXPECT_EQ(listed, wanted);
    // The comparison above reads the ProgIDs of both sides from the manifest; this line holds one
    // of them to a literal value.
    EXPECT_NE(std::ranges::find(listed, base::formatGuid(CLSID_CoComplexUpgrade) + " Entara.CoComplexUpgrade.1"),
              listed.end());
}

TEST_F(ServicesTest, EachServiceMergesItsOwnTables)
{
    // The panel's only pop-up takes the processes dictionary after its last item.
    EXPECT_NE(mergedMenu(kKlienciSvc).find("  &Dane klienta w QX=16508\n  -\n  &Administracja:\n    Procesy=13408\n"),
              std::string::npos);
    // The task services hand out no menu at all, which mergedMenu reports by its placeholder.
    EXPECT_EQ(mergedMenu(kZadaniaSvc), "(brak)");
    EXPECT_EQ(mergedMenu(kZadaniaWzorceSvc), "(brak)");

    // Starts at -1 so that the 0 expected below can only have been written by the call.
    int count = -1;
    auto tasks = com::makeObject<TableService>(ServiceTraitsOf(kZadaniaSvc));
    EXPECT_EQ(tasks->GetToolButtons(&count), nullptr);
    EXPECT_EQ(count, 0);
    auto databases = com::makeObject<TableService>(ServiceTraitsOf(kBazySvc));
    // The count is asserted before the array is indexed: with five buttons, index 2 is the third.
    const flg::FLG_TOOL_BUTTON* buttons = databases->GetToolButtons(&count);
    ASSERT_EQ(count, 5);
    EXPECT_EQ(buttons[2].command, 17603u);
    EXPECT_EQ(buttons[2].image, 10014u);
    int position = -1;
    // count still holds 5 from the tool buttons, so the 0 checked next shows that this call resets
    // it.
    EXPECT_EQ(databases->GetParamEntries(&count, &position), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(ServicesTest, DatabasesServiceAloneAnswersNoErrorInformation)
{
    // The loop holds addresses of the identities themselves, so comparing with &kBazySvc tells the
    // one service whose query must fail.
    for (const ClassIdentity* identity : {&kPodmiotySvc, &kKlienciSvc, &kBazySvc}) {
        auto service = com::makeObject<TableService>(ServiceTraitsOf(*identity));
        com::ComPtr<ISupportErrorInfo> info;
        const HRESULT hr = service->QueryInterface(ISupportErrorInfo::iid, info.putVoid());
        EXPECT_EQ(SUCCEEDED(hr), identity != &kBazySvc) << identity->name;
    }
    // This template adds a service's own interface to the common base, so the object must answer
    // that interface and report the class id of the same identity.
    auto list = com::makeObject<CEntaraServiceOf<IPodmiotySvc, kPodmiotySvc>>();
    com::ComPtr<IPodmiotySvc> marker;
    EXPECT_EQ(list->QueryInterface(IPodmiotySvc::iid, marker.putVoid()), S_OK);
    EXPECT_EQ(list->GetClassId(), kPodmiotySvc.clsid);
}

} // namespace
} // namespace qx::entara
