/*
 * Two limits on this process, its CPU affinity mask and the CPU quota of its control groups, are
 * combined here into one processor count. The groups come from /proc/self/cgroup; each is followed
 * from its own folder up to the mount, and the smallest quota met on the way counts. A quota that
 * is absent or cannot be read sets no limit, so without control groups the affinity alone decides.
 * Nothing is cached: each call reads the system's state again.
 */
#include "platform/base/processors.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace qx::base {

namespace {

namespace fs = std::filesystem;

std::optional<double> readNumber(const fs::path& file)
{
    std::ifstream in(file);
    double value = 0;
    if (in >> value)
        return value;
    return std::nullopt;
}

// cgroup v2: "max 100000" for none, "200000 100000" for two processors.
std::optional<double> quotaV2(const fs::path& group)
{
    std::ifstream in(group / "cpu.max");
    std::string quota;
    double period = 0;
    if (!(in >> quota >> period) || quota == "max" || period <= 0)
        return std::nullopt;
    // A first field that is neither "max" nor a number makes stod throw, which counts as no quota.
    try {
        return std::stod(quota) / period;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// cgroup v1: a quota of -1 for none.
std::optional<double> quotaV1(const fs::path& group)
{
    const auto quota = readNumber(group / "cpu.cfs_quota_us");
    const auto period = readNumber(group / "cpu.cfs_period_us");
    if (!quota || !period || *quota <= 0 || *period <= 0)
        return std::nullopt;
    return *quota / *period;
}

unsigned affinityCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The call fails when the kernel's mask does not fit in cpu_set_t. The core count then stands
    // in, raised to 1 because hardware_concurrency() may return 0 for unknown.
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(CPU_COUNT(&set));
}

// The group of this process in the unified hierarchy ("0::/path"), or in v1's cpu controller
// ("N:cpu,cpuacct:/path"), with the mount that holds it.
std::optional<double> ownQuota()
{
    std::ifstream in("/proc/self/cgroup");
    std::optional<double> tightest;
    auto keep = [&](std::optional<double> quota) {
        if (quota && (!tightest || *quota < *tightest))
            tightest = quota;
    };
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find(':');
        const auto second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        // "4:cpu,cpuacct:/a" gives the controllers "cpu,cpuacct" and the path "/a"; "0::/a" gives
        // no controllers, which marks the unified hierarchy.
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        if (controllers.empty()) {
            keep(cgroupCpuQuota("/sys/fs/cgroup", path));
        } else {
            // Names are compared whole, so "cpuacct" or "cpuset" does not pass for "cpu", while
            // the mount folder carries the full list.
            std::stringstream list(controllers);
            for (std::string name; std::getline(list, name, ',');)
                if (name == "cpu")
                    keep(cgroupCpuQuota("/sys/fs/cgroup/" + controllers, path));
        }
    }
    return tightest;
}

} // namespace

std::optional<double> cgroupCpuQuota(const fs::path& mount, std::string_view groupPath)
{
    std::optional<double> tightest;
    // The leading slash must go: appending an absolute path with / would replace the mount instead
    // of extending it.
    fs::path relative = fs::path(groupPath).relative_path();
    for (;;) {
        const fs::path group = mount / relative;
        for (const auto quota : {quotaV2(group), quotaV1(group)})
            if (quota && (!tightest || *quota < *tightest))
                tightest = quota;
        // The empty path stands for the mount itself and is tried last: "/a/b" checks a/b, then a,
        // then the mount.
        if (relative.empty())
            return tightest;
        relative = relative.has_parent_path() ? relative.parent_path() : fs::path();
    }
}

unsigned processorsWithin(unsigned affinity, std::optional<double> quota)
{
    // A quota of 1.5 gives 2 and one of 0.2 gives 1. Taking off 1e-9 before rounding up keeps a
    // quotient such as 2.0000000001 from becoming 3.
    unsigned count = std::max(affinity, 1u);
    if (quota)
        count = std::min(count, static_cast<unsigned>(std::max(1.0, std::ceil(*quota - 1e-9))));
    return count;
}

unsigned usableProcessors() { return processorsWithin(affinityCount(), ownQuota()); }

} // namespace qx::base
