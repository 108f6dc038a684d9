#include "plugins/complex/dialogs/databaseselection.h"

#include "controls/dialogs/listcontrol.h"
#include "controls/views/infobtn.h"
#include "login/archive/scrambler.h"
#include "platform/ado/command.h"
#include "platform/ado/recordset.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"

#include <QtGui/QBrush>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTableWidget>

namespace qx::complex {

namespace {

constexpr const char* kOfficeShortName = "Quillon QX";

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
    if (office)
        list.push_back({*office, kOfficeShortName, {}});
    const auto command = ado::Command::create();
    command->setActiveConnection(connection.shared_from_this());
    std::string sql = "SELECT qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_Serwer, qkh_SQLUzytkownik, qkh_SQLHaslo, "
                      "qkh_BazaPodmiotu, qkh_SQLAutWindows FROM qkh__Kontrahent";
    if (onlyUser) {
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

// The short name is listed hidden; the full name carries the row's check box.
constexpr int kShortNameColumn = 0;
constexpr int kCheckColumn = 1;

QStringList headers(const std::vector<std::string>& detailColumns)
{
    QStringList all{"Nazwa skrócona", "Nazwa pełna"};
    for (const std::string& column : detailColumns)
        all << QString::fromStdString(column);
    return all;
}

// The header's context menu shows or hides each column but the one with the check boxes.
void offerColumns(QTableWidget* table)
{
    QHeaderView* header = table->horizontalHeader();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(header, &QHeaderView::customContextMenuRequested, table, [table, header](const QPoint& at) {
        QMenu menu(table);
        for (int column = 0; column < table->columnCount(); ++column) {
            if (column == kCheckColumn)
                continue;
            QAction* action = menu.addAction(table->horizontalHeaderItem(column)->text());
            action->setCheckable(true);
            action->setChecked(!table->isColumnHidden(column));
            QObject::connect(action, &QAction::toggled, table,
                             [table, column](bool shown) { table->setColumnHidden(column, !shown); });
        }
        menu.exec(header->mapToGlobal(at));
    });
}

// Space and a double click on a row act on every row of the selection at once.
class RangeToggle : public QObject {
public:
    RangeToggle(DatabaseSelection& choice, QTableWidget* table) : QObject(table), choice_(choice), table_(table)
    {
        table->installEventFilter(this);
        table->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == table_ && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_Space || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                return false;
            choice_.ToggleSelected();
            return true;
        }
        if (watched == table_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
            const int row = table_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row();
            if (row < 0)
                return false;
            if (!choice_.IsOfficeRow(row))
                choice_.ToggleSelected();
            return true;
        }
        return false;
    }

private:
    DatabaseSelection& choice_;
    QTableWidget* table_;
};

} // namespace

DatabaseSelection::DatabaseSelection(QWidget* dialog, int placeholderId, bool withOfficeRow,
                                     const std::vector<std::string>& detailColumns)
    : table_(controls::RowListInPlaceOf(dialog, placeholderId, headers(detailColumns))), withOffice_(withOfficeRow)
{
    if (!table_)
        return;
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnHidden(kShortNameColumn, true);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    offerColumns(table_);
    // An empty choice is marked beside the list, as errors are beside every control.
    (new controls::CInfoBtnImpl)->HookWindow(table_);
    // After the mark's hook, which hands the list's events on itself: the keys and clicks come here first.
    new RangeToggle(*this, table_);
}

void DatabaseSelection::Show(std::vector<ListedDatabase> databases)
{
    databases_ = std::move(databases);
    if (!table_)
        return;
    table_->setRowCount(static_cast<int>(databases_.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const ListedDatabase& database = databases_[static_cast<std::size_t>(row)];
        auto* item = new QTableWidgetItem(QString::fromStdString(database.row.fullName));
        // A click on the office's own row does not untick it; only Space on a wider selection does.
        const bool office = IsOfficeRow(row);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (office ? Qt::NoItemFlags : Qt::ItemIsUserCheckable));
        if (office)
            item->setForeground(QBrush(QColor(144, 144, 144)));
        item->setCheckState(Qt::Checked);
        table_->setItem(row, kCheckColumn, item);
        auto* shortName = new QTableWidgetItem(QString::fromStdString(database.shortName));
        if (office)
            shortName->setForeground(QBrush(QColor(144, 144, 144)));
        table_->setItem(row, kShortNameColumn, shortName);
        for (std::size_t column = 0; column < database.details.size(); ++column)
            if (const int at = kCheckColumn + 1 + int(column); at < table_->columnCount())
                table_->setItem(row, at, new QTableWidgetItem(QString::fromStdString(database.details[column])));
    }
    if (table_->columnCount() > kCheckColumn + 1)
        table_->resizeColumnsToContents();
    ChooseAll();
}

void DatabaseSelection::ChooseAll()
{
    all_ = true;
    if (!table_)
        return;
    for (int row = 0; row < table_->rowCount(); ++row)
        table_->item(row, kCheckColumn)->setCheckState(Qt::Checked);
    table_->setEnabled(false);
}

void DatabaseSelection::ChooseSome()
{
    all_ = false;
    if (!table_)
        return;
    for (int row = 0; row < table_->rowCount(); ++row)
        table_->item(row, kCheckColumn)->setCheckState(withOffice_ && row == 0 ? Qt::Checked : Qt::Unchecked);
    table_->setEnabled(true);
}

void DatabaseSelection::Check(const std::set<std::int32_t>& ids)
{
    if (!table_)
        return;
    for (int row = 0; row < table_->rowCount(); ++row)
        if (ids.contains(databases_[static_cast<std::size_t>(row)].row.id))
            table_->item(row, kCheckColumn)->setCheckState(Qt::Checked);
}

bool DatabaseSelection::IsOfficeRow(int row) const
{
    return withOffice_ && row == 0;
}

void DatabaseSelection::ToggleSelected()
{
    if (!table_)
        return;
    const QList<QTableWidgetSelectionRange> ranges = table_->selectedRanges();
    // A selection that begins with the office's row alone leaves the ticks as they are.
    if (ranges.isEmpty() || (IsOfficeRow(ranges.front().topRow()) && ranges.front().rowCount() == 1))
        return;
    bool allTicked = true;
    for (const QTableWidgetSelectionRange& range : ranges)
        for (int row = range.topRow(); row <= range.bottomRow() && allTicked; ++row)
            allTicked = table_->item(row, kCheckColumn)->checkState() == Qt::Checked;
    for (const QTableWidgetSelectionRange& range : ranges)
        for (int row = range.topRow(); row <= range.bottomRow(); ++row)
            table_->item(row, kCheckColumn)->setCheckState(allTicked ? Qt::Unchecked : Qt::Checked);
}

std::vector<DatabaseRow> DatabaseSelection::Collect(std::string& error) const
{
    std::vector<DatabaseRow> chosen;
    for (std::size_t row = 0; row < databases_.size(); ++row) {
        const bool checked = all_ || (table_ && table_->item(int(row), kCheckColumn)->checkState() == Qt::Checked);
        if (checked)
            chosen.push_back(databases_[row].row);
    }
    if (chosen.empty())
        error = "Musisz wybrać przynajmniej jeden podmiot z listy";
    return chosen;
}

} // namespace qx::complex
