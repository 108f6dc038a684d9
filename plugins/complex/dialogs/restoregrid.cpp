/*
 * Presents the databases of an archive as an editable table and colours rows by place and log-in
 * outcome. Static descriptions give the table its columns, look and key. The server cells use an
 * editable combo fed by a name source that Init fills, Reset rewinds and Next steps through.
 * Outcomes enter through SetRowConnected and are read back whenever a cell's style is asked for.
 * Passwords are masked twice, in the drawn text and in the open editor.
 */
#include "plugins/complex/dialogs/restoregrid.h"

#include "controls/grid/cellstyle.h"
#include "controls/views/sysinfo.h"
#include "plugins/clients/common/textcolumn.h"

#include <QtWidgets/QLineEdit>

namespace qx::complex {

namespace {

// The first row is the office's own database.
constexpr COLORREF kOfficeRowText = controls::RGB(0, 144, 0);
constexpr COLORREF kRefusedRowText = controls::RGB(255, 0, 0);

// Starts from a plain text column and then replaces its cell type, so check boxes and texts share
// one setup. Read-only travels as 1 in nColOption1, editable as 0.
controls::CVelColInfo restoreColumn(std::int32_t id, const char* field, const char* caption, controls::VelFieldType type,
                                    std::int32_t width, bool readOnly)
{
    controls::CVelColInfo info = entara::textColumn(id, field, caption, width, true);
    info.nCellType = type;
    info.nColOption1 = readOnly ? 1 : 0;
    return info;
}

// The column, the bullets and the hidden typing all go by this one name, so it must stay the same
// in all three.
constexpr const char* kPasswordField = "SQLPass";

} // namespace

const controls::CVelListInfo& restoreListInfo()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const controls::CVelListInfo list{0, 0, nullptr, 0, 1, 1, 1, 0, 1, 0, 1, 18, 30, 15, "Podmioty",
                                             controls::kDefaultColor, controls::kDefaultColor, nullptr, nullptr,
                                             1, nullptr, 1};
    return list;
}

const std::vector<controls::CVelColInfo>& restoreColumns()
{
    using controls::vftCheck;
    using controls::vftText;
    // The server column takes its number from the grid's constant, because CustomizeColumn finds
    // the column by that number and not by its place.
    static const std::vector<controls::CVelColInfo> columns{
        restoreColumn(1, "Id", "Id", vftText, 0, false),
        restoreColumn(2, "Restore", "Zaznaczenie", vftCheck, 10, false),
        restoreColumn(3, "PdmFullName", "Podmiot", vftText, 50, true),
        restoreColumn(CDearchiwizacjaChoiceGrid::kServerColumnId, "Server", "Serwer", vftText, 35, false),
        restoreColumn(5, "SQLUser", "Użytkownik", vftText, 20, false),
        restoreColumn(6, kPasswordField, "Hasło", vftText, 20, false),
        restoreColumn(7, "LoginSecure", "Autentykacja systemu", vftCheck, 10, false),
        restoreColumn(8, "DbName", "Baza danych", vftText, 0, true),
    };
    return columns;
}

const controls::CVelTableInfo& restoreTable()
{
    static const controls::CVelTableInfo table{0, 0, 0, "NIE GENEROWANY", "NIE GENEROWANY", "Id", nullptr, nullptr, 0, 0};
    return table;
}

// ---- the servers

void CServersComboBoxDataSrc::Init(std::uint32_t, std::uint32_t)
{
    // Clearing first makes a second call replace the names instead of doubling them; without a
    // callback the list stays empty.
    m_servers.clear();
    if (!m_listServers)
        return;
    for (std::string& name : m_listServers())
        if (!name.empty())
            m_servers.push_back(std::move(name));
}

bool CServersComboBoxDataSrc::Reset(std::uint32_t, std::uint32_t)
{
    m_position = 0;
    return !m_servers.empty();
}

bool CServersComboBoxDataSrc::Next(std::int32_t& key, std::string& text)
{
    // The key is the name's index before the step: two servers get keys 0 and 1, and the third
    // call returns false. Text relies on the same numbering.
    if (m_position >= static_cast<int>(m_servers.size()))
        return false;
    text = m_servers[static_cast<std::size_t>(m_position)];
    key = m_position++;
    return true;
}

bool CServersComboBoxDataSrc::Text(std::int32_t key, std::string& text)
{
    if (key < 0 || key >= static_cast<std::int32_t>(m_servers.size()))
        return false;
    text = m_servers[static_cast<std::size_t>(key)];
    return true;
}

bool CServersComboBoxDataSrc::Exist(const char* text, std::int32_t& key)
{
    // A null text counts as not found; of equal names the first gives the key.
    for (std::size_t i = 0; text && i < m_servers.size(); ++i)
        if (m_servers[i] == text) {
            key = static_cast<std::int32_t>(i);
            return true;
        }
    return false;
}

// ---- the grid

void CDearchiwizacjaChoiceGrid::RegisterUserControls()
{
    CEditGrid::RegisterUserControls();
    // The combo gets a pointer to this grid's own m_servers, so it must not be used after the grid
    // is gone.
    auto servers = std::make_unique<controls::CDataSrcVelGridEditableComboBox>(&m_servers);
    servers->Create(WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL | CBS_DROPDOWN, 0);
    RegisterControl(controls::kCtrlEditableDataSetComboBox, std::move(servers));
}

HRESULT CDearchiwizacjaChoiceGrid::CustomizeColumn(controls::ROWCOL column, controls::CellStyle& columnStyle,
                                                   controls::CellStyle& headerStyle, ado::Field* field)
{
    // The base sets the column up first, so that the combo chosen below is not overwritten.
    const HRESULT hr = CEditGrid::CustomizeColumn(column, columnStyle, headerStyle, field);
    if (const auto* record = ColumnRecord(column); record && record->nColumnID == kServerColumnId)
        columnStyle.control = controls::kCtrlEditableDataSetComboBox;
    return hr;
}

void CDearchiwizacjaChoiceGrid::GetStyleRowCol(controls::ROWCOL row, controls::ROWCOL column,
                                               controls::CellStyle& style)
{
    CEditGrid::GetStyleRowCol(row, column, style);
    // Data rows count from 1. The refusal is tested last and wins: a first row whose log-in failed
    // turns red, not green.
    if (row == 0)
        return;
    if (row == 1)
        style.textColour = kOfficeRowText;
    // Rows never tried keep their colour.
    if (const auto tried = m_connected.find(static_cast<std::uint32_t>(row)); tried != m_connected.end() && !tried->second)
        style.textColour = kRefusedRowText;
}

// Files the outcome under the record's present row number, so it fits only while the rows keep
// their order. An id without a row is ignored, and a later try replaces an earlier one.
void CDearchiwizacjaChoiceGrid::SetRowConnected(const com::Variant& id, int result)
{
    controls::ROWCOL row = 0;
    if (GetRowFromID(id, row))
        m_connected[static_cast<std::uint32_t>(row)] = result;
}

std::string CDearchiwizacjaChoiceGrid::CellText(ado::Recordset& rs, long field, const controls::CellStyle& style)
{
    const std::string text = CEditGrid::CellText(rs, field, style);
    if (rs.fields().item(field).name() != kPasswordField)
        return text;
    // Counted after the conversion from UTF-8, so a two-byte letter gives one bullet: "hasło" has
    // six bytes and shows five.
    return QString(QString::fromStdString(text).size(), QChar(0x2022)).toStdString();
}

bool CDearchiwizacjaChoiceGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The base has to open the editor first; before that there is no field to hide.
    if (!CEditGrid::edit(index, trigger, event))
        return false;
    // Model columns count from 0, grid columns from 1.
    const auto* record = ColumnRecord(static_cast<controls::ROWCOL>(index.column()) + 1);
    // The editor is found by its place: a visible line edit in the viewport that overlaps the
    // cell.
    if (record && record->strDBField == kPasswordField)
        for (auto* editor : viewport()->findChildren<QLineEdit*>())
            if (editor->isVisible() && editor->geometry().intersects(visualRect(index)))
                editor->setEchoMode(QLineEdit::Password);
    return true;
}

} // namespace qx::complex
