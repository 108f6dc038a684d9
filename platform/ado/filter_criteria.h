#pragma once
// Criteria of Filter and Find in ADO's syntax: "field op value" clauses, op one of = <> < >
// <= >= LIKE; values 'text' (a quote doubled inside), #date# (or #text#, when what stands between the
// signs is not a date: ADO writes a text that begins and ends with a quote as #'1'#),
// numbers (a dollar sign and an exponent allowed: $50.00, 1.5E3) or NULL; field names bare or in
// [brackets]; AND and OR with parentheses. As in ADO, a group joined by OR may not be an
// operand of AND, so every valid criteria string is an OR of AND-groups, which is what parsing gives.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx::ado {

enum class CompareOp { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Like };

// Year, month, day, hour, minute, second as written; whether they make a real date is the reader's test.
using DateParts = std::array<int, 6>;

struct CriteriaValue {
    enum class Kind { Text, Number, Date, Null };
    Kind kind = Kind::Null;
    std::string text; // the text between the delimiters, quotes undoubled; a number without its dollar sign
    DateParts date{};  // of a Date
};

// A date as criteria write it: ISO (2024-01-31, with " 10:20" or "T10:20:30" after it) or the
// ADO's US form (1/31/2024, with the same times); nullopt for any other text.
std::optional<DateParts> scanCriteriaDate(std::string_view text);

// Where LIKE's wildcard (* or %) stands; ADO allows it only at the end or at both ends.
enum class LikeShape { Whole, Prefix, Contains, Any };

struct Comparison {
    std::string field;
    CompareOp op = CompareOp::Equal;
    CriteriaValue value;
    LikeShape like = LikeShape::Whole; // for Like: `value.text` is the pattern without its wildcards
};

struct Criteria {
    std::vector<std::vector<Comparison>> anyOf; // OR of AND-groups
};

// Throws DbException(BadCriteria) naming the fault and its position (1-based character).
Criteria parseCriteria(std::string_view text);
// Find takes one clause only.
Comparison parseSingleComparison(std::string_view text);

} // namespace qx::ado
