#pragma once
// The field definition file (".ttx") from which an author designs a print template of a list: one
// line per field of the list's full recordset, in field order, "name\t\tType\t\t" with CR LF, where
// Type is the word of the field's type ("String\t255" for text and every type without a word of
// its own). Names are written in windows-1250, as the template designer reads them.

#include "controls/core/export.h"
#include "platform/ado/recordset.h"

#include <filesystem>
#include <string>

namespace qx::controls {

QV_EXPORT std::string DBTypeToTTXFileType(ado::DataTypeEnum type);

// The file's bytes for the recordset's fields.
QV_EXPORT std::string TtxFileContent(ado::Recordset& rs);

// Writes the file whole or not at all: an existing file is replaced only once the new content is
// complete. Throws qx::base::Error naming the file.
QV_EXPORT void WriteTtxFile(const std::filesystem::path& file, ado::Recordset& rs);

} // namespace qx::controls
