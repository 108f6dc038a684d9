// The administration stand-in as the plug-in the client services create it from.

#include "platform/com/plugin.h"
#include "sim/admin/admin.h"

QX_PLUGIN_CLASSES(qx::com::pluginClass<qx::sim::CAdminQX>("QXA.AdminQX.1", "QXA.AdminQX"))
