// The clients plug-in: the classes it serves, the complex tasks' among them, in one table. The frame
// creates the services through their ProgIDs; every other caller, the two backup programs included,
// creates the classes through their CLSIDs.

#include "framework/plugin/service/svcapp.h"
#include "platform/com/plugin.h"
#include "plugins/clients/bulk/bazastatus.h"
#include "plugins/clients/bulk/operacje.h"
#include "plugins/clients/panel/comment.h"
#include "plugins/clients/processes/processstate.h"
#include "plugins/clients/records/podmiot.h"
#include "plugins/clients/services/services.h"
#include "plugins/clients/tasks/taskrecord.h"
#include "plugins/clients/views/podmiotinstynkt.h"
#include "plugins/clients/views/podmiotlookup.h"
#include "plugins/complex/com/cocomplexbackup.h"
#include "plugins/complex/com/cocomplexupgrade.h"
#include "plugins/complex/com/cotaskmanager.h"

using namespace qx::entara;
using qx::com::pluginClass;
using namespace qx::complex;

// Builds the plug-in's class table, one pluginClass entry for each COM class, and each entry ties
// an implementation class to a pair of ProgIDs. For the client classes the first ProgID comes from
// the class's own constant, such as kPodmiot.progId, so a change there reaches this table by
// itself. The three qx::complex classes spell out both texts here: the first ends in ".1" and the
// second is the same name without it. A class and its constant must stay paired, since the
// constants all have the same role and a swapped pair would register one class under another's
// ProgID.
QX_PLUGIN_CLASSES(pluginClass<CCoPodmiot>(kPodmiot.progId, "Tarvik.CoPodmiot"),
                  pluginClass<CCoAtrybutStan>(kAtrybutStan.progId, "Tarvik.CoAtrybutStan"),
                  pluginClass<CCoAtrybutySvc>(kAtrybutySvc.progId, "Tarvik.Atrybuty"),
                  pluginClass<CCoBazaStatus>(kBazaStatus.progId, "Tarvik.CoBazaStatus"),
                  pluginClass<CCoBazySvc>(kBazySvc.progId, "Tarvik.Bazy"),
                  pluginClass<CoComplexBackup>("Entara.CoComplexBackup.1", "Entara.CoComplexBackup"),
                  pluginClass<CoComplexBackupTaskManager>("Entara.CoComplexBackupTaskManager.1",
                                                          "Entara.CoComplexBackupTaskManager"),
                  pluginClass<CCoComplexUpgrade>("Entara.CoComplexUpgrade.1", "Entara.CoComplexUpgrade"),
                  pluginClass<CCoKlienciSvc>(kKlienciSvc.progId, "Tarvik.Klienci"),
                  pluginClass<CCoKomentarz>(kKomentarz.progId, "Tarvik.CoKomentarz"),
                  pluginClass<CCoOperacjeQv>(kOperacjeQv.progId, "Tarvik.CoOperacje"),
                  pluginClass<CCoPodmiotInstynkt>(kPodmiotInstynkt.progId, "Entara.CoPodmiotInstynkt"),
                  pluginClass<CCoPodmiotLookup>(kPodmiotLookup.progId, "Entara.CoPodmiotLookup"),
                  pluginClass<CCoPodmiotySvc>(kPodmiotySvc.progId, "Tarvik.Podmioty"),
                  pluginClass<CCoZadaniaSvc>(kZadaniaSvc.progId, "Tarvik.Zadania"),
                  pluginClass<CCoZadaniaWzorceSvc>(kZadaniaWzorceSvc.progId, "Tarvik.WzorceZadan"),
                  pluginClass<CCoZadanie>(kZadanie.progId, "Tarvik.CoZadanie"),
                  pluginClass<CCoZadanieStan>(kZadanieStan.progId, "Tarvik.CoZadanieStan"))

QX_FLG_APPLICATION()
