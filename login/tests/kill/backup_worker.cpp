// A backup or restore of the backup manager as a process of its own, so that a test can kill it at a
// chosen step:
//   qx_backup_worker <backup|backup-then-pack|restore> <server> <login> <password> <database> <archive>
//                    <working folder> [<step> [<n>]]
// An empty login logs in as the user. It writes "PID <pid>" first and each message as "KOMUNIKAT
// <text>"; at the n-th (default first) event that is <step> (a message's text, or "procent" for a
// progress report) it writes "KROK" and waits there to be killed. The archive's password is "hasło".

#include "login/backup/backupmanager.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/error.h"

#include <unistd.h>

#include <iostream>
#include <string>

namespace {

class Events : public qx::login::BackupEvents {
public:
    Events(std::string step, int nth) : step_(std::move(step)), left_(nth) {}

    void Message(const std::string& text) override
    {
        std::cout << "KOMUNIKAT " << text << std::endl;
        Reached(text);
    }
    void PercentComplete(long) override { Reached("procent"); }
    void ProcessStarted() override {}
    void ProcessCompleted() override {}

private:
    void Reached(const std::string& event)
    {
        if (event != step_ || --left_ != 0)
            return;
        std::cout << "KROK" << std::endl;
        for (;;)
            ::pause();
    }

    std::string step_;
    int left_;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 8) {
        std::cerr << "qx_backup_worker: za mało argumentów\n";
        return 2;
    }
    const std::string operation = argv[1];
    const qx::login::ServerLogin login{argv[2], argv[3], argv[4], std::string(argv[3]).empty()};
    const std::string database = argv[5], archive = argv[6];
    std::cout << "PID " << ::getpid() << std::endl;
    qx::ado::testing::useTestCluster();
    Events events(argc > 8 ? argv[8] : "", argc > 9 ? std::stoi(argv[9]) : 1);
    qx::login::DbBackupManager manager(events, {});
    manager.PutWorkingFolder(argv[7]);
    manager.PutOverwrite(true);
    try {
        if (operation == "backup") {
            manager.BackupArchive(login, database, archive, "hasło");
        } else if (operation == "backup-then-pack") {
            manager.Backup(login, database, archive, "hasło");
            manager.Compress(true);
        } else if (operation == "restore") {
            manager.RestoreArchive(login, database, archive, "hasło");
        } else {
            std::cerr << "qx_backup_worker: nieznane działanie " << operation << "\n";
            return 2;
        }
    } catch (const qx::base::Error& e) {
        std::cout << "BŁĄD " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
