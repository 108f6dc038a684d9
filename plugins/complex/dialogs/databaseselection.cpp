/*
 * Lists the office's and the clients' databases and lets the user tick those a task is to work on.
 * listDatabases reads the rows, Show puts them into an in-memory recordset for the list control,
 * and Collect matches the ticked ids against the rows kept in databases_, so the caller gets
 * complete rows and not just what the list displays. The flag all_ tells whether everything is
 * chosen or the user picks. Show has to place the list before Check or Collect can reach its grid.
 */
#include "plugins/complex/dialogs/databaseselection.h"

#include "controls/grid/choicecnt.h"
#include "controls/views/infobtn.h"
#include "login/archive/scrambler.h"
#include "platform/ado/command.h"
#include "platform/ado/recordset.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "platform/ui/window.h"
#include "plugins/clients/common/textcolumn.h"
#include "plugins/complex/dialogs/databaseschoicegrid.h"

#include <QtWidgets/QHeaderView>

#include <algorithm>

namespace qx::complex {

namespace {

constexpr const char* kOfficeShortName = "Quillon QX";

// A database NULL reads as an empty text.
std::string text(ado::Recordset& rs, const char* field)
{
    const com::Variant value = rs.fields()[field].value();
    return value.isNull() ? std::string() : value.toText();
}

} // namespace

std::vector<ListedDatabase> listDatabases(ado::Connection& connection, const DatabaseRow* office,
                                          std::optional<long> onlyUser)
{
    std::vector<ListedDatabase> list;
    // The office's row goes in before the query's rows, so it stays first whatever the clients'
    // names are; listValue's caller relies on that position.
    if (office)
        list.push_back({*office, kOfficeShortName});
    const auto command = ado::Command::create();
    // shared_from_this requires the connection to be owned by a shared_ptr already.
    command->setActiveConnection(connection.shared_from_this());
    std::string sql = "SELECT qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_Serwer, qkh_SQLUzytkownik, qkh_SQLHaslo, "
                      "qkh_BazaPodmiotu, qkh_SQLAutWindows FROM qkh__Kontrahent";
    if (onlyUser) {
        // Clients assigned to no user are listed for everyone. The id goes in as a parameter, the
        // only one, so it fills the single question mark.
        sql += " WHERE (qkh_IdUzytkownik = ? OR qkh_IdUzytkownik IS NULL)";
        command->parameters().append(
            ado::Command::createParameter("", ado::adInteger, ado::adParamInput, 0, com::Variant(std::int32_t(*onlyUser))));
    }
    command->setCommandText(sql + " ORDER BY qkh_NazwaPelna");
    const auto rs = command->execute();
    for (; !rs->eof(); rs->moveNext()) {
        ListedDatabase item;
        item.row.id = rs->fields()["qkh_Id"].value().converted(VT_I4).get<VT_I4>();
        item.shortName = text(*rs, "qkh_Nazwa");
        item.row.fullName = text(*rs, "qkh_NazwaPelna");
        item.row.server = text(*rs, "qkh_Serwer");
        item.row.sqlUser = text(*rs, "qkh_SQLUzytkownik");
        const std::string stored = text(*rs, "qkh_SQLHaslo");
        // A password that cannot be decoded is kept exactly as stored and passwordAsStored is set,
        // so the reader of the row can tell the two cases apart.
        std::optional<std::string> plain = archive::TryDecodeStoredText(stored);
        item.passwordAsStored = !plain;
        item.row.sqlPassword = plain ? std::move(*plain) : stored;
        item.row.database = text(*rs, "qkh_BazaPodmiotu");
        item.row.loginSecure = rs->fields()["qkh_SQLAutWindows"].value().converted(VT_BOOL).get<VT_BOOL>() != 0;
        list.push_back(std::move(item));
    }
    return list;
}

std::vector<std::string> fullNames(const std::vector<DatabaseRow>& rows)
{
    std::vector<std::string> names;
    for (const DatabaseRow& row : rows)
        names.push_back(row.fullName);
    return names;
}

// Gives nullopt when no restriction applies: without an instance, or with the right to all
// clients. A result of CheckRight other than S_OK, a failure included, restricts the list to the
// user's id, which stays 0 when the login data is not available.
std::optional<long> restrictedUser(IFlgInstance* instance)
{
    if (!instance)
        return std::nullopt;
    com::Bstr message;
    if (instance->CheckRight(kRightAllClients, &message) == S_OK)
        return std::nullopt;
    long user = 0;
    com::ComPtr<IFlgLoginInfo> info;
    if (SUCCEEDED(instance->QueryInterface(IFlgLoginInfo::iid, info.putVoid())) && info)
        info->get_UserId(&user);
    return user;
}

namespace {

// The office's own database in the list.
constexpr std::int32_t kOfficeRowId = -1;

const controls::CVelListInfo kChoiceList{1, 0, nullptr, 0, 1, 1, 1, 1, 1, 0, 1, 16, 16, 0, "Podmioty",
                                         controls::kDefaultColor, controls::kDefaultColor, nullptr, nullptr, 1,
                                         nullptr, 0};
const controls::CVelTableInfo kChoiceTable{0, 0, 0, "qkh_Kontrahent", "qkh_Kontrahent", "qkh_Id", "", "", 0, 0};

// The list's values of a listed database by field; its password is not among them.
com::Variant listValue(const ListedDatabase& database, bool office, const std::string& field)
{
    const DatabaseRow& row = database.row;
    if (field == "qkh_Id")
        return com::Variant(std::int32_t(row.id));
    if (field == "sort_order")
        return com::Variant(std::int32_t(office ? 0 : 1));
    if (field == "qkh_SQLAutWindows")
        return com::Variant(row.loginSecure);
    const std::pair<const char*, const std::string*> texts[] = {
        {"qkh_Nazwa", &database.shortName}, {"qkh_NazwaPelna", &row.fullName}, {"qkh_Serwer", &row.server},
        {"qkh_SQLUzytkownik", &row.sqlUser}, {"qkh_BazaPodmiotu", &row.database}, {"WERSJA_BD", &database.version}};
    for (const auto& [name, text] : texts)
        if (field == name)
            return com::Variant(*text);
    // A field not known here gives an empty value, which the recordset accepts because its fields
    // may be null.
    return {};
}

// The columns' fields first, in the columns' order (the grid binds its columns to the fields by
// their place), then the rest of a listed row.
std::vector<std::string> listFields(std::span<const controls::CVelColInfo> columns)
{
    std::vector<std::string> fields;
    for (const controls::CVelColInfo& column : columns)
        fields.emplace_back(column.szField);
    // Fields the columns already supplied are skipped. The three columns of databaseChoiceColumns
    // supply the first three names, so five are added and the row has eight fields.
    for (const char* field : {"qkh_Id", "qkh_Nazwa", "qkh_NazwaPelna", "sort_order", "qkh_Serwer",
                              "qkh_SQLUzytkownik", "qkh_BazaPodmiotu", "qkh_SQLAutWindows"})
        if (std::find(fields.begin(), fields.end(), field) == fields.end())
            fields.emplace_back(field);
    return fields;
}

// The types have to agree with what listValue returns for the same name. WERSJA_BD is present only
// when a column asks for it, since listFields does not add it by itself.
void appendField(ado::Fields& fields, const std::string& name)
{
    if (name == "qkh_Id" || name == "sort_order")
        fields.append(name, ado::adInteger, 4, ado::adFldMayBeNull);
    else if (name == "qkh_SQLAutWindows")
        fields.append(name, ado::adBoolean, 1, ado::adFldMayBeNull);
    else if (name == "WERSJA_BD")
        fields.append(name, ado::adVarChar, 20, ado::adFldMayBeNull);
    else
        fields.append(name, ado::adVarChar, 255, ado::adFldMayBeNull);
}

// The rows in memory, in their order.
std::shared_ptr<ado::Recordset> listRecordset(const std::vector<std::string>& names,
                                              const std::vector<ListedDatabase>& databases, bool withOffice)
{
    auto rs = ado::Recordset::create();
    // ADO needs a client-side cursor for a recordset built without a connection, and its fields
    // must be appended before it is opened.
    rs->setCursorLocation(ado::adUseClient);
    ado::Fields& fields = rs->fields();
    for (const std::string& name : names)
        appendField(fields, name);
    rs->open();
    for (std::size_t row = 0; row < databases.size(); ++row) {
        rs->addNew();
        // Only the first row can be the office's, and only when the list shows it; it gets
        // sort_order 0 and the others 1.
        for (const std::string& name : names)
            fields[name].setValue(listValue(databases[row], withOffice && row == 0, name));
        rs->update();
    }
    // After the last addNew the cursor stands on the last row, so it goes back to the start. An
    // empty recordset has no first row to move to.
    if (!databases.empty())
        rs->moveFirst();
    return rs;
}

controls::CVelColInfo choiceColumn(std::int32_t id, const char* field, const char* caption, std::int32_t width,
                                   bool forced, bool mayShow, bool shown)
{
    controls::CVelColInfo column = entara::textColumn(id, field, caption, width, shown);
    column.bForceInSQL = forced;
    column.bAllowShow = mayShow;
    // No column may be sorted by the user: the office's row must stay on top, where
    // CDatabasesChoiceGrid greys it by its position.
    column.bAllowSort = 0;
    return column;
}

} // namespace

std::span<const controls::CVelColInfo> databaseChoiceColumns()
{
    // Static, so that the returned span stays valid after the call.
    static const controls::CVelColInfo columns[] = {
        choiceColumn(1, "qkh_Id", "id (1)", 0, true, false, false),
        choiceColumn(2, "qkh_Nazwa", "Nazwa skrócona", 0, true, true, false),
        choiceColumn(3, "qkh_NazwaPelna", "Nazwa pełna", 145, false, true, true),
    };
    return columns;
}

// The field list is fixed here from the columns, and each later Show builds its recordset from it,
// so the columns and the fields keep the same order.
DatabaseSelection::DatabaseSelection(QWidget* dialog, int placeholderId, bool withOfficeRow, IFlgInstance* instance,
                                     std::span<const controls::CVelColInfo> columns)
    : dialog_(dialog), placeholderId_(placeholderId), withOffice_(withOfficeRow), list_(new controls::CChoiceCnt(dialog)),
      fields_(listFields(columns))
{
    // Placed over the placeholder when the rows are first shown; until then nothing of it shows.
    list_->hide();
    list_->SetUseCfgFlag(0);
    list_->SetConfig(&kChoiceList, columns.data(), static_cast<int>(columns.size()), &kChoiceTable, 1, instance,
                     nullptr);
    // Without the office's row the container makes its own choice grid.
    if (withOffice_) {
        auto* grid = new CDatabasesChoiceGrid(list_);
        list_->AttachGrid(grid);
    }
    // An empty choice is marked beside the list, as errors are beside every control.
    (new controls::CInfoBtnImpl)->HookWindow(list_);
}

DatabaseSelection::~DatabaseSelection()
{
    // The list is a child of the dialog but goes with the selection; Qt takes a deleted child off
    // its parent, so the dialog does not delete it again.
    delete list_.data();
}

// Null until Show has placed the list; callers treat that as nothing to tick or read.
controls::CChoiceGrid* DatabaseSelection::Grid() const
{
    return list_ && placed_ ? dynamic_cast<controls::CChoiceGrid*>(list_->Grid()) : nullptr;
}

void DatabaseSelection::Show(std::vector<ListedDatabase> databases)
{
    databases_ = std::move(databases);
    if (!list_)
        return;
    // The rows are handed over before the list is first placed. If placing fails, placed_ stays
    // false and the next Show tries again.
    list_->ReplaceMainRecordset(listRecordset(fields_, databases_, withOffice_), TRUE);
    if (!placed_) {
        QWidget* placeholder = dialog_ ? ui::dialogItem(dialog_, placeholderId_) : nullptr;
        placed_ = placeholder && list_->Init(placeholder) == S_OK;
    }
    // Clears the ticks left from earlier rows before everything is ticked, so a new list starts
    // with all databases chosen and the list disabled.
    ChooseSome();
    ChooseAll();
}

void DatabaseSelection::ChooseAll()
{
    all_ = true;
    if (list_)
        list_->SelectAll();
    EnableList(false);
}

// Starts the user's own choice from nothing but the office's row, where that row is shown.
void DatabaseSelection::ChooseSome()
{
    all_ = false;
    if (!list_)
        return;
    list_->RemoveAll();
    if (withOffice_)
        list_->AddId(kOfficeRowId, 0);
    EnableList(true);
}

void DatabaseSelection::EnableList(bool enable)
{
    if (!list_ || !placed_)
        return;
    list_->setEnabled(enable);
    list_->update();
    if (controls::CChoiceGrid* grid = Grid())
        grid->verticalHeader()->viewport()->update();
}

// Only adds ticks and leaves all_ as it is, so for a partial choice ChooseSome has to run first;
// an id already ticked is skipped.
void DatabaseSelection::Check(const std::set<std::int32_t>& ids)
{
    controls::CChoiceGrid* grid = Grid();
    if (!grid)
        return;
    for (const std::int32_t id : ids)
        if (!grid->IsSelected(id, 0))
            grid->AddId(id, 0);
    grid->verticalHeader()->viewport()->update();
}

// Returns the chosen rows in the list's order, not in the order of ticking: with rows 3, 7 and 9
// and ticks on 9 and 3, the result is 3, 9. An id without a row in databases_ is dropped. The
// error text is set only for an empty choice and otherwise left untouched.
std::vector<DatabaseRow> DatabaseSelection::Collect(std::string& error) const
{
    std::vector<long> checked;
    if (controls::CChoiceGrid* grid = Grid()) {
        long id = 0;
        // The office's id is left out when its row is not shown, so it cannot make an otherwise
        // empty choice look filled.
        for (BOOL more = grid->GetFirstCheckedID(id, 0); more; more = grid->GetNextCheckedID(id, 0))
            if (withOffice_ || id != kOfficeRowId)
                checked.push_back(id);
    }
    if ((all_ && databases_.empty()) || (!all_ && checked.empty())) {
        error = "Musisz wybrać przynajmniej jeden podmiot z listy";
        return {};
    }
    std::vector<DatabaseRow> chosen;
    for (const ListedDatabase& database : databases_)
        if (std::find(checked.begin(), checked.end(), database.row.id) != checked.end())
            chosen.push_back(database.row);
    return chosen;
}

} // namespace qx::complex
