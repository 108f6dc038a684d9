// A client save through the client record, as a process of its own, so that a test can kill it at a
// chosen point:
//   qx_client_save_worker <connection string> new [<step>]
//   qx_client_save_worker <connection string> edit <client id> [<step>]
// "new" stores the bakery with its first contacts, features and processes; "edit" opens the client for
// editing (taking its record lock) and brings it to the second version. Both are written so that a
// run repeated on the result leaves it as it is. It writes "PID <pid>" first and "KLIENT <id>" once
// the save is committed. At <step> it writes "KROK" and waits there to be killed: "zapis" with every
// row of the save written and the transaction not yet committed, "zapisany" once it is committed,
// before the record lock is let go. Exit code 1 with "BŁĄD <text>" when the save fails.

#include "framework/app/tests/test_support.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/base/error.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "plugins/clients/bulk/bazastatus.h"
#include "plugins/clients/records/podmiot.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace qx;
using com::Variant;

// What the client holds after a save: the contacts by name (the first one basic), and the features
// and processes checked.
struct ClientContent {
    const char* name;
    std::vector<const char*> contacts;
    std::vector<std::int32_t> features;
    std::vector<std::int32_t> processes;
};

const ClientContent kNewClient{"Piekarnia „Łania”", {"Ewa Żak", "Jan Kos"}, {1, 3}, {2}};
const ClientContent kEditedClient{"Piekarnia „Łania” i syn", {"Olga Wiśniewska", "Ewa Żak"}, {2}, {1, 3}};

std::string step;

void reached(const std::string& point)
{
    if (point != step)
        return;
    std::cout << "KROK" << std::endl;
    for (;;)
        ::pause();
}

class WorkerClient : public entara::CCoPodmiot {
public:
    // Brings the working rows to the content; rows already as it says are kept.
    void apply(const ClientContent& content)
    {
        auto& fields = ClientRow()->fields();
        fields["qkh_Nazwa"].setValue(Variant(content.name));
        fields["qkh_NazwaPelna"].setValue(Variant(content.name));
        const auto contacts = Rows(entara::kDefOsoby);
        std::vector<Variant> gone;
        std::vector<std::string> kept;
        if (!(contacts->bof() && contacts->eof()))
            for (contacts->moveFirst(); !contacts->eof(); contacts->moveNext()) {
                const std::string name = contacts->fields()["qpk_Nazwisko"].value().toText();
                if (std::ranges::find(content.contacts, name) == content.contacts.end())
                    gone.push_back(contacts->fields()["qpk_Id"].value());
                else
                    kept.push_back(name);
            }
        for (const Variant& key : gone)
            com::check(DeleteContact(key));
        for (const char* name : content.contacts) {
            if (std::ranges::find(kept, name) != kept.end())
                continue;
            contactName_ = name;
            Variant key;
            com::check(AddContact(&key));
        }
        Variant basic;
        for (contacts->moveFirst(); !contacts->eof(); contacts->moveNext())
            if (contacts->fields()["qpk_Nazwisko"].value().toText() == content.contacts.front())
                basic = contacts->fields()["qpk_Id"].value();
        com::check(SetBasicContact(basic));
        com::check(UncheckAllFeatures());
        for (const std::int32_t feature : content.features)
            com::check(CheckFeature(Variant(feature)));
        com::check(UncheckAllProcesses());
        for (const std::int32_t process : content.processes)
            com::check(CheckProcess(Variant(process)));
    }

    HRESULT OnDataStage4() override
    {
        reached("zapis");
        return CCoPodmiot::OnDataStage4();
    }

protected:
    bool RunContactDialog(entara::ContactFields& fields) override
    {
        fields.name = contactName_;
        return true;
    }

private:
    std::string contactName_;
};

std::string lastError()
{
    const auto info = com::takeErrorInfo();
    com::Bstr text;
    if (info)
        info->GetDescription(&text);
    return text.c_str() ? text.c_str() : "";
}

int save(int argc, char** argv)
{
    const bool edit = argc > 2 && std::string(argv[2]) == "edit";
    if (argc < 3 || (edit && argc < 4)) {
        std::cerr << "qx_client_save_worker: za mało argumentów\n";
        return 2;
    }
    step = argc > (edit ? 4 : 3) ? argv[edit ? 4 : 3] : "";
    std::cout << "PID " << ::getpid() << std::endl;
    ado::testing::useTestCluster();
    app::testing::TestHost host;
    // The program has the database status from the clients' plug-in: the save writes it too.
    const auto status = com::registerClass<entara::CCoBazaStatus>();
    auto connection = ado::Connection::create();
    connection->open(argv[1]);
    if (const HRESULT hr = host.factory().SetConnection(ado::wrapConnection(connection).get()); FAILED(hr)) {
        std::cout << "BŁĄD " << lastError() << std::endl;
        return 1;
    }
    auto client = com::makeObject<WorkerClient>();
    IUnknown* factory = host.app.Instance();
    const HRESULT opened = edit ? client->Load(factory, Variant(static_cast<std::int32_t>(std::stoi(argv[3]))))
                                : client->New(factory, Variant());
    if (opened != S_OK || (edit && client->Edit() != S_OK)) {
        std::cout << "BŁĄD " << lastError() << std::endl;
        return 1;
    }
    if (!edit)
        client->ClientRow()->fields()["qkh_Serwer"].setValue(Variant("(local)"));
    client->ClientRow()->fields()["qkh_BazaPodmiotu"].setValue(Variant("piekarnia_lania"));
    client->apply(edit ? kEditedClient : kNewClient);
    if (client->Validate() != S_OK || !client->Errors()->empty()) {
        std::cout << "BŁĄD " << (client->Errors()->empty() ? lastError() : client->Errors()->front().strMessage)
                  << std::endl;
        return 1;
    }
    if (client->Save() != S_OK) {
        std::cout << "BŁĄD " << lastError() << std::endl;
        return 1;
    }
    std::cout << "KLIENT " << client->ClientRow()->fields()["qkh_Id"].value().toText() << std::endl;
    reached("zapisany");
    client->EndEdit();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return save(argc, argv);
    } catch (const qx::base::Error& e) {
        std::cout << "BŁĄD " << e.what() << std::endl;
        return 1;
    }
}
