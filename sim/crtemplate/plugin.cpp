// The print-template stand-in as the plug-in the grid container creates it from.

#include "platform/com/plugin.h"
#include "sim/crtemplate/crtemplate.h"

QX_PLUGIN_CLASSES(qx::com::pluginClass<qx::sim::CCoCRTemplate>("QX.CRTemplate.1", "QX.CRTemplate"))
