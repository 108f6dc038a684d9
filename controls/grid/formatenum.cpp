#include "controls/grid/formatenum.h"

#include <cstdlib>

namespace qx::controls {

namespace {

// Calls `entry(number, text)` for each line that holds a tab. A line is ended by its line feed: text
// after the last one is no entry (a choice column's list gets its final line feed when the column
// is taken into the configuration).
template <class Entry>
void forEachEntry(std::string_view list, Entry entry)
{
    for (std::size_t end = list.find('\n'); end != std::string_view::npos; end = list.find('\n')) {
        const std::string_view line = list.substr(0, end);
        list = list.substr(end + 1);
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            continue;
        const std::string number(line.substr(0, tab));
        if (!entry(std::strtol(number.c_str(), nullptr, 10), line.substr(tab + 1)))
            return;
    }
}

} // namespace

std::string FormatEnum(long value, std::string_view list)
{
    std::string text;
    forEachEntry(list, [&](long number, std::string_view entryText) {
        if (number != value)
            return true;
        text = entryText;
        return false;
    });
    return text;
}

std::string FormatMaskEnum(long value, std::string_view list)
{
    std::string text;
    if (value == 0)
        return text;
    forEachEntry(list, [&](long number, std::string_view entryText) {
        if (number & value) {
            if (!text.empty())
                text += ',';
            text += entryText;
        }
        return true;
    });
    return text;
}

} // namespace qx::controls
