// The complex tasks' plug-in: the classes it serves, created by the frame and the two backup
// programs through their CLSIDs.

#include "framework/plugin/service/svcapp.h"
#include "platform/com/plugin.h"
#include "plugins/complex/com/cocomplexbackup.h"
#include "plugins/complex/com/cocomplexupgrade.h"
#include "plugins/complex/com/cotaskmanager.h"

using namespace qx::complex;

QX_PLUGIN_CLASSES(qx::com::pluginClass<CoComplexBackup>("Entara.CoComplexBackup.1", "Entara.CoComplexBackup"),
                  qx::com::pluginClass<CCoComplexUpgrade>("Entara.CoComplexUpgrade.1", "Entara.CoComplexUpgrade"),
                  qx::com::pluginClass<CoComplexBackupTaskManager>("Entara.CoComplexBackupTaskManager.1",
                                                                    "Entara.CoComplexBackupTaskManager"))

QX_FLG_APPLICATION()
