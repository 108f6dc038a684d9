/*
 * Turns a window's rectangle and show state into a line of five numbers and back, and stores that
 * line as a profile entry through two thin wrappers.
 */
#include "platform/ui/placement.h"

#include "platform/base/format.h"
#include "platform/base/profile.h"

#include <QtWidgets/QWidget>

#include <cstdio>

namespace qx::ui {

namespace {

constexpr int showNormal = 1;
constexpr int showMinimized = 2;
constexpr int showMaximized = 3;

} // namespace

std::string placementText(const QWidget* window)
{
    // A maximised window whose normal place is 10,20 at 800x600 gives "10,20,800,600,3". The
    // current geometry stands in while Qt has no valid normal rectangle.
    const QRect r = window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
    const int show = window->isMaximized() ? showMaximized : window->isMinimized() ? showMinimized : showNormal;
    return qx::base::format("%d,%d,%d,%d,%d", r.left(), r.top(), r.width(), r.height(), show);
}

bool applyPlacement(QWidget* window, std::string_view text, PlacementParts parts)
{
    int v[5] = {};
    if (std::sscanf(std::string(text).c_str(), "%d,%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3], &v[4]) != 5)
        return false;
    QRect geometry = window->geometry();
    // With size switched off, "10,20,800,600,1" moves a 300x200 window to 10,20 and leaves it
    // 300x200.
    if (parts.position) geometry.moveTo(v[0], v[1]);
    if (parts.size) geometry.setSize(QSize(v[2], v[3]));
    window->setGeometry(geometry);
    // Only the low two bits count; 0 and 1 leave the window's state as it was. The rectangle is
    // set before this, so that a maximised window has it to return to.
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
                         QWidget* window, PlacementParts parts)
{
    const std::string text = profile.readString(section, entry);
    return !text.empty() && applyPlacement(window, text, parts);
}

} // namespace qx::ui
