// Screenshots of the client windows in both looks of the control library, on a small office
// database: the client list with its title and filter, sorted by a double click on a heading and
// with frozen columns scrolled sideways, every page of the client dialog and the contact-person
// dialog.

#include "controls/core/hooksupp.h"
#include "controls/shots/shotkit.h"
#include "framework/app/datafactory.h"
#include "framework/app/info.h"
#include "framework/app/winapp.h"
#include "frame/window/skin.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/testing/throwaway_database.h"
#include "platform/ui/window.h"
#include "plugins/clients/dialogs/podmiotdlg.h"
#include "plugins/clients/views/podmioty.h"
#include "plugins/clients/wizard/podmiotwiz.h"
#include "platform/ado/connection_string.h"
#include "platform/com/class_registry.h"
#include "sim/admin/admin.h"
#include "sim/companydb/companydb.h"
#include "sql/schema.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

using namespace qx::entara;
using qx::com::Variant;
using qx::controls::CBaseCustGridCfg;
using qx::controls::CBaseGrid;

namespace {

// Client 1 is the one the dialog opens, so it has the fullest data: two contact persons, two
// features and two processes. Client 3 is inactive and has neither group nor user, and client 4
// has no contact person. Contact rows name their client and a client row names its basic contact,
// so the clients go in first, then the contacts, and the UPDATEs close the circle.
constexpr const char* kFixture = R"(
INSERT INTO qpd_Uzytkownik (quz_Id, quz_Nazwisko, quz_Imie, quz_Identyfikator) VALUES
    (20, 'Wiśniewska', 'Żaneta', 'zaneta'), (21, 'Kołodziej', 'Łukasz', 'lukasz');
INSERT INTO qsl_GrupaKh VALUES (1, 'Stali klienci'), (2, 'Spółki handlowe');
INSERT INTO qsl_CechaKh VALUES (1, 'Eksport UE'), (2, 'Sezonowy'), (3, 'Mały podatnik');
INSERT INTO qsl_Atrybut VALUES (1, 'Deklaracja VAT-7', 0), (2, 'Zeznanie roczne PIT', 1), (3, 'Rozliczenie ZUS', 0);
INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_NIP, qkh_Miejscowosc, qkh_Adres, qkh_Serwer,
    qkh_BazaPodmiotu, qkh_Aktywny, qkh_IdGrupa, qkh_FormaKsieg, qkh_FormaKdrPl, qkh_IdUzytkownik,
    qkh_RozlStawkaStala, qkh_RozlSposobKPiR, qkh_RozlStawkaKPiR, qkh_RozlStawkaDekret, qkh_Uwagi, qkh_ObslugaOd) VALUES
    (1, 'Żuraw', 'Biuro Rachunkowe „Żuraw” Sp. z o.o.', '526-025-02-75', 'Łódź', 'ul. Piotrkowska 12', 'BIURO',
     'ZURAW', true, 2, 3, 2, 20, 450, true, 2.5, 12.5, 'Dokumenty przywozi kurier w piątki.', '2019-03-01'),
    (2, 'Gęś', 'Zakład Ślusarski Łukasz Gęś', '775-000-11-23', 'Kraków', 'ul. Długa 3', 'BIURO', 'GES', true, 1, 1, 1,
     21, 300, false, 0, 0, '', '2020-11-15'),
    (3, 'Ćma', 'ĆMA Usługi Transportowe', '951-123-45-67', 'Gdańsk', 'al. Grunwaldzka 8', 'BIURO', 'CMA', false,
     NULL, 2, 0, NULL, 200, false, 0, 0, '', NULL),
    (4, 'Źdźbło', 'Piekarnia u Źdźbła', '634-987-65-43', 'Żywiec', 'Rynek 1', 'BIURO', 'ZDZBLO', true, 1, 0, 0, 20,
     150, false, 0, 0, '', NULL);
INSERT INTO qkh_OsobaKontakt VALUES (10, 1, 'Zofia Żak', 'zofia.zak@zuraw.pl', '42 630 11 22', ''),
    (11, 1, 'Adam Bielecki', 'a.bielecki@zuraw.pl', '601 222 333', '42 630 11 23'),
    (12, 2, 'Łukasz Gęś', '', '12 411 00 00', '');
UPDATE qkh__Kontrahent SET qkh_IdOsobaKontakt = 10 WHERE qkh_Id = 1;
UPDATE qkh__Kontrahent SET qkh_IdOsobaKontakt = 12 WHERE qkh_Id = 2;
INSERT INTO qkh_Cecha VALUES (1, 1, 1), (2, 1, 3);
INSERT INTO qkh_Atrybut VALUES (1, 1, 1), (2, 1, 3);
INSERT INTO qkh_StatusBD VALUES (1, 0, now()), (2, 2, now()), (3, 1, now());
)";

// The client list's column "Miejscowość".
constexpr long kTownColumnId = 9;

// A double click of the left button at a point of a window, as the mouse gives it.
void DoubleClick(QWidget& window, QPoint point)
{
    // The point is in the window's own coordinates; the event also needs it on the screen.
    const QPointF local(point);
    const QPointF global(window.mapToGlobal(point));
    // Qt reports the second press of a double click as MouseButtonDblClick, so the row is press,
    // release, double click, release, with no second press.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                    QEvent::MouseButtonRelease}) {
        const bool down = type != QEvent::MouseButtonRelease;
        // The button that caused the event is the left one in all four; the buttons still held are
        // none on a release.
        QMouseEvent event(type, local, local, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers before it returns and does not take the event over, so a local one
        // will do.
        QCoreApplication::sendEvent(&window, &event);
    }
}

// The client dialog in a look.
class LookDlg : public CPodmiotDlg {
public:
    LookDlg(CCoPodmiot* client, int look) : CPodmiotDlg(client, nullptr), look_(look) {}

protected:
    bool onInitDialog() override
    {
        // The base class sets the dialog up first and the look is put on the result; its return
        // value is passed on unchanged.
        const bool result = CPodmiotDlg::onInitDialog();
        qx::controls::CHookSupp::SetVisualStyle(this, static_cast<qx::controls::VEL_VISUAL_STYLE>(look_));
        return result;
    }

private:
    int look_;
};

} // namespace

// Prepares the program, an office database and one company database, then takes 16 pictures in
// each of the two looks: 4 of the list, 5 of the client dialog, 4 of the wizard, 2 of its bulk
// mode and 1 of the contact dialog. Returns 2 when the session is not ready, 1 when a preparing
// step fails, otherwise the session's status.
int main(int argc, char** argv)
{
    qx::app::CRtWinApp app(argc, argv);
    app.m_pInfo = std::make_unique<qx::app::CRtInfo>();
    app.m_pDataFactory = std::make_unique<qx::app::CRtDataFactory>();
    app.m_pDataFactory->SetHostInstance(app.Instance());
    // The program's pictures: the lists' state columns draw from them.
    Q_INIT_RESOURCE(frame);
    app.m_pSkin = qx::com::makeObject<qx::frame::CRtSkin>(qx::frame::ProductSkinTable(),
                                                          qx::frame::ProductSkinSecondTable());
    qx::controls::shots::ShotSession session(argc, argv, app);
    if (!session.ready())
        return 2;
    // The control library is started before the first window is made.
    qx::controls::CHookSupp::InitCtrlsDll();
    qx::controls::CHookSupp::InitVelControls();
    qx::controls::CHookSupp::InitSubclass();
    qx::controls::CHookSupp::InstallUIHook();
    qx::ado::testing::ThrowawayDatabase database("entara-shots");
    const auto connection = database.connect();
    // The scripts create the tables that the fixture fills, so they must run first.
    qx::sql::applyScripts(*connection, qx::sql::officeScripts());
    connection->executeNoRecords(kFixture);
    // The windows read through the data factory, which gets the same connection the fixture was
    // written on.
    if (FAILED(app.m_pDataFactory->SetConnection(qx::ado::wrapConnection(connection).get())))
        return 1;
    // A sibling program's company database no client has, for the wizard's list.
    const auto admin = qx::com::registerClass<qx::sim::CAdminQX>();
    const std::string server = "Provider=SQLOLEDB.1;Data Source=(local);Trusted_Connection=Yes;";
    qx::sim::createCompanyDatabase(server, "mlyn_zytni");
    // The mark is the database's comment. It is set over the office connection, as COMMENT ON
    // DATABASE can name a database other than the connected one.
    connection->executeNoRecords("COMMENT ON DATABASE mlyn_zytni IS '" + qx::sim::companyMarker(8) + "'");
    {
        auto company = qx::ado::Connection::create();
        company->open("Provider=SQLOLEDB.1;Data Source=(local);Initial Catalog=mlyn_zytni;Trusted_Connection=Yes;");
        // There is no WHERE, so every row of pd_Firma gets these values.
        company->executeNoRecords("UPDATE pd_Firma SET fi_Nazwa = 'Młyn Żytni', "
                                  "fi_NazwaPelna = 'Młyn Żytni Sp. z o.o.', fi_FormaKsieg = 3, fi_FormaKdrPl = 1");
    }

    // Windows and records are made anew for each look, and the look is part of every file name, so
    // the second round does not overwrite the first.
    for (const int look : {0, 1}) {
        {
            QWidget frame;
            frame.resize(900, 360);
            qx::ui::setVisualStyle(&frame, look);
            auto* view = new CPodmiotySvcView(nullptr, nullptr, app.Instance());
            if (!view->CreateView(&frame))
                return 1;
            // The view is placed by hand, so this must be repeated whenever the frame is resized,
            // as it is below.
            view->setGeometry(frame.rect());
            view->show();
            session.shoot(frame, QString("podmioty_look%1.png").arg(look));
            // A double click on the heading "Miejscowość", as the user gives it: the list by town.
            CBaseGrid& grid = *view->m_wndList.Grid();
            QHeaderView& header = *grid.horizontalHeader();
            // The grid counts its columns one higher than the header counts its sections: grid
            // column 5 is section 4. The lookup goes by column id, so the list's column order may
            // change.
            const int town = static_cast<int>(grid.GetColumnFromColumnId(kTownColumnId)) - 1;
            // Aims at the middle of the heading, away from the edges where a header takes a double
            // click for resizing: a section at 120 that is 80 wide is hit at 160. The event goes
            // to the viewport, which is where a header receives its mouse events.
            DoubleClick(*header.viewport(), QPoint(header.sectionViewportPosition(town) + header.sectionSize(town) / 2,
                                                   header.height() / 2));
            session.shoot(frame, QString("podmioty_sort_miejscowosc_look%1.png").arg(look));
            // The state columns and the client's name frozen, the list scrolled to its last columns.
            CBaseCustGridCfg& cfg = *view->m_wndList.GetCfg();
            // With stretching off and the frame narrowed from 900 to 560, the columns no longer
            // fit and there is something to scroll.
            cfg.SetAutoStretchColumns(0);
            cfg.SetFrozenColCount(5);
            // The settings are changed in the view's own configuration and take effect with this
            // call.
            view->m_wndList.ApplyConfiguration(cfg, 0);
            frame.resize(560, 360);
            view->setGeometry(frame.rect());
            // Lets the pending layout work run, so that the scroll bar's maximum belongs to the
            // narrow frame when it is read below.
            QCoreApplication::processEvents();
            QScrollBar& bar = *grid.horizontalScrollBar();
            bar.setValue(bar.maximum());
            session.shoot(frame, QString("podmioty_zamrozone_look%1.png").arg(look));
            // And back to the start: the frozen columns once, "Miejscowość" right after them.
            bar.setValue(0);
            session.shoot(frame, QString("podmioty_zamrozone_powrot_look%1.png").arg(look));
            // Freezing and stretching are set back before the view goes at the end of the block.
            cfg.SetFrozenColCount(0);
            cfg.SetAutoStretchColumns(1);
            view->m_wndList.ApplyConfiguration(cfg, 0);
        }
        // Key 1 is the fixture's fullest client. Edit is entered once for all five dialogs below
        // and left by the EndEdit after the loop.
        auto client = qx::com::makeObject<CCoPodmiot>();
        if (FAILED(client->Load(app.Instance(), Variant(std::int32_t{1}))) || FAILED(client->Edit()))
            return 1;
        // The order must follow the dialog's tabs: the index selects the page and the name goes
        // into the file name. The loop's 5 is the length of this list.
        const char* pages[] = {"rozliczenia", "kontakty", "grupy", "procesy", "baza"};
        for (int page = 0; page < 5; ++page) {
            LookDlg dialog(client.get(), look);
            // The callback selects the page on the dialog once it is shown; it uses the outer
            // variable because the tab is a member of the client dialog, not of the general one it
            // is handed.
            session.shootModal(dialog, QString("podmiot_%1_look%2.png").arg(pages[page]).arg(look),
                               [&](qx::ui::Dialog&) { dialog.m_wndTab.SelectPage(page); });
        }
        client->EndEdit();
        // The new-client wizard, page by page: the steps that lead to each.
        const std::pair<const char*, std::function<void(CPodmiotWizDlg&)>> wizardPages[] = {
            {"start", [](CPodmiotWizDlg&) {}},
            {"serwer", [](CPodmiotWizDlg& wizard) { wizard.Next(); }},
            {"dane", [](CPodmiotWizDlg& wizard) { wizard.Next(); wizard.m_data.m_strCompanyName = "Młyn Żytni"; wizard.Next(); }},
            {"baza", [](CPodmiotWizDlg& wizard) {
                 // Checking this button on the start page sends the wizard down the other path:
                 // two steps then lead to the databases instead of the company's data. 1221 must
                 // be a button of that page, as the result is used at once.
                 qobject_cast<QAbstractButton*>(qx::ui::findDescendant(&wizard.m_start, 1221))->setChecked(true);
                 wizard.Next();
                 wizard.Next();
             }},
        };
        for (const auto& [name, steps] : wizardPages) {
            // Each picture gets its own record and wizard, because the steps count from the first
            // page.
            auto added = qx::com::makeObject<CCoPodmiot>();
            if (FAILED(added->New(app.Instance(), Variant())))
                return 1;
            CPodmiotWizDlg wizard(added.get(), nullptr);
            // Filled in before the wizard is shown, so that the steps can go past the server page
            // without typing.
            wizard.m_data.m_strServer = "(local)";
            wizard.m_data.m_bWindowsAuth = true;
            session.shootModal(wizard, QString("kreator_%1_look%2.png").arg(name).arg(look), [&](qx::ui::Dialog& shown) {
                // The look is set before the steps, so the pages are walked through in the look
                // that is photographed.
                qx::controls::CHookSupp::SetVisualStyle(&shown, static_cast<qx::controls::VEL_VISUAL_STYLE>(look));
                steps(wizard);
            });
        }
        // The bulk mode: the server, then every database no client has, ticked.
        const std::pair<const char*, std::function<void(CPodmiotWizDlg&)>> bulkPages[] = {
            {"serwer", [](CPodmiotWizDlg&) {}},
            {"baza", [](CPodmiotWizDlg& wizard) { wizard.Next(); }},
        };
        for (const auto& [name, steps] : bulkPages) {
            // Given the host instead of a record, the wizard runs in bulk mode. It opens on the
            // server page, so no step is needed for the first picture and one for the second.
            CPodmiotWizDlg wizard(app.Instance(), nullptr);
            wizard.m_data.m_strServer = "(local)";
            wizard.m_data.m_bWindowsAuth = true;
            session.shootModal(wizard, QString("kreator_zbiorczy_%1_look%2.png").arg(name).arg(look),
                               [&](qx::ui::Dialog& shown) {
                                   qx::controls::CHookSupp::SetVisualStyle(
                                       &shown, static_cast<qx::controls::VEL_VISUAL_STYLE>(look));
                                   steps(wizard);
                               });
        }
        CPodmiotOsobaDlg contact(app.Instance(), nullptr);
        // The values follow the order of ContactFields: name, e-mail, phone, extra phone, basic.
        // They repeat the fixture's contact 10 but are not read from the database.
        contact.m_fields = {"Zofia Żak", "zofia.zak@zuraw.pl", "42 630 11 22", "", true};
        session.shootModal(contact, QString("osoba_look%1.png").arg(look), [&](qx::ui::Dialog& shown) {
            qx::controls::CHookSupp::SetVisualStyle(&shown, static_cast<qx::controls::VEL_VISUAL_STYLE>(look));
        });
    }
    return session.status();
}
