// Pictures of the operation wizards on a small office database: every page of the four wizards,
// in both looks, and the running page over three clients, one of them failing (its database is
// gone), while it runs and after.

#include "controls/core/hooksupp.h"
#include "controls/shots/shotkit.h"
#include "framework/app/testing/office_fixture.h"
#include "framework/app/winapp.h"
#include "frame/window/skin.h"
#include "platform/com/class_registry.h"
#include "plugins/clients/bulk/wizard.h"
#include "sim/admin/admin.h"
#include "sim/programs/programs.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QAbstractButton>

using namespace qx::entara;

namespace {

// Clients 1 and 2 name databases that main creates. Client 3's firma_skasowana is left out on
// purpose, which gives the run its failure. Client 4's firma_zdzblo does not exist either, so
// choosing client 4 for a run would add a second failing client.
constexpr const char* kFixture = R"(
INSERT INTO qpd_Uzytkownik (quz_Id, quz_Nazwisko, quz_Imie, quz_Identyfikator, quz_Status) VALUES
    (20, 'Wiśniewska', 'Żaneta', 'zaneta', true), (21, 'Kołodziej', 'Łukasz', 'lukasz', false);
INSERT INTO qsl_GrupaKh VALUES (1, 'Stali klienci'), (2, 'Spółki handlowe');
INSERT INTO qsl_CechaKh VALUES (1, 'Eksport UE'), (2, 'Sezonowy');
INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_Serwer, qkh_BazaPodmiotu, qkh_SQLAutWindows,
    qkh_Aktywny, qkh_FormaKsieg, qkh_FormaKdrPl) VALUES
    (1, 'Żuraw', 'Biuro Handlowe „Żuraw” Sp. z o.o.', '(local)', 'firma_zuraw', true, true, 3, 2),
    (2, 'Gęś', 'Zakład Ślusarski Łukasz Gęś', '(local)', 'firma_ges', true, true, 1, 1),
    (3, 'Ćma', 'ĆMA Usługi Transportowe', '(local)', 'firma_skasowana', true, true, 3, 0),
    (4, 'Źdźbło', 'Piekarnia u Źdźbła', '(local)', 'firma_zdzblo', true, true, 0, 2);
)";

// A run over three clients, the second's database gone: pictured while it runs, as soon as the
// failed client's lines show, and when it has ended.
void shootRun(qx::controls::shots::ShotSession& session, qx::app::CRtWinApp& app, int look,
              const std::string& printer)
{
    CAkcjaWizard wizard(WizardKind::taxes, app.Instance());
    auto& engine = wizard.Engine();
    engine.m_nOperacja = 0;
    engine.m_nCzynnosci = daCalculate | daPrint;
    engine.m_nRok = 2006;
    engine.m_nMiesiac = 3;
    engine.m_strOpis = "marzec 2006";
    engine.m_strDrukarka = printer;
    // The failing client 3 sits in the middle, so the picture taken at its error has client 2
    // already handled and client 1 still to come.
    engine.m_aKlienci = {2, 3, 1};
    wizard.SetStartPage(wpRun);
    session.shootModal(wizard, QString("wizard_run_look%1.png").arg(look), [&](qx::ui::Dialog& shown) {
        qx::controls::CHookSupp::SetVisualStyle(&shown, static_cast<qx::controls::VEL_VISUAL_STYLE>(look));
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // The match needs this exact text, including the two spaces. If the run's wording
            // changes, nothing fails here: the mid-run picture is just not taken.
            const auto* lines = wizard.Page(wpRun)->findChild<QListWidget*>();
            if (lines && !lines->findItems("Wydruk  Błąd połączenia", Qt::MatchContains).isEmpty()) {
                // Stopped before saving, so a tick that arrives during the save cannot take the
                // picture again.
                watch.stop();
                session.save(wizard, QString("wizard_run_mid_look%1.png").arg(look));
            }
        });
        // The timer is a local of this callback, so it can tick only until click() returns. It is
        // therefore started first, and the run has to process events inside that call for the
        // lines to be seen.
        watch.start(0);
        if (auto* finish = wizard.SheetButton(CAkcjaWizard::Button::finish))
            finish->click();
    });
}

} // namespace

int main(int argc, char** argv)
{
    qx::app::CRtWinApp app(argc, argv);
    qx::controls::shots::ShotSession session(argc, argv, app);
    if (!session.ready())
        return 2;
    qx::app::testing::InstallControlLibrary();
    // The pages' pictures come from the program's own skin.
    Q_INIT_RESOURCE(frame);
    app.m_pSkin = qx::com::makeObject<qx::frame::CRtSkin>(qx::frame::ProductSkinTable(),
                                                          qx::frame::ProductSkinSecondTable());
    qx::app::testing::OfficeFixture office(app, "bulk-shots", kFixture);
    office.company("firma_zuraw");
    // Copies the database made on the line above, so the order matters.
    office.copyCompany("firma_zuraw", "firma_ges");
    // The wizards reach the sibling programs by class identifier, as CreateStarter does with
    // CLSID_StarterQX, so the simulated classes are registered before a wizard is shown.
    const auto starter = qx::com::registerClass<qx::sim::CStarterQX>();
    const auto admin = qx::com::registerClass<qx::sim::CAdminQX>();
    // Holds the printed file of the runs and is deleted with its contents when main ends. Both
    // looks print to the same path in it.
    QTemporaryDir printouts;

    struct Shot {
        WizardKind kind;
        const char* file;
        std::vector<int> pages;
    };
    const Shot shots[] = {
        {WizardKind::taxes, "wizard_taxes", {wpDeclarations, wpPrinter, wpClients}},
        {WizardKind::zus, "wizard_zus", {wpZus, wpClients}},
        {WizardKind::ledger, "wizard_ledger", {wpLedger, wpClients}},
        {WizardKind::parameters, "wizard_parameters", {wpParameters, wpPersonnel, wpLogin, wpClients}},
    };
    // Each look gives 3 + 2 + 2 + 4 = 11 page pictures and two of the run, so 26 files in all.
    for (const int look : {0, 1}) {
        for (const auto& shot : shots) {
            for (int page : shot.pages) {
                // A new wizard for each picture keeps what one page changed from showing in the
                // next.
                CAkcjaWizard wizard(shot.kind, app.Instance());
                auto& engine = wizard.Engine();
                engine.m_nOperacja =
                    shot.kind == WizardKind::zus ? kRowZus : shot.kind == WizardKind::parameters ? 24 : 0;
                engine.m_nCzynnosci = daCalculate | daPrint;
                engine.m_aKlienci = {1, 2};
                engine.m_aWydrukiKPiR = {1, 1, 0, 0, 0, 0};
                engine.m_strSciezkaEksportu = "/home/biuro/zus";
                // The identifier of the active user in kFixture; the two must change together.
                engine.m_aIdentyfikatory = {20};
                engine.m_strUzytkownik = "Szef";
                // Opening straight at a page skips the ones before it, so the choices they would
                // have collected are set on the engine above. For example, wpClients of the taxes
                // wizard gives wizard_taxes_, the page's number, then _look0.png or _look1.png;
                // renumbering the pages renames the files.
                wizard.SetStartPage(page);
                session.shootModal(wizard, QString("%1_%2_look%3.png").arg(shot.file).arg(page).arg(look),
                                   [&](qx::ui::Dialog& shown) {
                                       qx::controls::CHookSupp::SetVisualStyle(
                                           &shown, static_cast<qx::controls::VEL_VISUAL_STYLE>(look));
                                   });
            }
        }
        shootRun(session, app, look, printouts.filePath("vat7.pdf").toStdString());
    }
    return session.status();
}
