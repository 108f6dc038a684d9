// The classes of the database management plug-in, and its application part.

#include "dbman/com/coclasses.h"
#include "framework/plugin/service/svcapp.h"
#include "platform/com/plugin.h"

QX_PLUGIN_CLASSES(qx::com::pluginClass<qx::dbman::CoQvDbCreator>("Korvid.CCoQvDbCreator.1", "Korvid.CCoQvDbCreator"),
                  qx::com::pluginClass<qx::dbman::CoQvDbValidator>("Korvid.CoQvDbValidator.1", "Korvid.CoQvDbValidator"),
                  qx::com::pluginClass<qx::dbman::CoQvDbTools>("Korvid.CoQvDbTools.1", "Korvid.CoQvDbTools"),
                  qx::com::pluginClass<qx::dbman::CoQvProgInfo>("Korvid.CoQvProgInfo.1", "Korvid.CoQvProgInfo"),
                  qx::com::pluginClass<qx::dbman::CoQvSrvManager>("Korvid.CoQvSrvManager.1", "Korvid.CoQvSrvManager"),
                  qx::com::pluginClass<qx::dbman::CoQvUsersManager>("Korvid.CoQvUsersManager.1",
                                                                    "Korvid.CoQvUsersManager"),
                  qx::com::pluginClass<qx::dbman::CoQvScrambler>("Korvid.CoQvScrambler.1", "Korvid.CoQvScrambler"))

// The module keeps no settings of its own; its application part hands it to the user tracer as it loads.
QX_FLG_APPLICATION()
