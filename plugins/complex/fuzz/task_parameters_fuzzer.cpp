// The scheduled task's parameter file over hostile bytes. When the first input byte is 0 the rest
// is the file as it is; otherwise the rest is the file's text, which is scrambled and led by its
// length as a sound file is, so that the lines are reached without the fuzzer having to find the
// scrambling. Every run must end, without a crash or a leak, in parameters or in qx::base::Error;
// parameters that are read must be written and read back unchanged.

#include "login/archive/scrambler.h"
#include "platform/base/error.h"
#include "platform/base/testing/fuzz_scratch.h"
#include "plugins/complex/schedule/taskparameters.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace qx::complex;

const fs::path& Scratch()
{
    static const qx::base::testing::FuzzScratch scratch("qx-task-fuzz", {});
    return scratch.root();
}

bool SameRow(const DatabaseRow& a, const DatabaseRow& b, bool withPassword)
{
    return a.id == b.id && a.server == b.server && a.sqlUser == b.sqlUser && a.database == b.database &&
           a.fullName == b.fullName && a.loginSecure == b.loginSecure && (!withPassword || a.sqlPassword == b.sqlPassword);
}

bool Same(const TaskParameters& a, const TaskParameters& b)
{
    if (!SameRow(a.office, b.office, !a.office.loginSecure) || a.workingFolder != b.workingFolder ||
        a.archiveFolder != b.archiveFolder || a.compress != b.compress || a.allDatabases != b.allDatabases ||
        a.overwrite != b.overwrite || a.userId != b.userId || a.officeListed != b.officeListed)
        return false;
    // With "all databases" the list is not kept: the clients are the office's at the time of the run.
    if (a.allDatabases)
        return b.clients.empty();
    if (a.clients.size() != b.clients.size())
        return false;
    for (std::size_t i = 0; i < a.clients.size(); ++i)
        if (!SameRow(a.clients[i], b.clients[i], false))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] != 0) {
        std::string stored;
        try {
            stored = qx::archive::EncodeStoredText(bytes);
        } catch (const qx::base::Error&) {
            return 0; // bytes the stored form cannot hold: no file of the program looks like that
        }
        bytes.clear();
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((stored.size() >> (8 * i)) & 0xFF));
        bytes += stored;
    }
    const fs::path file = Scratch() / "zadanie.cti";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    TaskParameters read;
    try {
        read = readTaskParameters(file);
    } catch (const qx::base::Error&) {
        return 0;
    }
    const fs::path again = Scratch() / "ponownie.cti";
    try {
        writeTaskParameters(again, read);
    } catch (const qx::base::Error&) {
        return 0; // a text the file cannot hold is refused, not written changed
    }
    if (!Same(read, readTaskParameters(again)))
        std::abort();
    return 0;
}
