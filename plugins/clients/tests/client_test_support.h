#pragma once
// The clients' tests: an office database with a host logged in to it, client records whose
// contact-person dialog answers from a script, and small fixtures of dictionaries and clients.

#include "controls/core/hooksupp.h"
#include "framework/plugin/tests/flg_test_support.h"
#include "platform/ado/connection_string.h"
#include "plugins/clients/records/podmiot.h"
#include "sim/admin/admin.h"
#include "sim/companydb/companydb.h"

#include <deque>
#include <string>

namespace qx::entara::testing {

struct ClientDatabase {
    ClientDatabase()
    {
        // The library's window classes, as the program has them after its start.
        controls::CHookSupp::InitCtrlsDll();
        controls::CHookSupp::InitVelControls();
        controls::CHookSupp::InitSubclass();
        controls::CHookSupp::InstallUIHook();
        const HRESULT hr = host.app.m_pDataFactory->SetConnection(ado::wrapConnection(office.connect()).get());
        if (FAILED(hr))
            throw base::Error(hr, "Nie można połączyć gospodarza testu.");
    }
    ~ClientDatabase() { controls::CHookSupp::RemoveUIHook(); }
    ClientDatabase(const ClientDatabase&) = delete;
    ClientDatabase& operator=(const ClientDatabase&) = delete;

    void exec(const std::string& sql) const { office.database.exec(sql); }
    std::string scalar(const std::string& sql) const
    {
        const auto value = office.connect()->execute(sql)->fields()[0].value();
        return value.isNull() ? "NULL" : value.toText();
    }
    // A full-ledger program's company database on the test server, named after the office's database
    // with the suffix; `sql` runs in it. The caller drops it.
    std::string companyDatabase(const std::string& suffix, const std::string& sql) const
    {
        const std::string company = office.database.name() + "_" + suffix;
        sim::createCompanyDatabase(office.database.connectionString(), company);
        exec("COMMENT ON DATABASE " + company + " IS '" + sim::companyMarker(8) + "'");
        auto descriptor = ado::ConnectionString::parse(office.database.connectionString());
        descriptor.catalog = company;
        auto connection = ado::Connection::create();
        connection->open(descriptor.format());
        connection->executeNoRecords(sql);
        return company;
    }
    // Groups 1 "Stali" and 2 "Nowi"; features 1 "VAT-UE", 2 "Sezonowy", 3 "Ł-zakład"; processes 1
    // "VAT-7" monthly, 2 "PIT roczny" yearly, 3 "ZUS" monthly.
    void dictionaries() const
    {
        exec("INSERT INTO qsl_GrupaKh VALUES (1, 'Stali'), (2, 'Nowi');"
             "INSERT INTO qsl_CechaKh VALUES (1, 'VAT-UE'), (2, 'Sezonowy'), (3, 'Ł-zakład');"
             "INSERT INTO qsl_Atrybut VALUES (1, 'VAT-7', 0), (2, 'PIT roczny', 1), (3, 'ZUS', 0);");
    }

    app::testing::OfficeDatabase office;
    flg::testing::FlgHost host;
};

// A client record whose contact-person dialog gives the scripted answers in turn (none: cancelled)
// and records what it was shown.
class ScriptedPodmiot : public CCoPodmiot {
public:
    std::deque<ContactFields> answers;
    std::vector<ContactFields> shown;

protected:
    bool RunContactDialog(ContactFields& fields) override
    {
        shown.push_back(fields);
        if (answers.empty())
            return false;
        fields = answers.front();
        answers.pop_front();
        return true;
    }
};

} // namespace qx::entara::testing
