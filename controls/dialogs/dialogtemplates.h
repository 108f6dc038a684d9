#pragma once
// Dialog templates by key: the library and the plug-ins register the templates of their dialogs
// once (a name such as "IDD_PARAMS", or "#<id>" for a numbered one), and dialogs are built from
// them by key. Every control of a template names a window class; a class that no module
// registered makes the template unusable.

#include "controls/core/export.h"
#include "platform/ui/dialog.h"

#include <optional>
#include <string>

namespace qx::controls {

// Adds the template under the key; a key registered before keeps its template (false).
QV_EXPORT bool RegisterDialogTemplate(const std::string& key, qx::ui::DialogTemplate dialogTemplate);
QV_EXPORT std::optional<qx::ui::DialogTemplate> FindDialogTemplate(const std::string& key);
// Why the template cannot be built (a control of an unknown window class), in Polish; empty
// when it can.
QV_EXPORT std::string DialogTemplateProblem(const qx::ui::DialogTemplate& dialogTemplate);

} // namespace qx::controls
