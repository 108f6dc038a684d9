#pragma once
// The choice of the databases a complex task works on: the clients of the office (only the user's own
// and nobody's without the right to all clients), optionally preceded by the office's own database,
// chosen again at every switch of mode. Two modes: all databases (the list is disabled, every row
// checked) and chosen databases.

#include "interfaces/host.h"
#include "platform/ado/connection.h"
#include "plugins/complex/backup/complexbackup.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

class QTableWidget;

namespace qx::complex {

// The right to every client; without it a user sees only his own clients and nobody's.
inline constexpr long kRightAllClients = 101;

struct ListedDatabase {
    DatabaseRow row; // the client's password unscrambled
    std::string shortName;
    // The texts of the list's columns after the full name.
    std::vector<std::string> details;
    // The scrambler could not read the stored password: the row carries it as it was stored.
    bool passwordAsStored = false;
};

// The client databases of the office by full name, with `office` first when given. Only the clients
// of `onlyUser` and nobody's when it is set.
std::vector<ListedDatabase> listDatabases(ado::Connection& connection, const DatabaseRow* office,
                                          std::optional<long> onlyUser);

// The rows' full names, in their order, as the run lists them.
std::vector<std::string> fullNames(const std::vector<DatabaseRow>& rows);

// The user whose clients alone are listed for the host's user: nullopt with the right to all.
std::optional<long> restrictedUser(IFlgInstance* instance);

class DatabaseSelection {
public:
    // Takes the place of the dialog's placeholder control. Columns: "Nazwa skrócona" (hidden until
    // the header's menu shows it), "Nazwa pełna" with the check boxes, then each row's details.
    DatabaseSelection(QWidget* dialog, int placeholderId, bool withOfficeRow,
                      const std::vector<std::string>& detailColumns = {});

    void Show(std::vector<ListedDatabase> databases);
    // Every row checked and the list disabled.
    void ChooseAll();
    // Only the office's row checked, the list enabled.
    void ChooseSome();
    void Check(const std::set<std::int32_t>& ids);
    // Ticks every selected row, or unticks them all when all are ticked; Space and a double click.
    void ToggleSelected();
    bool IsOfficeRow(int row) const;
    bool AllChosen() const { return all_; }

    // The checked databases in list order; empty with `error` set when none is checked.
    std::vector<DatabaseRow> Collect(std::string& error) const;

    QTableWidget* Table() const { return table_; }

private:
    QTableWidget* table_ = nullptr;
    bool withOffice_;
    bool all_ = true;
    std::vector<ListedDatabase> databases_;
};

} // namespace qx::complex
