#pragma once
// The choice of the databases a complex task works on: the clients of the office (only the user's own
// and nobody's without the right to all clients), optionally preceded by the office's own database,
// chosen again at every switch of mode. Two modes: all databases (the list is disabled, every row
// checked) and chosen databases. The list is a choice grid over the rows read, kept in memory; its
// layout is fixed and no user's list configuration is read or saved for it.

#include "controls/grid/choicecnt.h"
#include "controls/grid/gridinfo.h"
#include "interfaces/host.h"
#include "platform/ado/connection.h"
#include "plugins/complex/backup/complexbackup.h"

#include <QtCore/QPointer>

#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace qx::complex {

// The right to every client; without it a user sees only his own clients and nobody's.
inline constexpr long kRightAllClients = 101;

struct ListedDatabase {
    DatabaseRow row; // the client's password unscrambled
    std::string shortName;
    // The version the database reports, for the conversion's list; empty when not read.
    std::string version;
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

// The list's columns: the identifier, the short name (hidden until the user shows it), the full name.
std::span<const controls::CVelColInfo> databaseChoiceColumns();

class DatabaseSelection {
public:
    // The list takes the place of the dialog's placeholder control when it is first shown. The
    // columns' fields are among "qkh_Id", "qkh_Nazwa", "qkh_NazwaPelna", "qkh_BazaPodmiotu" and
    // "WERSJA_BD" (the version).
    DatabaseSelection(QWidget* dialog, int placeholderId, bool withOfficeRow, IFlgInstance* instance,
                      std::span<const controls::CVelColInfo> columns = databaseChoiceColumns());
    ~DatabaseSelection();
    DatabaseSelection(const DatabaseSelection&) = delete;
    DatabaseSelection& operator=(const DatabaseSelection&) = delete;

    // Shows the rows, every one checked and the list disabled, whatever the mode was.
    void Show(std::vector<ListedDatabase> databases);
    // Every row checked and the list disabled.
    void ChooseAll();
    // Only the office's row checked, the list enabled.
    void ChooseSome();
    void Check(const std::set<std::int32_t>& ids);
    bool AllChosen() const { return all_; }

    // The checked databases in list order; empty with `error` set when none is checked.
    std::vector<DatabaseRow> Collect(std::string& error) const;

    // The list; its grid exists once the rows were first shown.
    controls::CChoiceCnt* List() const { return list_; }
    controls::CChoiceGrid* Grid() const;

private:
    void EnableList(bool enable);

    QPointer<QWidget> dialog_;
    int placeholderId_;
    bool withOffice_;
    bool all_ = true;
    bool placed_ = false;
    QPointer<controls::CChoiceCnt> list_;
    std::vector<std::string> fields_;
    std::vector<ListedDatabase> databases_;
};

} // namespace qx::complex
