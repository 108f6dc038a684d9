#pragma once
// Criteria of Filter and Find in the original's syntax: "field op value" clauses, op one of = <> < >
// <= >= LIKE; values 'text' (a quote doubled inside), #date#, numbers or NULL; field names bare or in
// [brackets]; AND and OR with parentheses. As in the original, a group joined by OR may not be an
// operand of AND, so every valid criteria string is an OR of AND-groups, which is what parsing gives.

#include <string>
#include <string_view>
#include <vector>

namespace qx::ado {

enum class CompareOp { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Like };

struct CriteriaValue {
    enum class Kind { Text, Number, Date, Null };
    Kind kind = Kind::Null;
    std::string text; // the text between the delimiters, quotes undoubled; a number as written
};

// Where LIKE's wildcard (* or %) stands; the original allows it only at the end or at both ends.
enum class LikeShape { Whole, Prefix, Suffix, Contains, Any };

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
