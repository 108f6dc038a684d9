#include "fixture.h"

#include "platform/ado/recordset.h"
#include "platform/base/paths.h"

#include <unistd.h>

#include <atomic>

namespace qx::dbman::testing {

std::string scalar(ado::Connection& connection, const std::string& sql)
{
    return connection.execute(sql)->fields()[0].value().toText();
}

TempFolder::TempFolder()
{
    static std::atomic<int> counter{0};
    path_ = base::temporaryFolder() / ("qx-dbman-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace qx::dbman::testing
