#pragma once
// What the operation log's filter keeps: the user and the period of the operations listed, the SQL
// condition they make, and the 32 bytes the view's configuration stores them in.

#include "platform/com/oledatetime.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace qx::vantel {

// Period kinds, as the period list's values.
enum LogPeriod : std::int32_t {
    kPeriodAny = 0,
    kPeriodToday = 11,
    kPeriodWeek = 12,
    kPeriodMonth = 13,
    kPeriodQuarter = 14,
    kPeriodYear = 15,
    kPeriodRange = 18,
    kPeriodChosenMonth = 20,
};

inline constexpr std::int32_t kAnyUser = -2;
inline constexpr std::int32_t kNoUser = INT32_MIN;

struct LogFilterState {
    std::int32_t user = kAnyUser;
    std::int32_t kind = kPeriodAny;
    com::OleDateTime from;
    com::OleDateTime to;

    // Any user, any period, bounds on today.
    static LogFilterState initial(const com::OleDateTime& now);

    // The bounds of a preset (today … this year) around `now`; other kinds keep theirs.
    void computePresetBounds(const com::OleDateTime& now);
    void setChosenMonth(int year, int month);
    // A range of days, the last one whole.
    void setRange(const com::OleDateTime& first, const com::OleDateTime& last);

    // The list's condition; empty: every entry.
    std::string where() const;
    // The period as the filter shows it: a chosen month or range by its dates; other kinds by the
    // list entry's text.
    std::string periodText(const std::string& entryText) const;

    std::array<std::uint8_t, 32> save() const;
    // Nothing when the bytes are not a whole state.
    static std::optional<LogFilterState> load(const std::uint8_t* bytes, std::size_t size);
};

} // namespace qx::vantel
