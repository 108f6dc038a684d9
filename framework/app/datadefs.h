#pragma once
// Data definitions of a data object: the checks the factory makes before it touches an object, the
// column lists with their extra fields, and the SELECT and DELETE texts generated from the records.
// The key value given to the builders is always the root row's key: they select or delete the rows
// of any level that belong to one root row.

#include "interfaces/data.h"
#include "platform/ado/enums.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qx::app {

// An extra field of a working recordset: a column the dialogs use and the database never sees.
struct FLG_EXTRA_FIELD {
    std::string name;
    qx::ado::DataTypeEnum type;
    std::int32_t size;     // -1 when not given
    std::int32_t position; // index among the working fields; -1: after the table's columns
};

// S_OK for valid records (or none), E_FAIL otherwise.
HRESULT ValidateDefinitions(IFlgDataSetup* object);
// The column list without its {name#type#size} groups.
std::string StripExtraFields(std::string_view columns);
// The groups of the list in order; E_FAIL at a type name it does not know, with the groups before it
// in `fields`.
HRESULT ParseExtraFields(std::string_view columns, std::vector<FLG_EXTRA_FIELD>& fields);

// The SELECT of definition `n` for the root key (the recordset's source) and with the key as $1 (the
// statement the connection keeps prepared), built once for both; the HRESULTs of MakeSelectSql.
HRESULT MakeSelectTexts(IFlgDataSetup* object, long n, std::int32_t rootKey, std::string& statement,
                        std::string& source);

// The FROM and WHERE part of definition `n` for the root key.
HRESULT MakeFromWhere(IFlgDataSetup* object, long n, std::int32_t rootKey, std::string& text);
HRESULT MakeSelectSql(IFlgDataSetup* object, long n, std::int32_t rootKey, std::string& text);
HRESULT MakeDeleteSql(IFlgDataSetup* object, long n, std::int32_t rootKey, std::string& text);
// The SELECT of definition `n`'s rows whose keys are in the integer array $1, whatever row they hang from.
HRESULT MakeSelectByKeysSql(IFlgDataSetup* object, long n, std::string& text);

// The record at `n`; throws qx::base::Error with the look-up's HRESULT.
const FLG_DATA_DEF& definitionAt(IFlgDataSetup* object, long n);
long definitionCount(IFlgDataSetup* object);

} // namespace qx::app
