#pragma once
// Registers the templates of the summary parameter dialogs once.

namespace qx::controls {

void RegisterParamTemplates();

} // namespace qx::controls
