// A complex restore as a process of its own, so that a test can kill it while it runs:
//   qx_complex_worker <office database> <archive folder> <archive name> <working folder> <n> [biuro]
// It restores every client database of the archive (password "Hasło 1"), and with "biuro" the office
// database first, over the database of its name on the test run's server, writing the run into the
// office database's operation log as user 1.
// It writes "PID <pid>" first and "KOMUNIKAT <text>" for each message of the run; as the restore of
// the n-th database begins (0: never) it writes "KROK" and waits there to be killed.

#include "platform/ado/testing/test_database.h"
#include "platform/com/connection_point.h"
#include "platform/com/object.h"
#include "plugins/complex/com/cocomplexbackup.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

class KillPoint : public qx::com::Implements<IComplexTaskEvents> {
public:
    HRESULT Message(const char* text) override
    {
        std::cout << "KOMUNIKAT " << text << std::endl;
        return S_OK;
    }
    HRESULT PercentComplete(long) override { return S_OK; }
    HRESULT PercentComplete2(long) override { return S_OK; }
    HRESULT ProcessStarted(const char* task) override
    {
        if (std::string(task).starts_with("Dearchiwizacja podmiotu") && ++started_ == stopAt) {
            std::cout << "KROK" << std::endl;
            for (;;)
                ::pause();
        }
        return S_OK;
    }
    HRESULT ProcessCompleted(const char*) override { return S_OK; }

    int stopAt = 0;

private:
    int started_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::cerr << "qx_complex_worker: za mało argumentów\n";
        return 2;
    }
    std::cout << "PID " << ::getpid() << std::endl;
    qx::ado::testing::useTestCluster();
    auto backup = qx::com::makeObject<qx::complex::CoComplexBackup>();
    backup->InitDirect(nullptr, 1, "(local)", "", "", TRUE, argv[1], "Biuro rachunkowe");
    backup->SetWriteReport(TRUE);
    auto sink = qx::com::makeObject<KillPoint>();
    sink->stopAt = std::stoi(argv[5]);
    DWORD cookie = 0;
    qx::com::advise(static_cast<IComplexBackup*>(backup.get()), sink.get(), IComplexTaskEvents::iid, &cookie);
    const std::string car = std::string(argv[2]) + "/" + argv[3] + ".car";
    if (FAILED(backup->LoadArchiveList(car)))
        return 1;
    const auto list = backup->DatabaseList();
    const bool office = argc > 6 && std::string(argv[6]) == "biuro";
    for (list->moveFirst(); !list->eof(); list->moveNext())
        if (office || list->fields()["Id"].value().converted(VT_I4).get<VT_I4>() != -1) {
            list->fields()["Restore"].setValue(qx::com::Variant(true));
            list->update();
        }
    const HRESULT hr = backup->Restore(argv[4], argv[2], argv[3], "Hasło 1");
    std::printf("WYNIK 0x%08X\n", static_cast<unsigned>(hr));
    return SUCCEEDED(hr) ? 0 : 1;
}
