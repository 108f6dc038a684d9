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
// What of a placement text is applied; the show state always is.
struct PlacementParts {
    bool position = true;
    bool size = true;
};

// Applies a placement text that begins with five integers separated by commas (what follows them is
// not read); false (and the window untouched) when it does not.
bool applyPlacement(QWidget* window, std::string_view text, PlacementParts parts = {});

void saveWindowPlacement(qx::base::Profile& profile, std::string_view section, std::string_view entry,
                         const QWidget* window);
// False when the profile has no valid entry; the window then stays where it is.
bool loadWindowPlacement(const qx::base::Profile& profile, std::string_view section, std::string_view entry,
                         QWidget* window, PlacementParts parts = {});

} // namespace qx::ui
