/*
 * Makes a new database and fills it: create adds it to the server, and build, working inside it,
 * runs the object scripts, writes the starting rows and runs the relation scripts in one
 * transaction, then sets the properties. The steps share the manager's one connection, which build
 * leaves in the new database, so create has to move it back to master. A failure once creation has
 * begun comes back to create, which rolls back, drops the database and throws the same exception
 * on.
 */
#include "dbman/objects/creator.h"

#include "dbman/core/properties.h"
#include "platform/base/error.h"
#include "platform/base/format.h"
#include "platform/dbsrv/catalog.h"
#include "platform/dbsrv/sessions.h"

namespace qx::dbman {

namespace {

constexpr const char* kPolishLocale = "pl-PL";

// The share of all scripts run, from the share of the one running.
class ScriptsProgress : public sql::ScriptProgress {
public:
    ScriptsProgress(CDbEvents& events, std::size_t count) : events_(events), count_(count) {}
    void next() { ++done_; }
    void scriptProgress(long percent) override
    {
        // With 4 scripts, one done and the next at 50 percent, this gives (100 + 50) / 4 = 37.
        events_.percentComplete(static_cast<long>((done_ * 100 + static_cast<std::size_t>(percent)) / count_));
    }

private:
    CDbEvents& events_;
    std::size_t count_;
    std::size_t done_ = 0;
};

} // namespace

// The schema is held by reference and must outlive the creator.
CDbCreator::CDbCreator(CDbEvents& events, const VersionedSchema& schema, std::vector<DefaultTable> defaultData)
    : CDbManager(events), schema_(schema), defaultData_(std::move(defaultData))
{
}

void CDbCreator::create(const CreateRequest& request)
{
    auto& server = connection();
    // The version given is stored as it stands; one the program does not know gets its whole structure.
    const std::size_t version = schema_.indexOf(request.dbVersion).value_or(schema_.versions().size() - 1);
    dbsrv::checkDatabaseName(request.dbName);
    const long timeout = server.commandTimeout();
    server.setCommandTimeout(0);
    // Set once createDatabase has returned, so a failure inside it, such as a name already taken,
    // does not drop a database this call did not make.
    bool created = false;
    try {
        events_.message("Tworzenie podmiotu");
        dbsrv::createDatabase(server, request.dbName, {.templateName = {}, .icuLocale = kPolishLocale});
        created = true;
        build(request, schema_.scriptsThrough(version));
        dbsrv::useDatabase(server, "master");
        events_.message("Podmiot został założony");
        server.setCommandTimeout(timeout);
    } catch (...) {
        try {
            // PostgreSQL refuses DROP DATABASE inside a transaction, from the database itself and
            // while others are connected to it, which sets the order: roll back, move out, end the
            // sessions, drop.
            if (server.transactionLevel() > 0)
                server.rollbackTrans();
            dbsrv::useDatabase(server, "master");
            if (created) {
                dbsrv::terminateSessions(server, request.dbName);
                dbsrv::dropDatabase(server, request.dbName);
            }
        } catch (const std::exception&) {
            // the creation's own failure is the one to report
        }
        server.setCommandTimeout(timeout);
        throw;
    }
}

void CDbCreator::build(const CreateRequest& request, const std::vector<sql::SchemaScript>& scripts)
{
    auto& db = connection();
    dbsrv::useDatabase(db, request.dbName);
    db.beginTrans();
    sql::scriptsRun(db);
    // Both lists keep the scripts' order. Relations wait until the rows are in, because the tables
    // are filled in the order of the data list, whichever table refers to which.
    std::vector<sql::SchemaScript> objects;
    std::vector<sql::SchemaScript> relations;
    for (const auto& script : scripts)
        (sql::isRelationScript(script) ? relations : objects).push_back(script);

    events_.message("Tworzenie obiektów podmiotu...");
    runScripts(objects);
    events_.message("Tworzenie obiektów zakończone");

    events_.message("Wpisywanie danych domyślnych...");
    events_.processStarted();
    importDefaultData(db, defaultData_, events_);
    events_.processCompleted();
    events_.message("Wpisywanie danych domyślnych zakończone");

    events_.message("Zakładanie relacji...");
    runScripts(relations);
    events_.message("Zakładanie relacji zakończone");
    db.commitTrans();

    events_.message("Ustawianie właściwości podmiotu...");
    // Runs after the commit: when it fails the transaction level is back at zero, and create drops
    // the database without a rollback.
    changeProperties(db, request.dbName, [&](DatabaseProperties& properties) {
        properties.set(request.markerName, request.markerValue);
        properties.set(request.nameProperty, request.companyName);
        properties.set(kProgramVersionProperty, request.programVersion);
        properties.set(kDbVersionProperty, request.dbVersion);
    });
}

void CDbCreator::runScripts(const std::vector<sql::SchemaScript>& scripts)
{
    auto& db = connection();
    events_.processStarted();
    ScriptsProgress progress(events_, std::max<std::size_t>(scripts.size(), 1));
    for (const auto& script : scripts) {
        sql::runAndRecord(db, script, &progress);
        progress.next();
    }
    events_.processCompleted();
}

} // namespace qx::dbman
