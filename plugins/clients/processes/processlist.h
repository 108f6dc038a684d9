#pragma once
// The list of the processes view: every client a process is assigned to, with the client's state of
// it in the working period, narrowed to a range of states by their positions.

#include <string>

namespace qx::entara {

// The clients of `process` whose state lies from the position of state `lower` to that of `upper`;
// kNoneId as the lower state ("0. (nieustalony)") starts the range at position 0 and takes the
// clients without a state too, kNoneId as the upper state ends it at position 0.
std::string processStateRangeWhere(long process, long lower, long upper);

// The list's statement for the working year and month, with the condition when not empty.
std::string processListSql(int year, int month, const std::string& where);

} // namespace qx::entara
