#pragma once
// The bulk operations' tests: an office database with a host, the sibling programs' and the
// administration stand-ins registered, and company databases on the test cluster made as copies of
// one model, with a client in the office for each.

#include "platform/ado/testing/test_database.h"
#include "plugins/clients/processes/processstate.h"
#include "plugins/clients/tests/client_test_support.h"
#include "sim/admin/admin.h"
#include "sim/companydb/companydb.h"
#include "sim/programs/programs.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <functional>
#include <string>
#include <vector>

namespace qx::entara::testing {

// Runs `action`; the modal window of that class it opened is handed to `answer`, which reads it and
// closes it; answers what was read, or nothing when no such window opened.
template <class Modal>
std::string modalShownBy(const std::function<void()>& action, const std::function<QString(Modal&)>& answer)
{
    QString seen;
    QTimer::singleShot(0, [&] {
        if (auto* modal = qobject_cast<Modal*>(QApplication::activeModalWidget()))
            seen = answer(*modal);
    });
    action();
    QApplication::processEvents(); // the check runs now when nothing opened
    return seen.toStdString();
}

class BulkDatabase : public ClientDatabase {
public:
    BulkDatabase() { sim::setInstalledPrograms(1 | 2 | 4 | 8 | 16); }
    ~BulkDatabase()
    {
        const auto server = office.database.connect();
        for (const auto& name : companies)
            ado::testing::dropTestDatabase(*server, name);
    }

    // A company database copied from the model; its name.
    std::string company(const std::string& suffix)
    {
        const std::string name = office.database.name() + "_" + suffix;
        sim::copyCompanyDatabase(office.database.connectionString(), model(), name);
        companies.push_back(name);
        return name;
    }
    // A client with the operating-system log-in to `database` on the test cluster.
    void client(long id, const std::string& database, int bookkeeping, int payroll, bool active = true)
    {
        exec("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_Serwer, qkh_BazaPodmiotu, "
             "qkh_SQLAutWindows, qkh_FormaKsieg, qkh_FormaKdrPl, qkh_Aktywny) VALUES (" +
             std::to_string(id) + ", 'Klient " + std::to_string(id) + "', 'Firma " + std::to_string(id) +
             " sp. z o.o.', '(local)', '" + database + "', true, " + std::to_string(bookkeeping) + ", " +
             std::to_string(payroll) + ", " + (active ? "true" : "false") + ")");
    }
    std::shared_ptr<ado::Connection> companyConnection(const std::string& database) const
    {
        auto descriptor = ado::ConnectionString::parse(office.database.connectionString());
        descriptor.catalog = database;
        auto connection = ado::Connection::create();
        connection->open(descriptor.format());
        return connection;
    }
    std::string companyScalar(const std::string& database, const std::string& sql) const
    {
        const auto rows = companyConnection(database)->execute(sql);
        if (rows->eof())
            return "(brak)";
        const auto value = rows->fields()[0L].value();
        return value.isNull() ? "NULL" : value.toText();
    }

    std::vector<std::string> companies;
    com::ClassRegistration starter = com::registerClass<sim::CStarterQX>();
    com::ClassRegistration admin = com::registerClass<sim::CAdminQX>();
    com::ClassRegistration states = com::registerClass<CCoAtrybutStan>();

private:
    // One model per test program: copies of it cost far less than running the scripts.
    std::string model() const
    {
        static const std::string name = [this] {
            const std::string made = "qx_bulk_model_" + std::to_string(::getpid());
            sim::createCompanyDatabase(office.database.connectionString(), made);
            return made;
        }();
        return name;
    }
};

} // namespace qx::entara::testing
