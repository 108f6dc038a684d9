#pragma once
// Per-user configuration rows: one row of vw__Konfiguracja (a dialog's or view's layout record)
// or ctx__Konfiguracja (a service's context) per section and program user. The data begins with
// a little-endian 32-bit version; the rest belongs to the section's owner. Section and user reach
// the statements as bound parameters.

#include "controls/core/export.h"
#include "platform/ado/connection.h"
#include "platform/com/com_ptr.h"
#include "platform/com/stream.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qx::controls {

enum class CfgTable { view, context };

struct CfgRecord {
    std::int32_t version = 0;
    // Positioned after the version (at its end when the record is shorter than four bytes).
    qx::com::ComPtr<IStream> stream;
};

// The record of the section and user; nullopt when there is no row, a record without a stream
// when the row holds no data. A record shorter than its version keeps `defaultVersion`. Throws
// qx::base::Error for a database failure.
QV_EXPORT std::optional<CfgRecord> ReadCfgRecord(const std::shared_ptr<qx::ado::Connection>& connection,
                                                  CfgTable table, const std::string& section, std::int32_t user,
                                                  std::int32_t defaultVersion = 0);
// Writes the whole stream (version included) as the data of the section and user: the row is
// added on the first write and replaced afterwards. Throws qx::base::Error.
QV_EXPORT void WriteCfgRecord(const std::shared_ptr<qx::ado::Connection>& connection, CfgTable table,
                              const std::string& section, std::int32_t user, IStream* stream);
// A new memory stream holding the version, ready for the owner's content.
QV_EXPORT qx::com::ComPtr<IStream> NewCfgStream(std::int32_t version);

} // namespace qx::controls
