#pragma once
// Helpers of the application framework's tests.

#include "platform/base/tempfile.h"

#include <fstream>
#include <string>
#include <string_view>

namespace qx::app::testing {

// A configuration file with the given content, removed at the end of the test.
inline qx::base::TempFile configurationFile(std::string_view content)
{
    qx::base::TempFile file(".xml");
    std::ofstream(file.path(), std::ios::binary) << content;
    return file;
}

// The start-up node of a configuration with the given children.
inline std::string startupConfiguration(std::string_view children)
{
    return "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<cfg><startup>" + std::string(children) +
           "</startup></cfg>\n";
}

} // namespace qx::app::testing
