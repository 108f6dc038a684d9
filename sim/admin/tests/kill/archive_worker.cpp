// One archive or restore of a company database through the administration stand-in, its dialogs
// answered as a user answers them, in a process of its own so that a test can kill it midway:
//   qx_sim_admin_archive_worker <archive|restore> <database> <archive folder | archive file>
// It writes "PID <pid>" first and "WYNIK <result> <failure>" at the end.

#include "../archive_support.h"
#include "login/com/codbbackupman.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/format.h"
#include "platform/com/class_registry.h"
#include "sim/admin/admin.h"

#include <unistd.h>

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    using qx::sim::testing::ArchiveCommand;
    if (argc < 4) {
        std::cerr << "qx_sim_admin_archive_worker: za mało argumentów\n";
        return 2;
    }
    const std::string operation = argv[1], database = argv[2], place = argv[3];
    std::cout << "PID " << ::getpid() << std::endl;
    qx::ado::testing::useTestCluster();
    qx::sim::testing::DialogApplication application(argc, argv);
    const auto backups = qx::com::registerClass<qx::login::CoDbBackupMan>();
    const auto administration = qx::com::registerClass<qx::sim::CAdminQX>();
    qx::login::testing::ArchiveDialogAnswers answers;
    (operation == "archive" ? answers.archiveFolder : answers.archiveFile) = place;
    const auto run = qx::sim::testing::runThroughAdmin(
        operation == "archive" ? ArchiveCommand::Archive : ArchiveCommand::Restore, database, answers);
    std::cout << "WYNIK " << qx::base::format("0x%08X", static_cast<unsigned>(run.result)) << " " << run.failure
              << std::endl;
    return run.result == S_OK ? 0 : 1;
}
