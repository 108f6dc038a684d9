// Ostrel, the plug-in of the login components: the login manager and the backup manager.

#include "framework/plugin/service/svcapp.h"
#include "login/com/codbbackupman.h"
#include "login/com/cologinman2.h"
#include "platform/com/plugin.h"

QX_PLUGIN_CLASSES(qx::com::pluginClass<qx::login::CoLoginMan2>("Ostrel.LoginMan2.1", "Ostrel.LoginMan2"),
                  qx::com::pluginClass<qx::login::CoDbBackupMan>("Ostrel.CoDbBackupMan.1", "Ostrel.CoDbBackupMan"))

QX_FLG_APPLICATION()
