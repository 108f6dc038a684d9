#pragma once
// Clients of the office with company databases of their own on the test cluster: each client's
// database is a copy of one stand-in company database, filled with the documents a test gives it.

#include "platform/ado/connection_string.h"
#include "platform/com/currency.h"
#include "plugins/reports/tests/vantel_test_support.h"
#include "sim/companydb/companydb.h"

#include <string>
#include <vector>

namespace qx::vantel::testing {

// The documents of one month in a client's database: ledger entries, postings, VAT sales and
// purchase entries, payouts and bills (in the small or full payroll's tables).
struct Documents {
    int kpir = 0, dekret = 0, vatSp = 0, vatZak = 0, wyplaty = 0, rachunki = 0;
};

// An amount as the tests compare it: two decimals, no grouping.
inline std::string amountText(const com::Variant& value)
{
    if (value.isNull())
        return "NULL";
    return value.converted(VT_CY).get<VT_CY>().rounded(2).format(com::FixedFormat{2, false});
}

struct SettlementOffice : OfficeFixture {
    explicit SettlementOffice(long userId = 1) : OfficeFixture(userId)
    {
        prefix = office.database.name();
        sim::createCompanyDatabase(office.database.connectionString(), prefix + "_wzor");
    }
    ~SettlementOffice()
    {
        for (const std::string& name : companies)
            office.database.exec("DROP DATABASE IF EXISTS \"" + name + "\" WITH (FORCE)");
        office.database.exec("DROP DATABASE IF EXISTS " + prefix + "_wzor WITH (FORCE)");
    }

    // A copy of the stand-in company database, named after the test's own.
    std::string company(const std::string& suffix)
    {
        const std::string name = prefix + "_" + suffix;
        office.database.exec("CREATE DATABASE \"" + name + "\" TEMPLATE " + prefix + "_wzor");
        companies.push_back(name);
        return name;
    }
    std::shared_ptr<ado::Connection> connectTo(const std::string& database) const
    {
        auto descriptor = ado::ConnectionString::parse(office.database.connectionString());
        descriptor.catalog = database;
        auto connection = ado::Connection::create();
        connection->open(descriptor.format());
        return connection;
    }
    // `in` documents in the month of `day` ('2008-02-10') and `outside` in the days around it.
    void store(const std::string& database, const Documents& in, const std::string& day, bool fullPayroll = false)
    {
        auto c = connectTo(database);
        const std::string inMonth = "'" + day + "'::timestamp";
        const auto rows = [&](const std::string& table, const std::string& columns, const std::string& values,
                              int count) {
            if (count > 0)
                c->executeNoRecords("INSERT INTO " + table + " (" + columns + ") SELECT " + values +
                                    " FROM generate_series(1, " + std::to_string(count) + ")");
        };
        rows("kpr__Ksiega", "kpr_DataZdarzenia", inMonth, in.kpir);
        rows("dkr__Dokument", "dkr_DataDekretacji", inMonth, in.dekret);
        rows("vat__EwidVAT", "ev_Rodzaj, ev_DataWpisu", "0, " + inMonth, in.vatSp);
        rows("vat__EwidVAT", "ev_Rodzaj, ev_DataWpisu", "1, " + inMonth, in.vatZak);
        const std::string payroll = fullPayroll ? "plb_" : "pl_";
        if (in.wyplaty > 0) {
            c->executeNoRecords("INSERT INTO " + payroll + "ListaPlac (lp_Id, " +
                                (fullPayroll ? "lp_Miesiac" : "lp_Data") + ") VALUES (100, date_trunc('month', " +
                                inMonth + "))");
            rows(payroll + "Wyplata", "wyp_IdListyPlac", "100", in.wyplaty);
        }
        rows(payroll + "RachunekDoUmowyCP", "ru_DataWystawienia", inMonth, in.rachunki);
        // Documents of the months around, which no settlement of this month counts.
        c->executeNoRecords("INSERT INTO kpr__Ksiega (kpr_DataZdarzenia) VALUES (date_trunc('month', " + inMonth +
                            ") - interval '1 second'), (date_trunc('month', " + inMonth + ") + interval '1 month')");
        c->executeNoRecords("INSERT INTO vat__EwidVAT (ev_Rodzaj, ev_DataWpisu) VALUES (0, date_trunc('month', " +
                            inMonth + ") + interval '1 month')");
    }

    std::string prefix;
    std::vector<std::string> companies;
};

} // namespace qx::vantel::testing
