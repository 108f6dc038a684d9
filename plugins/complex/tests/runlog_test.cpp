#include "plugins/complex/com/runlog.h"

#include "controls/testing/loggedwarnings.h"

#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/com/object.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace qx::complex {
namespace {

// The operation log, as entries of rows, with rows it cannot write and a connection that can drop.
struct StoredLog {
    std::vector<std::vector<std::string>> entries;
    std::set<std::string> unwritable;
    // Operations opened before the connection dropped, which cannot be written any more.
    long droppedUpTo = 0;
};
StoredLog g_stored;

class StoredRaport : public com::Implements<IRaport> {
public:
    static constexpr CLSID clsid = CLSID_CoRaport;
    HRESULT Init(IUnknown*) override { return S_OK; }
    HRESULT NowaOperacja(const char*, const char*, long* id) override
    {
        g_stored.entries.emplace_back();
        *id = static_cast<long>(g_stored.entries.size());
        opened_ = *id;
        return S_OK;
    }
    HRESULT DodajSzczegol(long operation, long, const char* status) override
    {
        if (g_stored.unwritable.contains(status) || opened_ <= g_stored.droppedUpTo)
            return E_FAIL;
        g_stored.entries.at(static_cast<std::size_t>(operation - 1)).push_back(status);
        return S_OK;
    }
    HRESULT UstawStatusy(long, const char*) override { return S_OK; }
    HRESULT put_Connection(IDispatch*) override { return S_OK; }
    HRESULT put_IdUzytkownik(long) override { return S_OK; }
    HRESULT put_Data(DATE) override { return S_OK; }

private:
    long opened_ = 0;
};

class Creator : public com::ObjectRoot, public flg::CReportCreator {
protected:
    IUnknown* findInterface(REFIID iid) override { return com::interfaceFromMap<IReportCreator>(this, iid); }
};

struct Row {
    const char* status;
    bool officeReplacedBefore;
};

struct LoggedRun {
    std::vector<std::vector<std::string>> entries;
    std::vector<std::string> told;
};

LoggedRun run(const std::vector<Row>& rows, std::set<std::string> unwritable)
{
    g_stored = {};
    g_stored.unwritable = std::move(unwritable);
    const auto registration = com::registerClass<StoredRaport>();
    const auto creator = com::makeObject<Creator>();
    creator->EnableReport(TRUE);
    LoggedRun written;
    const controls::testing::LoggedWarnings warnings;
    RunLog log(*creator, [&](const std::string& name) { creator->BeginOperation(nullptr, name); });
    log.Open("Dearchiwizacja zbiorcza");
    std::int32_t client = 0;
    for (const Row& row : rows) {
        if (row.officeReplacedBefore) {
            g_stored.droppedUpTo = static_cast<long>(g_stored.entries.size());
            log.OfficeDatabaseReplaced();
        }
        log.AddRow(++client, row.status);
    }
    log.Close(true);
    written.entries = g_stored.entries;
    written.told = controls::testing::LoggedWarnings::own();
    return written;
}

using Entries = std::vector<std::vector<std::string>>;

// One run, one entry: a row that cannot be written is passed over without a word (nor a log
// line), and the rows after it go on in the same entry. Only the office database restored over the
// log's own opens the entry again, in the database that stands, with every row so far.
TEST(RunLog, ARowThatCannotBeWrittenIsPassedOverAndTheRunKeepsOneEntry)
{
    const LoggedRun failing = run({{"OK", false}, {"zły", false}, {"OK 2", false}, {"zły", false}, {"OK 3", false}},
                                {"zły"});
    EXPECT_EQ(failing.entries, (Entries{{"OK", "OK 2", "OK 3"}}));
    EXPECT_TRUE(failing.told.empty()) << failing.told.front();

    const LoggedRun replaced = run({{"OK", false}, {"OK 2", true}, {"OK 3", false}}, {});
    EXPECT_EQ(replaced.entries.back(), (std::vector<std::string>{"OK", "OK 2", "OK 3"}));
    EXPECT_EQ(replaced.entries.size(), 2u) << "the first stays in the database that was replaced";
    EXPECT_TRUE(replaced.told.empty());
}

} // namespace
} // namespace qx::complex
