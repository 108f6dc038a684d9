#pragma once
// Resources that programs and plug-ins compile in and the library's controls look up by id or
// name: string tables and tool-bar layouts. Bitmaps are Qt resources; a tool-bar layout names
// its image strip by resource path.

#include "controls/core/export.h"
#include "platform/ui/message.h"

#include <QtCore/QSize>
#include <QtCore/QString>

#include <optional>
#include <string>
#include <vector>

namespace qx::controls {

// A string resource of the id; a later registration of the same id replaces the earlier one.
QV_EXPORT void RegisterStringResource(UINT id, std::string text);
QV_EXPORT std::optional<std::string> LoadStringResource(UINT id);

// The buttons of a tool bar and its image strip: one image of `buttonSize` per command, in order;
// command 0 is a separator and takes no image.
struct ToolBarResource {
    QString bitmap;
    QSize buttonSize{16, 15};
    std::vector<UINT> commands;
};

QV_EXPORT void RegisterToolBarResource(const std::string& name, ToolBarResource resource);
QV_EXPORT std::optional<ToolBarResource> FindToolBarResource(const std::string& name);
// A numeric resource id stands for the name "#<id>".
QV_EXPORT std::string ResourceName(UINT id);

} // namespace qx::controls
