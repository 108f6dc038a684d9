#pragma once
// The list of the restore dialog: the databases of a complex archive, edited in place in the complex
// backup object's own list. The user marks the databases to restore and sets each one's server and
// login; the server cell offers the servers known here and takes any name typed. The first row (the
// office's database) shows green, a row whose login the server refused red.

#include "controls/cells/gridcombo.h"
#include "controls/grid/comboboxdatasrc.h"
#include "controls/grid/editcnt.h"
#include "platform/com/variant.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qx::complex {

// The names of the servers, keyed by their place in the list.
class CServersComboBoxDataSrc : public controls::CComboBoxDataSrc {
public:
    // The servers to offer, read anew whenever the list is empty.
    std::function<std::vector<std::string>()> m_listServers;

    void Init(std::uint32_t row, std::uint32_t column) override;
    bool IsInitialized(std::uint32_t, std::uint32_t) override { return !m_servers.empty(); }
    bool Reset(std::uint32_t row, std::uint32_t column) override;
    bool Next(std::int32_t& key, std::string& text) override;
    bool Text(std::int32_t key, std::string& text) override;
    // Exact comparison, letter case included.
    bool Exist(const char* text, std::int32_t& key) override;

private:
    std::vector<std::string> m_servers;
    int m_position = 0;
};

class CDearchiwizacjaChoiceGrid : public controls::CEditGrid {
public:
    // The column whose cells are the servers' combo.
    static constexpr std::int32_t kServerColumnId = 4;

    CServersComboBoxDataSrc m_servers;
    using CEditGrid::edit; // the view's public edit(index) beside the override below

    void RegisterUserControls() override;
    HRESULT CustomizeColumn(controls::ROWCOL column, controls::CellStyle& columnStyle,
                            controls::CellStyle& headerStyle, ado::Field* field) override;
    void GetStyleRowCol(controls::ROWCOL row, controls::ROWCOL column, controls::CellStyle& style) override;
    // Keeps whether the server accepted the login of the record `id` (nonzero: accepted).
    void SetRowConnected(const com::Variant& id, int result);
    // A password shows as bullets, one a character.
    std::string CellText(ado::Recordset& rs, long field, const controls::CellStyle& style) override;

protected:
    // A password is typed hidden.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    std::map<std::uint32_t, int> m_connected;
};

// The list's description: the archive's databases, never read by SQL of its own.
const controls::CVelListInfo& restoreListInfo();
const std::vector<controls::CVelColInfo>& restoreColumns();
const controls::CVelTableInfo& restoreTable();

} // namespace qx::complex
