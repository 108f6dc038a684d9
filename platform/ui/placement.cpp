#include "platform/ui/placement.h"

#include "platform/base/format.h"
#include "platform/base/profile.h"

#include <QtWidgets/QWidget>

#include <charconv>
#include <vector>

namespace qx::ui {

namespace {

constexpr int showNormal = 1;
constexpr int showMinimized = 2;
constexpr int showMaximized = 3;

std::optional<std::vector<int>> parseInts(std::string_view text)
{
    std::vector<int> values;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    while (p < end) {
        int value = 0;
        const auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc())
            return std::nullopt;
        values.push_back(value);
        p = next;
        if (p < end && *p++ != ',')
            return std::nullopt;
    }
    return values;
}

} // namespace

std::string placementText(const QWidget* window)
{
    const QRect r = window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
    const int show = window->isMaximized() ? showMaximized : window->isMinimized() ? showMinimized : showNormal;
    return qx::base::format("%d,%d,%d,%d,%d", r.left(), r.top(), r.width(), r.height(), show);
}

bool applyPlacement(QWidget* window, std::string_view text)
{
    const auto values = parseInts(text);
    if (!values || values->size() != 5 || (*values)[2] <= 0 || (*values)[3] <= 0)
        return false;
    const auto& v = *values;
    window->setGeometry(v[0], v[1], v[2], v[3]);
    switch (v[4] & 3) {
    case showMaximized:
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
        break;
    case showMinimized:
        window->setWindowState(window->windowState() | Qt::WindowMinimized);
        break;
    }
    return true;
}

void saveWindowPlacement(qx::base::Profile& profile, std::string_view section, std::string_view entry,
                         const QWidget* window)
{
    profile.writeString(section, entry, placementText(window));
}

bool loadWindowPlacement(const qx::base::Profile& profile, std::string_view section, std::string_view entry,
                         QWidget* window)
{
    const std::string text = profile.readString(section, entry);
    return !text.empty() && applyPlacement(window, text);
}

} // namespace qx::ui
