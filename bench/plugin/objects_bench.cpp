// Record objects of the test plug-in against hand-written SQL on one private cluster made for the
// run: 1 000 orders, each with two items, read, changed and saved. The object's road: created by
// ProgID, Load (the data factory reads the order and its items), Edit (the record lock), a change of
// the order and of an item, Save (one transaction), EndEdit. The reference reads the same rows and
// writes the same two changes with bound statements in one transaction per order.

#include "framework/app/datafactory.h"
#include "framework/app/info.h"
#include "framework/app/winapp.h"
#include "framework/plugin/tests/testplugin/testobjects.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/command.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"
#include "platform/com/class_registry.h"
#include "sql/schema.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>
#include <string>

using namespace qx::ado;
using qx::com::ComPtr;
using qx::com::Variant;

namespace {

constexpr int kOrders = 1000;

class BenchHost {
public:
    BenchHost()
        : server_(testing::throwawayClusterLocation("/tmp/qx-bench-cluster-" + std::to_string(getpid())))
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        server_.ensureRunning();
        LocalServer::replaceCurrent(server_.location());
        auto admin = Connection::create();
        admin->open("Data Source=(local);Initial Catalog=postgres;Trusted_Connection=Yes;");
        admin->executeNoRecords("CREATE DATABASE bench");
        // Both sides commit once per order; waiting for each commit's flush to disk would hide the
        // work the two sides do differently.
        admin->executeNoRecords("ALTER DATABASE bench SET synchronous_commit = off");
        connection = open();
        qx::sql::applyScripts(*connection, qx::sql::officeScripts());
        connection->executeNoRecords(qx::flg::testing::kOrderSchema);
        connection->executeNoRecords(R"(
            INSERT INTO qt_Zlecenie (qzl_Id, qzl_Nazwa) SELECT i, 'Zlecenie ' || i FROM generate_series(1, 1000) i;
            INSERT INTO qt_Pozycja SELECT 2 * i + k, i, 'Pozycja ' || k FROM generate_series(1, 1000) i,
                                                                            generate_series(0, 1) k;
            ANALYZE)");
        app = std::make_unique<qx::app::CRtWinApp>(argc_, argv_);
        app->m_pInfo = std::make_unique<qx::app::CRtInfo>();
        app->m_pDataFactory = std::make_unique<qx::app::CRtDataFactory>();
        app->m_pDataFactory->SetHostInstance(app->Instance());
        app->m_pDataFactory->SetConnection(wrapConnection(open()).get());
        qx::com::setPluginFolders({QX_TEST_PLUGIN_DIR});
    }
    ~BenchHost()
    {
        app.reset();
        connection.reset();
        server_.destroy();
        std::error_code ignored;
        std::filesystem::remove_all(server_.location().socketDir, ignored);
    }
    std::shared_ptr<Connection> open() const
    {
        auto c = Connection::create();
        c->open("Data Source=(local);Initial Catalog=bench;Trusted_Connection=Yes;Application Name=Velmora QX;");
        c->setCommandTimeout(0);
        return c;
    }

    std::shared_ptr<Connection> connection;
    std::unique_ptr<qx::app::CRtWinApp> app;

private:
    int argc_ = 1;
    char name_[8] = "bench";
    char* argv_[2] = {name_, nullptr};
    LocalServer server_;
};

BenchHost& host()
{
    static BenchHost instance;
    return instance;
}

// Every pass of either side writes texts that no earlier pass wrote: a value equal to the stored one
// is no change, and the object's save would skip it while the hand-written UPDATE still runs.
int passes = 0;

void check(HRESULT hr)
{
    if (FAILED(hr)) throw qx::base::Error(hr, "Krok obiektu danych nie powiódł się.");
}

void BM_RecordObjects(benchmark::State& state)
{
    auto& h = host();
    IUnknown* factory = h.app->Instance();
    for (auto _ : state) {
        const int round = ++passes;
        for (std::int32_t id = 1; id <= kOrders; ++id) {
            auto item = ComPtr<IFlgItem>::create("QxTest.Zlecenie");
            check(item->Load(factory, Variant(id)));
            check(item->Edit());
            const auto set = item.as<IFlgDataSet>();
            ComPtr<IDispatch> handle;
            check(set->GetRecordset(qx::flg::testing::kOrder, handle.put()));
            auto master = recordsetOf(handle.get());
            master->fields()["qzl_Nazwa"].setValue("Zlecenie " + std::to_string(id) + "/" + std::to_string(round));
            master->update();
            check(set->GetRecordset(qx::flg::testing::kItems, handle.put()));
            auto items = recordsetOf(handle.get());
            items->moveFirst();
            items->fields()["qpo_Opis"].setValue("Pozycja /" + std::to_string(round));
            items->update();
            check(item->Save());
            check(item->EndEdit());
        }
    }
    state.counters["objects/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kOrders,
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecordObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HandWrittenSql(benchmark::State& state)
{
    auto& h = host();
    const auto connection = h.open();
    const auto run = [&](const char* sql, std::vector<Variant> values, bool rows) {
        auto command = Command::create();
        command->setActiveConnection(connection);
        command->setCommandText(sql);
        for (std::size_t i = 0; i < values.size(); ++i)
            command->parameters().append(Command::createParameter("p" + std::to_string(i), adEmpty, adParamInput, 0,
                                                                   values[i]));
        return rows ? command->execute() : command->execute(nullptr, adExecuteNoRecords);
    };
    for (auto _ : state) {
        const int round = ++passes;
        for (std::int32_t id = 1; id <= kOrders; ++id) {
            connection->beginTrans();
            run("SELECT * FROM qt_Zlecenie WHERE qzl_Id = ?", {Variant(id)}, true);
            const auto items = run("SELECT * FROM qt_Pozycja WHERE qpo_IdZlecenie = ? ORDER BY qpo_Id", {Variant(id)}, true);
            const Variant first = items->fields()["qpo_Id"].value();
            run("UPDATE qt_Zlecenie SET qzl_Nazwa = ? WHERE qzl_Id = ?",
                {Variant("Zlecenie " + std::to_string(id) + "/" + std::to_string(round)), Variant(id)}, false);
            run("UPDATE qt_Pozycja SET qpo_Opis = ? WHERE qpo_Id = ?",
                {Variant("Pozycja /" + std::to_string(round)), first}, false);
            connection->commitTrans();
        }
    }
    state.counters["objects/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kOrders,
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HandWrittenSql)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
