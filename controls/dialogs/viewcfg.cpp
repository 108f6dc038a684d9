/*
 * Loads and stores one configuration record per section and user, in either of two tables that
 * differ only in their names. Both directions go through openRecord, which binds the key to the
 * table's SELECT and opens the result read-only or for update. A record travels as a stream whose
 * first four bytes are the version: NewCfgStream starts such a stream, the owner appends its
 * content, WriteCfgRecord stores it, and ReadCfgRecord takes the version off again.
 */
#include "controls/dialogs/viewcfg.h"

#include "controls/dialogs/fieldpersistence.h"
#include "platform/ado/command.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"

#include <array>

namespace qx::controls {

namespace {

struct CfgColumns {
    const char* select;
    const char* section;
    const char* user;
    const char* data;
};

// The column names must match those in the SELECT, because the callers look fields up by them.
CfgColumns cfgColumnsOf(CfgTable table)
{
    if (table == CfgTable::view)
        return {"SELECT vwcg_Section, vwcg_User, vwcg_Data FROM vw__Konfiguracja WHERE vwcg_Section = ? AND vwcg_User = ?",
                "vwcg_Section", "vwcg_User", "vwcg_Data"};
    return {"SELECT ctx_Section, ctx_User, ctx_Data FROM ctx__Konfiguracja WHERE ctx_Section = ? AND ctx_User = ?",
            "ctx_Section", "ctx_User", "ctx_Data"};
}

std::shared_ptr<ado::Recordset> openRecord(const std::shared_ptr<ado::Connection>& connection, CfgTable table,
                                           const std::string& section, std::int32_t user, bool forUpdate)
{
    if (!connection)
        throw com::ComError(E_POINTER);
    auto command = ado::Command::create();
    command->setActiveConnection(connection);
    command->setCommandText(cfgColumnsOf(table).select);
    // The question marks are filled by position, so section has to be appended before user.
    command->parameters().append(ado::Command::createParameter("section", ado::adVarChar, ado::adParamInput, 0, section));
    command->parameters().append(ado::Command::createParameter("user", ado::adInteger, ado::adParamInput, 4, user));
    auto rows = ado::Recordset::create();
    rows->setCursorLocation(ado::adUseClient);
    if (forUpdate)
        rows->open(*command, ado::adOpenKeyset, ado::adLockOptimistic);
    else
        rows->open(*command, ado::adOpenForwardOnly, ado::adLockReadOnly);
    return rows;
}

} // namespace

std::optional<CfgRecord> ReadCfgRecord(const std::shared_ptr<ado::Connection>& connection, CfgTable table,
                                       const std::string& section, std::int32_t user, std::int32_t defaultVersion)
{
    auto rows = openRecord(connection, table, section, user, false);
    // No row gives nullopt, while a row without data goes on and gives a record with a null
    // stream.
    if (rows->eof()) {
        rows->close();
        return std::nullopt;
    }
    CfgRecord record;
    record.version = defaultVersion;
    com::ComPtr<IStream> stream;
    if (StreamFromRs(stream, &rows->fields()[cfgColumnsOf(table).data]) == S_OK) {
        std::array<std::uint8_t, 4> bytes{};
        ULONG read = 0;
        com::check(stream->Read(bytes.data(), 4, &read));
        // The lowest byte comes first: 01 02 00 00 gives 513. The top byte is shifted as unsigned,
        // since 0x80 or more would not fit a signed int.
        if (read == 4)
            record.version = static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                                       static_cast<std::uint32_t>(bytes[3]) << 24);
        record.stream = std::move(stream);
    }
    rows->close();
    return record;
}

void WriteCfgRecord(const std::shared_ptr<ado::Connection>& connection, CfgTable table, const std::string& section,
                    std::int32_t user, IStream* stream)
{
    const CfgColumns columns = cfgColumnsOf(table);
    auto rows = openRecord(connection, table, section, user, true);
    // Both flags together mean an empty result. Only then are the key columns filled; an existing
    // row already matched them.
    if (rows->bof() && rows->eof()) {
        rows->addNew();
        rows->fields()[columns.section].setValue(section);
        rows->fields()[columns.user].setValue(user);
    } else {
        rows->moveFirst();
    }
    com::check(StreamToRs(com::ComPtr<IStream>(stream), &rows->fields()[columns.data]));
    rows->update();
    rows->close();
}

com::ComPtr<IStream> NewCfgStream(std::int32_t version)
{
    // Going through unsigned keeps the bit pattern of negative versions: -1 becomes four bytes of
    // FF, which ReadCfgRecord turns back into -1.
    const auto bits = static_cast<std::uint32_t>(version);
    const std::array<std::uint8_t, 4> bytes{static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    auto stream = com::createMemoryStream();
    com::check(stream->Write(bytes.data(), 4, nullptr));
    return stream;
}

} // namespace qx::controls
