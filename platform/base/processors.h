#pragma once
// How many processors this process can keep busy: the CPUs of its affinity mask, bounded by the CPU
// quota of its control group (cgroup v2 "cpu.max", or v1 "cpu.cfs_quota_us" and "cpu.cfs_period_us")
// and of every group above it. taskset and containers limit a process without changing the
// machine's core count, so worker pools are sized from this, never from the core count.

#include <filesystem>
#include <optional>
#include <string_view>

namespace qx::base {

// At least 1.
unsigned usableProcessors();

// The tightest quota, in processors, of the group at `groupPath` (as /proc/self/cgroup names it)
// below the hierarchy mounted at `mount` and of the groups above it; none when no group has one.
// Files that are missing or cannot be read set no limit.
std::optional<double> cgroupCpuQuota(const std::filesystem::path& mount, std::string_view groupPath);

// The processors that `affinity` CPUs under `quota` can keep busy: a fraction of a processor
// still needs a thread of its own. At least 1.
unsigned processorsWithin(unsigned affinity, std::optional<double> quota);

} // namespace qx::base
