// The clients plug-in: the classes it serves, created by the frame through their ProgIDs and by
// every other caller through their CLSIDs.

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

using namespace qx::entara;

QX_PLUGIN_CLASSES(qx::com::pluginClass<CCoPodmiotySvc>(kPodmiotySvc.progId, "Tarvik.Podmioty"),
                  qx::com::pluginClass<CCoKlienciSvc>(kKlienciSvc.progId, "Tarvik.Klienci"),
                  qx::com::pluginClass<CCoAtrybutySvc>(kAtrybutySvc.progId, "Tarvik.Atrybuty"),
                  qx::com::pluginClass<CCoZadaniaSvc>(kZadaniaSvc.progId, "Tarvik.Zadania"),
                  qx::com::pluginClass<CCoZadaniaWzorceSvc>(kZadaniaWzorceSvc.progId, "Tarvik.WzorceZadan"),
                  qx::com::pluginClass<CCoPodmiot>(kPodmiot.progId, "Tarvik.CoPodmiot"),
                  qx::com::pluginClass<CCoAtrybutStan>(kAtrybutStan.progId, "Tarvik.CoAtrybutStan"),
                  qx::com::pluginClass<CCoZadanie>(kZadanie.progId, "Tarvik.CoZadanie"),
                  qx::com::pluginClass<CCoZadanieStan>(kZadanieStan.progId, "Tarvik.CoZadanieStan"),
                  qx::com::pluginClass<CCoKomentarz>(kKomentarz.progId, "Tarvik.CoKomentarz"),
                  qx::com::pluginClass<CCoPodmiotInstynkt>(kPodmiotInstynkt.progId, "Entara.CoPodmiotInstynkt"),
                  qx::com::pluginClass<CCoPodmiotLookup>(kPodmiotLookup.progId, "Entara.CoPodmiotLookup"),
                  qx::com::pluginClass<CCoBazaStatus>(kBazaStatus.progId, "Tarvik.CoBazaStatus"),
                  qx::com::pluginClass<CCoOperacjeQv>(kOperacjeQv.progId, "Tarvik.CoOperacje"),
                  qx::com::pluginClass<CCoBazySvc>(kBazySvc.progId, "Tarvik.Bazy"))

QX_FLG_APPLICATION()
