// The user's configuration of a list in gr__Konfiguracja: one row per section and program user, with
// the four values of gridcfgblob.h. Rows are read and written by bound statements; the first save
// creates the row (with the version text of its creation), later ones update its values.
//
// A stored row is merged only when it is whole and of the list's version, and only in what the user
// may change (visibility, order, widths, captions, formats, cell kinds and pictures, fonts, colours,
// alignments, sums, sort and the list's display settings): the list's SQL and what the user may do
// stay the plug-in's, whoever wrote the row.

#include "controls/grid/gridcfgblob.h"
#include "controls/grid/mapcustgridcfg.h"

#include "platform/ado/command.h"
#include "platform/com/com_error.h"

#include <algorithm>

namespace qx::controls {

namespace {

constexpr const char* kSelectRow =
    "SELECT cg_Section, cg_User, cg_Version, cg_BinListInfo, cg_BinColumns, cg_BinTables, cg_BinVisibility "
    "FROM gr__Konfiguracja WHERE cg_Section = ? AND cg_User = ?";

constexpr const char* kSaveRow =
    "INSERT INTO gr__Konfiguracja (cg_Section, cg_User, cg_Version, cg_BinListInfo, cg_BinColumns, cg_BinTables, "
    "cg_BinVisibility) VALUES (?, ?, '1.100.0.1123', ?, ?, ?, ?) ON CONFLICT (cg_Section, cg_User) DO UPDATE SET "
    "cg_BinListInfo = EXCLUDED.cg_BinListInfo, cg_BinColumns = EXCLUDED.cg_BinColumns, "
    "cg_BinTables = EXCLUDED.cg_BinTables, cg_BinVisibility = EXCLUDED.cg_BinVisibility";

// The positions of the four values in kSelectRow.
constexpr long kListInfoField = 3;

// ERROR_INVALID_DATA: what a damaged row answers.
constexpr HRESULT kDamagedRow = HRESULT_FROM_WIN32(13);

std::shared_ptr<ado::Command> rowCommand(const ConnectionPtr& connection, const char* sql, const char* section,
                                         long user)
{
    auto command = ado::Command::create();
    command->setActiveConnection(connection);
    command->setCommandText(sql);
    command->parameters().append(
        ado::Command::createParameter("section", ado::adVarChar, ado::adParamInput, 0, com::Variant(section)));
    command->parameters().append(ado::Command::createParameter("user", ado::adInteger, ado::adParamInput, 4,
                                                               com::Variant(static_cast<std::int32_t>(user))));
    return command;
}

void appendBinary(ado::Command& command, const char* name, std::optional<com::ByteArray> value)
{
    command.parameters().append(ado::Command::createParameter(
        name, ado::adLongVarBinary, ado::adParamInput, 0, value ? com::Variant(std::move(*value)) : com::Variant::null()));
}

std::optional<com::ByteArray> binaryValue(ado::Field& field)
{
    const com::Variant value = field.value();
    if (value.vt() != (VT_ARRAY | VT_UI1))
        return std::nullopt;
    return value.get<VT_ARRAY | VT_UI1>();
}

bool hasSection(const char* section) { return section && *section; }

// Presentation of a column: what the user may change and keep.
void mergeColumn(CVelColInfoCustImpl& target, const CVelColInfoCustImpl& saved)
{
    target.nVersion = saved.nVersion;
    target.nWidth = saved.nWidth;
    target.strCellParams = saved.strCellParams;
    target.nImageListID = saved.nImageListID;
    target.nCellType = saved.nCellType;
    target.strDefCaption = saved.strDefCaption;
    target.strFormat = saved.strFormat;
    target.nHeaderAlign = saved.nHeaderAlign;
    target.nRowAlign = saved.nRowAlign;
    target.nSumAlign = saved.nSumAlign;
    target.nSumFunction = saved.nSumFunction;
    target.bVisible = saved.bVisible;
    target.strCaption = saved.strCaption;
    target.strHeaderFont = saved.strHeaderFont;
    target.strRowFont = saved.strRowFont;
    target.strSumFont = saved.strSumFont;
    target.clrRowBack = saved.clrRowBack;
    target.clrRowText = saved.clrRowText;
    target.clrHeaderBack = saved.clrHeaderBack;
    target.clrHeaderText = saved.clrHeaderText;
    target.clrSumBack = saved.clrSumBack;
    target.clrSumText = saved.clrSumText;
    target.nColOption = saved.nColOption;
}

// The list's display settings and its strike-out field; the conditions and the permission of
// multiple selection stay the plug-in's.
void mergeList(CVelListInfoImpl& target, const CVelListInfoImpl& saved)
{
    target.nListOption = saved.nListOption;
    target.nFrozenColCount = saved.nFrozenColCount;
    target.bRowHeaderVisible = saved.bRowHeaderVisible;
    target.bVerLinesVisible = saved.bVerLinesVisible;
    target.bHorLinesVisible = saved.bHorLinesVisible;
    target.bMultiSel = target.bAllowMultiSelMode ? saved.bMultiSel : 0;
    target.bShadowMode = saved.bShadowMode;
    target.nSortColumnID = saved.nSortColumnID;
    target.bAscending = saved.bAscending;
    target.nRowHeight = saved.nRowHeight;
    target.nColHeaderHeight = saved.nColHeaderHeight;
    target.nRowHeaderWidth = saved.nRowHeaderWidth;
    target.strListName = saved.strListName;
    target.strStrikeOutField = saved.strStrikeOutField;
    target.clrListColor1 = saved.clrListColor1;
    target.clrListColor2 = saved.clrListColor2;
    target.bAutoStretchColumns = saved.bAutoStretchColumns;
    target.strListExtra = saved.strListExtra;
}

// A NULL value of columns or tables is a list without them.
template <class T>
std::optional<T> decodeOrEmpty(const std::optional<com::ByteArray>& bytes, std::optional<T> (*decode)(BlobBytes))
{
    return bytes ? decode(*bytes) : std::optional<T>(T{});
}

} // namespace

HRESULT CMapCustGridCfg::MergeSavedCfg(const std::optional<com::ByteArray>& listBytes,
                                       const std::optional<com::ByteArray>& columnBytes,
                                       const std::optional<com::ByteArray>& tableBytes,
                                       const std::optional<com::ByteArray>& orderBytes, const std::string& section)
{
    // Everything is decoded before anything is merged: a damaged row leaves the model as it was.
    const auto list = listBytes ? DecodeListInfo(*listBytes) : std::nullopt;
    const auto columns = decodeOrEmpty(columnBytes, DecodeColumns);
    const auto tables = decodeOrEmpty(tableBytes, DecodeTables);
    const auto order = orderBytes ? DecodeColumnOrder(*orderBytes) : std::nullopt;
    if (!list || !columns || !tables || !order)
        return com::reportError(kDamagedRow, "Zapisane ustawienia listy „" + section +
                                                 "” są uszkodzone; lista ma ustawienia domyślne.");
    // A row of another version of the list describes columns that may no longer be there.
    if (list->nVersion != gridVersion_)
        return S_OK;

    mergeList(list_, *list);
    for (const CVelColInfoCustImpl& saved : *columns)
        if (CVelColInfoCustImpl* column = columnById(saved.nColumnID))
            mergeColumn(*column, saved);
    for (const CVelTableInfoImpl& saved : *tables)
        if (CVelTableInfoImpl* table = tableById(saved.nTableID)) {
            // Names, joins and conditions of tables are SQL and stay the plug-in's.
            table->nVersion = saved.nVersion;
            table->nTableOption = saved.nTableOption;
        }
    // A damaged or foreign row may name a column twice; it is shown, and saved again, once.
    columnOrder_.clear();
    for (const int index : *order) {
        const CVelColInfoCustImpl* column = GetColumnInfo(index);
        if (column && column->bAllowShow && std::find(columnOrder_.begin(), columnOrder_.end(), index) == columnOrder_.end())
            columnOrder_.push_back(index);
    }
    rebuildVisibleOrder();
    return S_OK;
}

long CMapCustGridCfg::WriteStreamToImageField(ado::Field& field, const com::ComPtr<IStream>& stream)
{
    constexpr ULONG kPiece = 4096;
    std::uint8_t piece[kPiece];
    com::check(stream->Seek(0, STREAM_SEEK_SET, nullptr));
    ULONG read = 0;
    while (SUCCEEDED(stream->Read(piece, kPiece, &read)) && read > 0)
        field.appendChunk(com::Variant(com::ByteArray(piece, piece + read)));
    return 0;
}

HRESULT CMapCustGridCfg::LoadCfg(const ConnectionPtr& connection, const char* section, long user)
{
    if (!hasSection(section))
        return E_FAIL;
    return com::guarded([&]() -> HRESULT {
        const auto rows = rowCommand(connection, kSelectRow, section, user)->execute();
        if (rows->eof() && rows->bof())
            return E_FAIL;
        ado::Fields& fields = rows->fields();
        return MergeSavedCfg(binaryValue(fields[kListInfoField]), binaryValue(fields[kListInfoField + 1]),
                             binaryValue(fields[kListInfoField + 2]), binaryValue(fields[kListInfoField + 3]), section);
    });
}

HRESULT CMapCustGridCfg::SaveCfg(const ConnectionPtr& connection, const char* section, long user)
{
    if (!hasSection(section))
        return E_FAIL;
    return com::guarded([&] {
        const auto command = rowCommand(connection, kSaveRow, section, user);
        appendBinary(*command, "list", EncodeListInfo(list_));
        appendBinary(*command, "columns", columns_.empty() ? std::nullopt : std::optional(EncodeColumns(columns_)));
        appendBinary(*command, "tables", tables_.empty() ? std::nullopt : std::optional(EncodeTables(tables_)));
        appendBinary(*command, "order", EncodeColumnOrder(columnOrder_));
        command->execute(nullptr, ado::adExecuteNoRecords);
    });
}

} // namespace qx::controls
