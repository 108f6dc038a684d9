// A complex restore, or backup, as a process of its own, so that a test can kill it while it runs:
//   qx_complex_worker <office database> <archive folder> <archive name> <working folder> <step> [biuro]
//   qx_complex_worker archiwizacja <step> <office database> <archive folder> <archive name> <working folder>
//                     <client>...
//   qx_complex_worker archiwizacja-gniazdo … as archiwizacja, the server named by its socket folder
// The backup archives the office database and the clients' databases named (clients 10, 20, …) with
// the password "Hasło 1", overwriting the archive, its run written into the office's log as user 1.
// Its step "archiwum" writes "KROK" and waits as the complex archive is begun, every database dumped,
// "archiwum-stoi" once the archive stands under its name, before the run's entry is closed ("0":
// never).
// It restores every client database of the archive (password "Hasło 1"), and with "biuro" the office
// database first, over the database of its name on the test run's server, writing the run into the
// office database's operation log as user 1.
// It writes "PID <pid>" first and "KOMUNIKAT <text>" for each message of the run. The step names
// where it stops to be killed, counting the databases restored from 1 ("0": never):
//   <n>          as the restore of the n-th database begins, it writes "KROK" and waits;
//   <n>-stoi     as the n-th database stands restored, it writes "KROK" and waits;
//   <n>-usuwana  as the n-th database stands restored, it opens a session on the database that one
//                replaced, so that the drop of it waits, and goes on ("TRZYMA <name>", or "BRAK <name>"
//                when there is no such database).

#include "login/backup/leftovers.h"
#include "platform/ado/local_server.h"
#include "platform/ado/testing/test_database.h"
#include "platform/com/connection_point.h"
#include "platform/com/object.h"
#include "platform/dbsrv/testing/server_fixture.h"
#include "platform/ado/com_objects.h"
#include "plugins/complex/backup/databaserows.h"
#include "plugins/complex/com/cocomplexbackup.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The run's messages written out; a step where it waits to be killed.
class Reporting : public qx::com::Implements<IComplexTaskEvents> {
public:
    HRESULT Message(const char* text) override
    {
        std::cout << "KOMUNIKAT " << text << std::endl;
        return S_OK;
    }
    HRESULT PercentComplete(long) override { return S_OK; }
    HRESULT PercentComplete2(long) override { return S_OK; }

protected:
    static void WaitToBeKilled()
    {
        std::cout << "KROK" << std::endl;
        for (;;)
            ::pause();
    }
};

class KillPoint : public Reporting {
public:
    enum class At { Start, Stands, Dropping };

    KillPoint(const std::string& step, std::vector<std::string> databases)
        : stopAt_(std::stoi(step)), databases_(std::move(databases))
    {
        if (step.ends_with("-stoi"))
            at_ = At::Stands;
        else if (step.ends_with("-usuwana"))
            at_ = At::Dropping;
    }

    HRESULT ProcessStarted(const char* task) override
    {
        restoring_ = std::string(task).starts_with("Dearchiwizacja podmiotu");
        if (restoring_ && ++started_ == stopAt_ && at_ == At::Start)
            WaitToBeKilled();
        return S_OK;
    }
    HRESULT ProcessCompleted(const char* description) override
    {
        if (!restoring_ || started_ != stopAt_ || std::string(description) != "OK")
            return S_OK;
        if (at_ == At::Stands)
            WaitToBeKilled();
        if (at_ == At::Dropping)
            HoldReplaced(databases_.at(static_cast<std::size_t>(stopAt_ - 1)) + qx::login::kRestoreReplacedSuffix);
        return S_OK;
    }

private:
    void HoldReplaced(const std::string& name)
    {
        try {
            held_ = qx::dbsrv::testing::connectTo(name);
            std::cout << "TRZYMA " << name << std::endl;
        } catch (const std::exception&) {
            std::cout << "BRAK " << name << std::endl;
        }
    }

    int stopAt_;
    At at_ = At::Start;
    std::vector<std::string> databases_;
    int started_ = 0;
    bool restoring_ = false;
    std::shared_ptr<qx::ado::Connection> held_;
};

// The archive is being written at the first progress of its step, and it stands when the whole run's
// progress reaches 100.
class BackupPoint : public Reporting {
public:
    explicit BackupPoint(std::string step) : step_(std::move(step)) {}
    HRESULT ProcessStarted(const char* task) override
    {
        archive_ = std::string(task) == "Tworzenie archiwum zbiorczego";
        return S_OK;
    }
    HRESULT ProcessCompleted(const char*) override { return S_OK; }
    HRESULT PercentComplete(long) override
    {
        if (step_ == "archiwum" && archive_)
            WaitToBeKilled();
        return S_OK;
    }
    HRESULT PercentComplete2(long percent) override
    {
        if (step_ == "archiwum-stoi" && percent == 100)
            WaitToBeKilled();
        return S_OK;
    }

private:
    std::string step_;
    bool archive_ = false;
};

int backUp(int argc, char** argv, const std::string& server)
{
    auto backup = qx::com::makeObject<qx::complex::CoComplexBackup>();
    backup->InitDirect(nullptr, 1, server.c_str(), "", "", TRUE, argv[3], "Biuro rachunkowe");
    backup->EnableReport(TRUE);
    std::vector<qx::complex::DatabaseRow> rows{{-1, server, "", "", argv[3], "Biuro rachunkowe", true}};
    for (int i = 7; i < argc; ++i)
        rows.push_back({std::int32_t(10 * (i - 6)), server, "", "", argv[i], "Klient " + std::to_string(i - 6), true});
    auto sink = qx::com::makeObject<BackupPoint>(argv[2]);
    DWORD cookie = 0;
    qx::com::advise(static_cast<IComplexBackup*>(backup.get()), sink.get(), IComplexTaskEvents::iid, &cookie);
    const auto databases = qx::ado::wrapRecordset(qx::complex::databasesRecordset(rows));
    const HRESULT hr = backup->Backup(databases.get(), argv[6], argv[4], argv[5], TRUE, TRUE, 0, "Hasło 1");
    std::printf("WYNIK 0x%08X\n", static_cast<unsigned>(hr));
    return SUCCEEDED(hr) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::string mode = argc >= 7 ? argv[1] : ""; mode == "archiwizacja" || mode == "archiwizacja-gniazdo") {
        std::cout << "PID " << ::getpid() << std::endl;
        qx::ado::testing::useTestCluster();
        return backUp(argc, argv,
                      mode == "archiwizacja" ? "(local)" : qx::ado::LocalServer::current().socketDir.string());
    }
    if (argc < 6) {
        std::cerr << "qx_complex_worker: za mało argumentów\n";
        return 2;
    }
    std::cout << "PID " << ::getpid() << std::endl;
    qx::ado::testing::useTestCluster();
    auto backup = qx::com::makeObject<qx::complex::CoComplexBackup>();
    backup->InitDirect(nullptr, 1, "(local)", "", "", TRUE, argv[1], "Biuro rachunkowe");
    backup->EnableReport(TRUE);
    const std::string car = std::string(argv[2]) + "/" + argv[3] + ".car";
    if (FAILED(backup->LoadArchiveList(car)))
        return 1;
    const auto list = backup->GetDatabaseList();
    const bool office = argc > 6 && std::string(argv[6]) == "biuro";
    std::vector<std::string> restored;
    for (list->moveFirst(); !list->eof(); list->moveNext())
        if (office || list->fields()["Id"].value().converted(VT_I4).get<VT_I4>() != -1) {
            list->fields()["Restore"].setValue(qx::com::Variant(true));
            list->update();
            restored.push_back(list->fields()["DbName"].value().toText());
        }
    auto sink = qx::com::makeObject<KillPoint>(argv[5], std::move(restored));
    DWORD cookie = 0;
    qx::com::advise(static_cast<IComplexBackup*>(backup.get()), sink.get(), IComplexTaskEvents::iid, &cookie);
    const HRESULT hr = backup->Restore(argv[4], argv[2], argv[3], "Hasło 1");
    std::printf("WYNIK 0x%08X\n", static_cast<unsigned>(hr));
    return SUCCEEDED(hr) ? 0 : 1;
}
