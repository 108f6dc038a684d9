// "Nowy klient": a sibling program makes the new company's database while the program stays
// responsive, and the client is registered with the database its company object names; a program
// that fails, never ends or is cancelled leaves no client.

#include "platform/com/class_registry.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/tests/client_test_support.h"
#include "plugins/clients/wizard/wizarddata.h"
#include "sim/admin/admin.h"
#include "sim/programs/creation.h"
#include "sim/programs/programs.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <gtest/gtest.h>

#include <cstdlib>

namespace qx::entara::testing {
namespace {

using namespace std::chrono_literals;

class NewCompany : public ::testing::Test {
protected:
    void TearDown() override
    {
        ::unsetenv("QX_SIM_CREATION");
        db.exec("DROP DATABASE IF EXISTS " + database() + " WITH (FORCE)");
    }

    std::string company() const { return db.office.database.name() + " Młyn „Żytni”"; }
    std::string database() const { return sim::companyDatabaseName(company()); }

    // Creates the company as the wizard's Dane page does; the page shows FailureText of a failure.
    HRESULT create(std::int32_t bookkeeping, std::int32_t payroll)
    {
        client = com::makeObject<ScriptedPodmiot>();
        EXPECT_EQ(client->New(db.host.factory(), com::Variant()), S_OK);
        CPodmiotWizData data(client.get(), nullptr);
        data.m_strServer = "(local)";
        data.m_bWindowsAuth = true;
        data.m_strCompanyName = company();
        data.m_nBookkeeping = bookkeeping;
        data.m_nPayroll = payroll;
        data.m_bShowClientDialog = false;
        data.m_programPoll = 5ms;
        data.m_programTimeout = timeout;
        return data.CreateCompanyDatabase();
    }

    ClientDatabase db;
    com::ComPtr<com::ComObject<ScriptedPodmiot>> client;
    std::chrono::milliseconds timeout = 10min;
    com::ClassRegistration admin = com::registerClass<sim::CAdminQX>();
    com::ClassRegistration starter = com::registerClass<sim::CStarterQX>();
};

TEST_F(NewCompany, TheBookkeepingProgramMakesTheDatabaseThePayrollProgramAddsToItAndTheClientIsSaved)
{
    const HRESULT hr = create(3, 2);
    ASSERT_EQ(hr, S_OK) << CPodmiotWizData::FailureText(hr);
    EXPECT_EQ(db.scalar("SELECT qkh_BazaPodmiotu || '|' || qkh_FormaKsieg || '|' || qkh_FormaKdrPl FROM qkh__Kontrahent"),
              database() + "|3|2");
    EXPECT_EQ(db.scalar("SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE datname = '" + database() +
                        "'"),
              sim::companyMarker(8));
}

TEST_F(NewCompany, AProgramThatNeverEndsOrIsCancelledLeavesNoClientAndSaysWhy)
{
    const struct {
        const char* behaviour;
        std::chrono::milliseconds timeout;
        bool cancel;
        const char* cause;
    } cases[] = {
        {"hang", 50ms, false, "Program nie zakończył zakładania bazy danych podmiotu w wyznaczonym czasie."},
        {"hang", 10min, true, "Zakładanie bazy danych podmiotu przerwano."},
    };
    for (const auto& c : cases) {
        ::setenv("QX_SIM_CREATION", c.behaviour, 1);
        timeout = c.timeout;
        if (c.cancel)
            QTimer::singleShot(20, [] {
                if (auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    window->reject();
            });
        const HRESULT hr = create(3, 0);
        EXPECT_TRUE(FAILED(hr)) << c.behaviour;
        EXPECT_EQ(CPodmiotWizData::FailureText(hr), c.cause) << c.behaviour;
    }
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qkh__Kontrahent"), "0");
}

// A program that cannot be asked whether it still runs ends the creation with that error: no client.
TEST_F(NewCompany, AProgramThatCannotSayWhetherItRunsEndsTheCreation)
{
    ::setenv("QX_SIM_CREATION", "mute", 1);
    const HRESULT hr = create(3, 0);
    EXPECT_EQ(hr, RPC_E_DISCONNECTED);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qkh__Kontrahent"), "0");
}

// The run's own result is not the wizard's to judge: the database its company object names decides,
// and a run that made none leaves no client.
TEST_F(NewCompany, AFailedRunLeavesNoClient)
{
    ::setenv("QX_SIM_CREATION", "fail", 1);
    create(3, 0);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qkh__Kontrahent"), "0");
}

// Kinds no program makes a database for: a bare failure, and no program started.
TEST_F(NewCompany, KindsWithoutAProgramFailBare)
{
    const HRESULT hr = create(0, 1);
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(CPodmiotWizData::FailureText(hr), "Operacja zakończona niepowodzeniem.");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM pg_database WHERE datname = '" + database() + "'"), "0");
}

} // namespace
} // namespace qx::entara::testing
