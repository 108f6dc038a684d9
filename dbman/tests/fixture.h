#pragma once
// What the database objects' tests share: a record of the events they fire, and small schemas of
// versioned scripts for databases made and dropped by one test.

#include "dbman/core/events.h"
#include "dbman/core/schema_versions.h"
#include "platform/ado/connection.h"
#include "platform/dbsrv/testing/server_fixture.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qx::dbman::testing {

using dbsrv::testing::connectTo;
using dbsrv::testing::DropAtEnd;
using dbsrv::testing::serverConnection;
using dbsrv::testing::uniqueName;

class RecordingEvents : public CDbEvents {
public:
    void message(const std::string& text) override
    {
        log.push_back(text);
        if (onMessage)
            onMessage(text);
    }
    void percentComplete(long percent) override
    {
        percents.push_back(percent);
        if (onPercent)
            onPercent(percent);
    }
    void secondPercentComplete(long percent) override { secondPercents.push_back(percent); }
    void processStarted() override
    {
        ++started;
        if (onProcessStarted)
            onProcessStarted();
    }
    void processCompleted() override { ++completed; }
    long messageBox(const std::string& text, long) override
    {
        questions.push_back(text);
        return answer;
    }

    std::vector<std::string> log;
    std::vector<long> percents;
    std::vector<long> secondPercents;
    std::vector<std::string> questions;
    int started = 0;
    int completed = 0;
    long answer = 7;
    std::function<void()> onProcessStarted;
    std::function<void(const std::string&)> onMessage;
    std::function<void(long)> onPercent;
};

// One value of the first row of a query.
std::string scalar(ado::Connection& connection, const std::string& sql);

// A persisted recordset of an integer "Id" and a text "Nazwa" with the given rows (and a column
// "Zbedne" that no table has).
std::string rowset(const std::vector<std::pair<int, std::string>>& rows);

// A folder of its own for one test's reports, removed at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace qx::dbman::testing
