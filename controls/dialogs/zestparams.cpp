/*
 * Turns a plug-in's static parameter definitions into working rows that own their texts, and
 * supplies the fixed Polish words that the parameter dialogs show. The words for "any" are chosen
 * by option bits and can be recognised again from the text alone. The operator table ties each
 * code to its option bit and to its word in each kind of dialog.
 */
#include "controls/dialogs/zestparams.h"

namespace qx::controls {

void CopyDefParams(ZestParamsArray& params, const ZEST_PARAMS* definitions, int count)
{
    // Cleared before the check, so null definitions also leave an empty array and not the old
    // rows.
    params.clear();
    if (!definitions || count <= 0)
        return;
    params.resize(static_cast<std::size_t>(count));
    // A std::string must not be built from a null pointer, so null texts become empty ones here.
    const auto text = [](const char* value) { return std::string(value ? value : ""); };
    for (int i = 0; i < count; ++i) {
        const ZEST_PARAMS& d = definitions[i];
        ZEST_PARAMS2& row = params[static_cast<std::size_t>(i)];
        row.m_strColumn = text(d.szColumn);
        row.m_strCaption = text(d.szCaption);
        row.m_strPrefix = text(d.szPrefix);
        row.m_strValueText = text(d.szValueText);
        row.m_vValue1 = d.vValue1;
        row.m_vValue2 = d.vValue2;
        row.m_vValue3 = d.vValue3;
        row.m_bStdDialog = d.bStdDialog;
        row.m_bActive = d.bActive;
        row.m_bNoValue = d.bNoValue;
        row.m_nKind = d.nKind;
        row.m_strDlgTitle = text(d.szDlgTitle);
        row.m_strSource = text(d.szSource);
        row.m_nOptions = d.nOptions;
    }
}

const char* ZestAnyWord(std::int32_t options)
{
    // Feminine is tested first and wins if both bits are set; with neither, the word is masculine.
    if (options & ZP_ANY_FEMININE)
        return "(dowolna)";
    if (options & ZP_ANY_NEUTER)
        return "(dowolne)";
    return "(dowolny)";
}

bool IsZestAnyWord(const std::string& text)
{
    // The match is exact, brackets and lower case included.
    return text == "(dowolny)" || text == "(dowolna)" || text == "(dowolne)";
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. The range variants share the bit OP_RANGE: an option value of 0x1000 offers eight
// date words, from "z przedziału" to "z ostatnich N miesięcy", but a single amount word.
const std::vector<ZestOperatorWord>& ZestOperatorWords()
{
    // The words are stored and compared as they stand, "wiekszy" without its Polish letter too.
    static const std::vector<ZestOperatorWord> words = {
        {OP_EQUAL, OP_EQUAL, "to", "to", "to"},
        {OP_LESS, OP_LESS, "do", "poniżej", nullptr},
        {OP_LESS_EQUAL, OP_LESS_EQUAL, "mniejszy lub równy", "mniejszy lub równy", nullptr},
        {OP_GREATER, OP_GREATER, "od", "powyżej", nullptr},
        {OP_GREATER_EQUAL, OP_GREATER_EQUAL, "wiekszy lub równy", "wiekszy lub równy", nullptr},
        {OP_STARTS, OP_STARTS, nullptr, nullptr, "zaczyna się od"},
        {OP_CONTAINS, OP_CONTAINS, nullptr, nullptr, "zawiera"},
        {OP_TODAY, OP_TODAY, "dzisiaj", nullptr, nullptr},
        {OP_RANGE, OP_RANGE, "z przedziału", "z przedziału", nullptr},
        {OP_THIS_WEEK, OP_RANGE, "z bieżącego tygodnia", nullptr, nullptr},
        {OP_THIS_MONTH, OP_RANGE, "z bieżącego miesiąca", nullptr, nullptr},
        {OP_THIS_YEAR, OP_RANGE, "z bieżącego roku", nullptr, nullptr},
        {OP_MONTH, OP_RANGE, "z miesiąca", nullptr, nullptr},
        {OP_YEAR, OP_RANGE, "z roku", nullptr, nullptr},
        {OP_LAST_DAYS, OP_RANGE, "z ostatnich N dni", nullptr, nullptr},
        {OP_LAST_MONTHS, OP_RANGE, "z ostatnich N miesięcy", nullptr, nullptr},
    };
    return words;
}

} // namespace qx::controls
