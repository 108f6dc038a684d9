/*
 * Turns a recordset's field names and types into definition lines; no field value is read. The
 * whole content is built before the file is written, so an error while building it leaves an
 * existing file as it was.
 */
#include "controls/grid/ttxexport.h"

#include "platform/base/files.h"
#include "platform/base/windows1250.h"

namespace qx::controls {

std::string DBTypeToTTXFileType(ado::DataTypeEnum type)
{
    switch (type) {
    case ado::adSmallInt:
    case ado::adUnsignedSmallInt: return "Short";
    case ado::adInteger:
    case ado::adError:
    case ado::adUnsignedInt:
    case ado::adBigInt:
    case ado::adUnsignedBigInt:
    case ado::adGUID: return "Long";
    case ado::adSingle:
    case ado::adDouble:
    case ado::adDecimal:
    case ado::adNumeric:
    case ado::adVarNumeric: return "Number";
    case ado::adCurrency: return "Currency";
    case ado::adDate:
    case ado::adFileTime:
    case ado::adDBDate:
    case ado::adDBTime:
    case ado::adDBTimeStamp: return "Date";
    case ado::adBoolean: return "Boolean";
    case ado::adTinyInt:
    case ado::adUnsignedTinyInt: return "Byte";
    // The tab inside adds a length column, so such a line reads name, two tabs, String, tab, 255,
    // two tabs.
    default: return "String\t255";
    }
}

std::string TtxFileContent(ado::Recordset& rs)
{
    std::string content;
    ado::Fields& fields = rs.fields();
    for (long i = 0; i < fields.count(); ++i) {
        const ado::Field& field = fields.item(i);
        // Only the name needs converting, as the type words are plain ASCII.
        content += base::utf8ToWindows1250(field.name()) + "\t\t" + DBTypeToTTXFileType(field.type()) + "\t\t\r\n";
    }
    return content;
}

void WriteTtxFile(const std::filesystem::path& file, ado::Recordset& rs)
{
    base::writeFileAtomically(file, TtxFileContent(rs), 0644);
}

} // namespace qx::controls
