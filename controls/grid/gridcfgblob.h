#pragma once
// The four binary values of a saved grid configuration (gr__Konfiguracja). Every integer is 4 bytes,
// little-endian, signed; a text is a 4-byte count of UTF-16 code units and the units, 2 bytes each,
// little-endian, with no terminator (UTF-8 in memory). No header, length or checksum; fields follow
// each other without padding, and a reader ignores bytes after the last field it needs.
//
//   cg_BinListInfo:   nVersion, then the 21 other fields of the list in declared order (88 bytes
//                     with empty texts).
//   cg_BinColumns:    a count, then per column nColumnID, nVersion, nWidth, strFormat, strCellParams,
//                     nImageListID, nHeaderAlign, nRowAlign, nSumAlign, nSumFunction, bVisible,
//                     strCaption, strHeaderFont, strRowFont, strSumFont, the six colours (row back and
//                     text, header back and text, sum back and text), bForceInSQL, bReadOnly,
//                     bAllowShow, bSummable, bAllowSort, nColOption, nCellType, strDBField,
//                     strDefCaption, strOrderByAsc, strOrderByDesc, bExpression, strResultName,
//                     nTableID (140 bytes with empty texts). NULL when there are no columns.
//   cg_BinTables:     a count, then per table nTableID, nVersion, nTableOption, nParentTableID,
//                     strAlias, strTableName, strKeyField, strLinkField, strCondition, bLinkInParent
//                     (40 bytes with empty texts). NULL when there are no tables.
//   cg_BinVisibility: a count, then that many column indexes: the column order.
//
// The decoders answer nullopt for a value shorter than its counts and lengths announce.

#include "controls/core/export.h"
#include "controls/grid/gridinfo.h"
#include "platform/com/variant.h"

#include <optional>
#include <span>
#include <vector>

namespace qx::controls {

using BlobBytes = std::span<const std::uint8_t>;

QV_EXPORT com::ByteArray EncodeListInfo(const CVelListInfoImpl& list);
QV_EXPORT com::ByteArray EncodeColumns(std::span<const CVelColInfoCustImpl> columns);
QV_EXPORT com::ByteArray EncodeTables(std::span<const CVelTableInfoImpl> tables);
QV_EXPORT com::ByteArray EncodeColumnOrder(std::span<const int> order);

QV_EXPORT std::optional<CVelListInfoImpl> DecodeListInfo(BlobBytes bytes);
QV_EXPORT std::optional<std::vector<CVelColInfoCustImpl>> DecodeColumns(BlobBytes bytes);
QV_EXPORT std::optional<std::vector<CVelTableInfoImpl>> DecodeTables(BlobBytes bytes);
QV_EXPORT std::optional<std::vector<int>> DecodeColumnOrder(BlobBytes bytes);

} // namespace qx::controls
