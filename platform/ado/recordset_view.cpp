// What a cursor shows of the shared rows: its filter, its sort order, and searching in it.

#include "platform/ado/recordset.h"

#include "platform/ado/criteria_quote.h"
#include "platform/ado/error.h"
#include "platform/ado/value_codec.h"
#include "platform/ado/value_compare.h"
#include "platform/base/textcase.h"

#include <algorithm>

namespace qx::ado {

namespace {

using com::Variant;

// Builds the list of row pointers a cursor walks through, from a store that clones may share.
// Filter text is parsed and resolved once into field positions and converted values, which
// visible() and matches() then test against each row. rebuildView() applies the filter, sorts, and
// keeps the cursor on its row or at the place that row left. Callers that depend on positions
// finish the open edit with leaveRow() and refresh with ensureView() first, because a finished
// edit can move or hide rows.
Variant criteriaDate(const CriteriaValue& value)
{
    const auto& d = value.date;
    const com::OleDateTime date(d[0], d[1], d[2], d[3], d[4], d[5]);
    if (!date.isValid())
        fail(ErrorClass::BadCriteria, quotedCriteria(value.text) + " nie jest prawidłową datą.");
    return Variant(date);
}

// Keeps empty parts: "a," gives "a" and "". The loop runs while start <= size so that the part
// after a last comma is included.
std::vector<std::string> splitList(std::string_view text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        parts.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

std::string trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return std::string(text);
}

bool test(const Variant& value, const Comparison& clause, const Variant& wanted)
{
    const bool missing = value.isNull() || value.isEmpty();
    // Comparing with null asks only whether a value is there: Equal matches missing values, and
    // other operators match present ones.
    if (clause.value.kind == CriteriaValue::Kind::Null)
        return clause.op == CompareOp::Equal ? missing : !missing;
    // A missing value fails the remaining comparisons, NotEqual too: a row without a quantity does
    // not match "quantity <> 5".
    if (missing)
        return false;
    if (clause.op == CompareOp::Like) {
        // Numbers and dates are matched as text too, in the invariant locale, so the result does
        // not depend on the user's settings.
        const std::string text = value.vt() == VT_BSTR ? std::string(value.get<VT_BSTR>().str())
                                                        : value.toText(com::Locale::invariant());
        const std::string& pattern = clause.value.text;
        switch (clause.like) {
        case LikeShape::Any: return true;
        case LikeShape::Prefix: return startsWithText(text, pattern);
        case LikeShape::Contains: return containsText(text, pattern);
        case LikeShape::Whole: return compareText(text, pattern) == 0;
        }
    }
    const auto order = compareValues(value, wanted);
    switch (clause.op) {
    case CompareOp::Equal: return order == 0;
    case CompareOp::NotEqual: return order != 0;
    case CompareOp::Less: return order < 0;
    case CompareOp::Greater: return order > 0;
    case CompareOp::LessEqual: return order <= 0;
    case CompareOp::GreaterEqual: return order >= 0;
    case CompareOp::Like: break;
    }
    return false;
}

} // namespace

// Ignores case and returns the first match; the number of fields means not found, so callers must
// check for it before indexing.
std::size_t Recordset::fieldIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < store_->fields.size(); ++i)
        if (base::equalNoCase(store_->fields[i].name, name))
            return i;
    return store_->fields.size();
}

// Converts the wanted value to the field's type once, so that testing many rows does not repeat it
// and an unsuitable value fails before any row is tested.
Recordset::ResolvedClause Recordset::resolve(const Comparison& clause) const
{
    const std::size_t field = fieldIndex(clause.field);
    if (field == store_->fields.size())
        fail(ErrorClass::BadCriteria, "Nieznane pole " + quotedCriteria(clause.field) + ".");
    ResolvedClause resolved{field, clause, {}};
    const FieldInfo& info = store_->fields[field];
    try {
        switch (clause.value.kind) {
        // The value stays empty here, as test() decides null clauses without looking at it.
        case CriteriaValue::Kind::Null: break;
        case CriteriaValue::Kind::Date: resolved.value = coerceToField(info, criteriaDate(clause.value)); break;
        case CriteriaValue::Kind::Number:
        case CriteriaValue::Kind::Text:
            // A LIKE pattern stays text: a part of a number or date need not convert to the
            // field's type.
            resolved.value = clause.op == CompareOp::Like ? Variant(clause.value.text)
                                                         : coerceToField(info, Variant(clause.value.text));
            break;
        }
    } catch (const DbException&) {
        fail(ErrorClass::BadCriteria,
             "Wartość " + quotedCriteria(clause.value.text) + " nie pasuje do typu pola „" + info.name + "”.");
    }
    return resolved;
}

// Clauses within a group must all hold, while visible() needs just one group to match. For (A and
// B) or C, a row with only C passes through the second group.
bool Recordset::matches(const Row& row, const std::vector<ResolvedClause>& group) const
{
    for (const auto& clause : group)
        if (!test(store_->current(row, clause.field), clause.clause, clause.value))
            return false;
    return true;
}

bool Recordset::visible(const Row& row) const
{
    if (row.gone || row.adding)
        return false;
    if (const auto* group = std::get_if<FilterGroupEnum>(&filter_)) {
        // Pending, affected and conflicting rows are shown even when deleted, which is how a
        // deleted row can be reached before the batch is written. Other group values hide deleted
        // rows.
        switch (*group) {
        case adFilterPendingRecords: return row.pending();
        case adFilterAffectedRecords: return store_->affected.count(row.id) > 0;
        case adFilterConflictingRecords: return row.conflict;
        default: return !row.deleted;
        }
    }
    if (row.deleted)
        return false;
    if (const auto* criteria = std::get_if<std::vector<std::vector<ResolvedClause>>>(&filter_)) {
        for (const auto& group : *criteria)
            if (matches(row, group))
                return true;
        return false;
    }
    return true;
}

void Recordset::rebuildView()
{
    // Taken from the old view, before it is cleared. An empty view does not count as standing
    // after the end, so position 0 stays 0 and becomes the first row once rows appear.
    const bool wasAfterEnd = position_ >= static_cast<long>(view_.size()) && !view_.empty();
    Row* const previous = !onRemovedRow_ && position_ >= 0 && position_ < static_cast<long>(view_.size())
                              ? view_[static_cast<std::size_t>(position_)]
                              : nullptr;

    // When the current row leaves the view, the rows before it that stay tell where the next one
    // stands: counted in the old view, before the new one takes its place.
    const bool leaves = previous ? !visible(*previous) : onRemovedRow_;
    // Example: in A, B, C, D the cursor stands on C, and both B and C go. Only A before it stays,
    // so `before` is 1, and position 1 in the new view A, D is D.
    long before = 0;
    if (leaves)
        for (long i = 0; i < position_ && i < static_cast<long>(view_.size()); ++i)
            before += visible(*view_[static_cast<std::size_t>(i)]) ? 1 : 0;

    // The view keeps its block from one rebuild to the next: only a store grown past it takes a new one.
    view_.clear();
    view_.reserve(store_->size());
    // Without a filter every row is shown but those gone, being added or deleted: no call for each.
    const bool unfiltered = std::holds_alternative<std::monostate>(filter_);
    for (std::size_t i = 0; i < store_->size(); ++i)
        if (Row& row = store_->row(i); unfiltered ? !row.gone && !row.adding && !row.deleted : visible(row))
            view_.push_back(&row);
    if (!sortKeys_.empty()) {
        // Keys are compared in turn and the first difference decides. Rows equal in all keys keep
        // their store order, since the sort is stable.
        std::stable_sort(view_.begin(), view_.end(), [this](const Row* a, const Row* b) {
            for (const auto& key : sortKeys_) {
                const auto order = compareValues(store_->current(*a, key.field), store_->current(*b, key.field));
                if (order != 0)
                    return key.descending ? order > 0 : order < 0;
            }
            return false;
        });
    }

    // A row that stays is followed to its new index, so sorting or a change elsewhere does not
    // move the cursor to another row.
    if (previous && !leaves) {
        position_ = static_cast<long>(std::find(view_.begin(), view_.end(), previous) - view_.begin());
        onRemovedRow_ = false;
        removedRow_ = nullptr;
    } else if (leaves) {
        position_ = before;
        // On a repeated rebuild `previous` is null, and the row remembered earlier must not be
        // overwritten.
        if (previous)
            removedRow_ = previous;
        onRemovedRow_ = true;
    } else if (wasAfterEnd || position_ > 0) {
        // A cursor past the end stays there even if the view has grown or shrunk. Position -1,
        // before the first row, matches no branch and is kept.
        position_ = static_cast<long>(view_.size());
    }
    viewVersion_ = store_->version();
    viewDirty_ = false;
}

// Gives the filter back in a form setFilter() accepts: the group's number or the original text,
// which is empty without a filter.
Variant Recordset::filter() const
{
    if (const auto* group = std::get_if<FilterGroupEnum>(&filter_))
        return Variant(static_cast<std::int32_t>(*group));
    return Variant(filterText_);
}

void Recordset::setFilter(const Variant& filter)
{
    requireOpen();
    leaveRow();
    FilterState state;
    std::string text;
    if (filter.vt() == VT_BSTR) {
        text = std::string(filter.get<VT_BSTR>().str());
        if (!trimmed(text).empty()) {
            std::vector<std::vector<ResolvedClause>> groups;
            // Resolved into a local state, so a bad condition throws while the old filter is still
            // in force.
            for (const auto& group : parseCriteria(text).anyOf) {
                auto& resolved = groups.emplace_back();
                for (const auto& clause : group)
                    resolved.push_back(resolve(clause));
            }
            state = std::move(groups);
        }
    } else if (!filter.isEmpty() && !filter.isNull()) {
        Variant number;
        if (FAILED(com::changeType(number, filter, VT_I4, 0, com::Locale::invariant())))
            fail(ErrorClass::BadCriteria, "Filtr musi być tekstem warunku albo stałą grupy rekordów.");
        const auto group = static_cast<FilterGroupEnum>(number.get<VT_I4>());
        // adFilterNone leaves `state` empty, just like blank text.
        if (group != adFilterNone)
            state = group;
    }
    // With no filter before and after, a view that is up to date shows the rows it would be rebuilt with.
    const bool sameView = std::holds_alternative<std::monostate>(state) && std::holds_alternative<std::monostate>(filter_) &&
                          !viewDirty_ && viewVersion_ == store_->version();
    filter_ = std::move(state);
    filterText_ = std::move(text);
    position_ = 0;
    onRemovedRow_ = false;
    removedRow_ = nullptr;
    if (!sameView) {
        viewDirty_ = true;
        // Emptied so that the rebuild does not take the row now at position 0 for the current one
        // and, if the new filter hides it, mark it as removed.
        view_.clear();
        ensureView();
    }
    position_ = 0;
}

// Takes a list such as "[Name] DESC, Id": Name falling, then Id rising. Empty text removes the
// sort and returns to store order. An unknown field throws before the open edit is finished or the
// old order is touched.
void Recordset::setSort(std::string_view sort)
{
    requireOpen();
    std::vector<SortKey> keys;
    for (const auto& part : splitList(sort)) {
        std::string item = trimmed(part);
        if (item.empty())
            continue;
        bool descending = false;
        const std::string upper = base::toUpper(item);
        // The space is part of the test, so a field itself called DESC is still read as a name.
        if (upper.ends_with(" DESC")) {
            descending = true;
            item = trimmed(item.substr(0, item.size() - 5));
        } else if (upper.ends_with(" ASC")) {
            item = trimmed(item.substr(0, item.size() - 4));
        }
        if (item.size() >= 2 && item.front() == '[' && item.back() == ']')
            item = item.substr(1, item.size() - 2);
        const std::size_t field = fieldIndex(item);
        if (field == store_->fields.size())
            fail(ErrorClass::InvalidArgument, "Nieznane pole sortowania " + quotedCriteria(item) + ".");
        keys.push_back({field, descending});
    }
    leaveRow();
    // Brings the view up to date in the old order, so that position_ points at the right row when
    // the next rebuild follows it.
    ensureView();
    sortKeys_ = std::move(keys);
    sortText_ = std::string(sort);
    viewDirty_ = true;
    ensureView();
}

void Recordset::find(std::string_view criteria, long skipRecords, SearchDirectionEnum direction, const Variant& start)
{
    requireOpen();
    // Resolved first, so a bad condition fails before the open edit is written.
    const ResolvedClause clause = resolve(parseSingleComparison(criteria));
    if (direction == adSearchBackward && forwardOnly())
        fail(ErrorClass::FeatureNotAvailable, "Kursor tylko do przodu nie szuka wstecz.");
    leaveRow();
    ensureView();
    const long step = direction == adSearchBackward ? -1 : 1;
    const long size = static_cast<long>(view_.size());
    long index = position_;
    if (const auto from = startIndex(start))
        index = *from;
    else if (onRemovedRow_ && step < 0)
        index = position_ - 1; // the row after the removed one already stands at position_
    // From BOF a forward search starts at the first row, from EOF a backward one at the last; the
    // other way there is no row to start from.
    if (step > 0 && index < 0)
        index = 0;
    else if (step < 0 && index >= size)
        index = size - 1;
    // Skipping goes in the search direction: from index 3 with skipRecords 1, the search starts at
    // 4 forward and at 2 backward. With 0, the starting row itself is tested first.
    index += step * skipRecords;
    const std::vector<ResolvedClause> group{clause};
    for (; index >= 0 && index < static_cast<long>(view_.size()); index += step) {
        if (matches(*view_[static_cast<std::size_t>(index)], group)) {
            positionAt(index);
            return;
        }
    }
    // Without a match the cursor stops past the end it was searching towards.
    positionAt(step > 0 ? static_cast<long>(view_.size()) : -1);
}

// The copy shares the store, so changes to rows and pending marks are common to both, while
// position, filter and sort are its own and start fresh.
std::shared_ptr<Recordset> Recordset::clone(LockTypeEnum lockType)
{
    requireOpen();
    auto copy = create();
    copy->store_ = store_;
    copy->connection_ = connection_;
    copy->source_ = source_;
    copy->sourceParams_ = sourceParams_;
    copy->cursorLocation_ = cursorLocation_;
    copy->cursorType_ = cursorType_;
    // Only the lock type can differ from the source; adLockUnspecified takes it over.
    copy->lockType_ = lockType == adLockUnspecified ? lockType_ : lockType;
    copy->open_ = true;
    copy->position_ = 0;
    copy->ensureView();
    return copy;
}

} // namespace qx::ado
