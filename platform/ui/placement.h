#pragma once
// Window placement kept in the profile store as one string value "left,top,width,height,show":
// the normal (not maximised) rectangle and the show state (1 normal, 2 minimised, 3 maximised).

#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace qx::base {
class Profile;
}

namespace qx::ui {

std::string placementText(const QWidget* window);
// Applies a placement text; false (and the window untouched) when the text is malformed.
bool applyPlacement(QWidget* window, std::string_view text);

void saveWindowPlacement(qx::base::Profile& profile, std::string_view section, std::string_view entry,
                         const QWidget* window);
// False when the profile has no valid entry; the window then stays where it is.
bool loadWindowPlacement(const qx::base::Profile& profile, std::string_view section, std::string_view entry,
                         QWidget* window);

} // namespace qx::ui
