// The sibling programs' starter as the plug-in the bulk operations create it from.

#include "platform/com/plugin.h"
#include "sim/programs/programs.h"

QX_PLUGIN_CLASSES(qx::com::pluginClass<qx::sim::CStarterQX>("QX.StarterQX.1", "QX.StarterQX"))
