// Pictures of the operation wizards on a small office database: every page of the four wizards,
// and the running page after a run over three clients, one of them failing (its database is gone).

#include "controls/core/hooksupp.h"
#include "controls/shots/shotkit.h"
#include "framework/app/datafactory.h"
#include "framework/app/info.h"
#include "framework/app/winapp.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/testing/throwaway_database.h"
#include "platform/com/class_registry.h"
#include "plugins/clients/bulk/wizard.h"
#include "sim/admin/admin.h"
#include "sim/companydb/companydb.h"
#include "sim/programs/programs.h"
#include "sql/schema.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QAbstractButton>

using namespace qx::entara;

namespace {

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

} // namespace

int main(int argc, char** argv)
{
    qx::app::CRtWinApp app(argc, argv);
    app.m_pInfo = std::make_unique<qx::app::CRtInfo>();
    app.m_pDataFactory = std::make_unique<qx::app::CRtDataFactory>();
    app.m_pDataFactory->SetHostInstance(app.Instance());
    qx::controls::shots::ShotSession session(argc, argv, app);
    if (!session.ready())
        return 2;
    qx::controls::CHookSupp::InitCtrlsDll();
    qx::controls::CHookSupp::InitVelControls();
    qx::controls::CHookSupp::InitSubclass();
    qx::controls::CHookSupp::InstallUIHook();
    qx::ado::testing::ThrowawayDatabase database("bulk-shots");
    const auto connection = database.connect();
    qx::sql::applyScripts(*connection, qx::sql::officeScripts());
    connection->executeNoRecords(kFixture);
    const std::string server = "Data Source=(local);Initial Catalog=postgres;Trusted_Connection=Yes;";
    qx::sim::createCompanyDatabase(server, "firma_zuraw");
    qx::sim::copyCompanyDatabase(server, "firma_zuraw", "firma_ges");
    if (FAILED(app.m_pDataFactory->SetConnection(qx::ado::wrapConnection(connection).get())))
        return 1;
    const auto starter = qx::com::registerClass<qx::sim::CStarterQX>();
    const auto admin = qx::com::registerClass<qx::sim::CAdminQX>();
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
    for (const auto& shot : shots) {
        for (int page : shot.pages) {
            CAkcjaWizard wizard(shot.kind, app.Instance());
            auto& engine = wizard.Engine();
            engine.m_nOperacja = shot.kind == WizardKind::zus ? kRowZus : shot.kind == WizardKind::parameters ? 24 : 0;
            engine.m_nCzynnosci = daCalculate | daPrint;
            engine.m_aKlienci = {1, 2};
            engine.m_aWydrukiKPiR = {1, 1, 0, 0, 0, 0};
            engine.m_strSciezkaEksportu = "/home/biuro/zus";
            engine.m_aIdentyfikatory = {20};
            engine.m_strUzytkownik = "Szef";
            wizard.setStartId(page);
            session.shoot(wizard, QString("%1_%2.png").arg(shot.file).arg(page));
        }
    }

    // A run over three clients; the third's database is gone.
    CAkcjaWizard wizard(WizardKind::taxes, app.Instance());
    auto& engine = wizard.Engine();
    engine.m_nOperacja = 0;
    engine.m_nCzynnosci = daCalculate | daPrint;
    engine.m_nRok = 2006;
    engine.m_nMiesiac = 3;
    engine.m_strOpis = "marzec 2006";
    engine.m_strDrukarka = printouts.filePath("vat7.pdf").toStdString();
    engine.m_aKlienci = {2, 1, 3};
    wizard.setStartId(wpRun);
    wizard.show();
    if (auto* finish = wizard.button(QWizard::FinishButton))
        finish->click();
    session.shoot(wizard, "wizard_run.png");
    return session.status();
}
