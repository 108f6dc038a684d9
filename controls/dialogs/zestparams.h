#pragma once
// Parameters of a summary: the static definition rows a plug-in writes (ZEST_PARAMS), the working
// rows made from them (ZEST_PARAMS2) that the summary keeps and its dialogs edit, their kinds and
// the operator codes of the date, amount and text parameters.

#include "controls/core/export.h"
#include "platform/com/variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qx::controls {

// What a parameter holds and which dialog edits it.
enum ZestParamKind : int {
    ZP_TEXT = 0,           // value 1 the text, value 2 the operator
    ZP_CURRENCY = 1,       // values 1 and 2 the amounts, value 3 the operator
    ZP_DATE = 2,           // values 1 and 2 the dates, value 3 the operator
    ZP_LIST_TEXT = 3,      // a fixed list; value 1 the chosen text
    ZP_LIST_INDEX = 4,     // a fixed list; value 1 the chosen position
    ZP_LIST_IDENT = 5,     // pairs of text and identifier; value 1 the identifier
    ZP_DB_IDENT = 6,       // SQL of identifier and text; value 1 the identifier
    ZP_INSTYNKT = 7,       // a type-ahead dictionary; value 1 the identifier
    ZP_OWNER = 8,          // edited by the owner only
    ZP_DB_TEXT = 9,        // SQL of texts; value 1 the text
    ZP_CHECKLIST = 10,     // pairs of text and identifier, several ticked
    ZP_CHECKLIST_DB = 11,  // SQL of identifier and text, several ticked
};

// Operator codes; each but the "any" code and the range variants has its own option bit.
enum ZestOperator : std::int32_t {
    OP_ANY = INT32_MIN, // no condition; the sign bit of the options offers it
    OP_EQUAL = 0x1,
    OP_LESS = 0x2,
    OP_LESS_EQUAL = 0x4,
    OP_GREATER = 0x8,
    OP_GREATER_EQUAL = 0x10,
    OP_IN = 0x20,       // a ready list of the owner's; never offered by the text dialog
    OP_NONE = 0x40,     // no condition; never offered
    OP_STARTS = 0x100,
    OP_CONTAINS = 0x200,
    OP_RANGE = 0x1000,  // every code with this bit is a range from value 1 to value 2
    OP_THIS_WEEK = 0x11000,
    OP_THIS_MONTH = 0x21000,
    OP_THIS_YEAR = 0x31000,
    OP_MONTH = 0x41000,
    OP_YEAR = 0x51000,
    OP_LAST_DAYS = 0x61000,
    OP_LAST_MONTHS = 0x71000,
    OP_TODAY = 0x100000,
};

// The options' bits 30 and 29 choose the grammatical gender of the "any" word.
constexpr std::int32_t ZP_ANY_FEMININE = 0x40000000;
constexpr std::int32_t ZP_ANY_NEUTER = 0x20000000;

struct ZEST_PARAMS {
    const char* szColumn;      // what the condition tests; null or empty: no condition
    const char* szCaption;     // "klient"
    const char* szPrefix;      // before the value text in the link
    const char* szValueText;   // "wybierz klienta"
    qx::com::Variant vValue1;
    qx::com::Variant vValue2;
    qx::com::Variant vValue3;
    int bStdDialog;            // the library's dialog of the kind edits it
    int bActive;               // takes part: listed and conditioned
    int bNoValue;
    int nKind;
    const char* szDlgTitle;    // null or empty: "Parametr '<caption>'"
    const char* szSource;      // by kind: decimals, items, SQL, ProgIDs
    std::int32_t nOptions;     // the operators offered; the sign bit makes the value optional
    std::uint32_t dwReserved;
};

struct QV_EXPORT ZEST_PARAMS2 {
    std::string m_strColumn;
    std::string m_strCaption;
    std::string m_strPrefix;
    std::string m_strValueText;
    qx::com::Variant m_vValue1;
    qx::com::Variant m_vValue2;
    qx::com::Variant m_vValue3;
    int m_bStdDialog = 0;
    int m_bActive = 0;
    int m_bNoValue = 0;
    int m_nKind = 0;
    std::string m_strDlgTitle;
    std::string m_strSource;
    std::int32_t m_nOptions = 0;
};

using ZestParamsArray = std::vector<ZEST_PARAMS2>;

// The working rows of the definitions: count rows, each a copy of its definition (null texts
// empty); a count of 0 or less empties the array.
QV_EXPORT void CopyDefParams(ZestParamsArray& params, const ZEST_PARAMS* definitions, int count);

// "(dowolna)", "(dowolne)" or "(dowolny)" by the options' gender bits.
QV_EXPORT const char* ZestAnyWord(std::int32_t options);
// Whether the text is one of the three "any" words.
QV_EXPORT bool IsZestAnyWord(const std::string& text);

// One operator of the date, amount and text dialogs: its code, the option bit that offers it and
// its word in each dialog (null where the dialog does not offer it).
struct ZestOperatorWord {
    std::int32_t code;
    std::int32_t optionBit;
    const char* dateWord;
    const char* amountWord;
    const char* textWord;
};

// The operators in the order the dialogs list them ("any" not included).
QV_EXPORT const std::vector<ZestOperatorWord>& ZestOperatorWords();

} // namespace qx::controls
