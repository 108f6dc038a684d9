// The reports plug-in: the operation log object, the log service and the settlement summaries with
// their hub, created by the frame through their ProgIDs and by every other caller through CLSIDs.

#include "framework/plugin/service/svcapp.h"
#include "platform/com/plugin.h"
#include "plugins/reports/common/classes.h"
#include "plugins/reports/log/raport.h"
#include "plugins/reports/services/services.h"

using namespace qx::vantel;

QX_PLUGIN_CLASSES(qx::com::pluginClass<CCoRaport>(kRaport.progId, kRaport.versionIndependentProgId),
                  qx::com::pluginClass<CCoRaportySvc>(kRaportySvc.progId, kRaportySvc.versionIndependentProgId),
                  qx::com::pluginClass<CCoZestRozliczeniaKlientaSvc>(kRozliczeniaKlientaSvc.progId,
                                                                    kRozliczeniaKlientaSvc.versionIndependentProgId),
                  qx::com::pluginClass<CCoZestRozliczeniaOgolneSvc>(kRozliczeniaOgolneSvc.progId,
                                                                   kRozliczeniaOgolneSvc.versionIndependentProgId),
                  qx::com::pluginClass<CCoZestawieniaSvc>(kZestawieniaSvc.progId,
                                                         kZestawieniaSvc.versionIndependentProgId))

QX_FLG_APPLICATION()
