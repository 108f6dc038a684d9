// Dellora, the dictionaries plug-in: the office's dictionaries with their hub and service, the
// program users, the company data and the archive-on-exit question.

#include "framework/plugin/service/svcapp.h"
#include "platform/com/plugin.h"
#include "plugins/dictionaries/dialogs/administracja.h"
#include "plugins/dictionaries/records/atrybuty.h"
#include "plugins/dictionaries/records/backuponexit.h"
#include "plugins/dictionaries/records/danepodmiotu.h"
#include "plugins/dictionaries/records/gmina.h"
#include "plugins/dictionaries/records/personel.h"
#include "plugins/dictionaries/records/slowniki.h"
#include "plugins/dictionaries/service/administracjasvc.h"

using namespace qx::dellora;
using qx::com::pluginClass;

// Each entry ties a class to two COM names: one carrying the version suffix .1 and the same name
// without it, which stays put when the version changes. The names can't be worked out from the
// class names: CCoQvSlAtrybuty is Tarvik.SlAtrybuty, while CCoQvSlGmina is Dellora.CoQvSlGmina,
// with another prefix and the Co kept. COM clients that create objects by name look up the exact
// string, so renaming a class here must leave its strings alone. A new entry needs both names,
// alike up to the suffix, and the header that declares its class among the includes above.
QX_PLUGIN_CLASSES(pluginClass<CCoAdministracjaSvc>("Tarvik.Administracja.1", "Tarvik.Administracja"),
                  pluginClass<CCoAdministracja>("Tarvik.CoAdministracja.1", "Tarvik.CoAdministracja"),
                  pluginClass<CCoQvSlGrupyKh>("Tarvik.SlGrupyKh.1", "Tarvik.SlGrupyKh"),
                  pluginClass<CCoQvSlCechyKh>("Tarvik.SlCechyKh.1", "Tarvik.SlCechyKh"),
                  pluginClass<CCoQvSlGrupyAtr>("Tarvik.SlGrupyAtr.1", "Tarvik.SlGrupyAtr"),
                  pluginClass<CCoQvSlAtrybuty>("Tarvik.SlAtrybuty.1", "Tarvik.SlAtrybuty"),
                  pluginClass<CCoQvSlPersonel>("Tarvik.SlPersonel.1", "Tarvik.SlPersonel"),
                  pluginClass<CCoQvDanePodmiotu>("Dellora.CoQvDanePodmiotu.1", "Dellora.CoQvDanePodmiotu"),
                  pluginClass<CCoQvSlGmina>("Dellora.CoQvSlGmina.1", "Dellora.CoQvSlGmina"),
                  pluginClass<CCoQvGminaLookup>("Dellora.CoQvGminaLookup.1", "Dellora.CoQvGminaLookup"),
                  pluginClass<CCoQvGminaInstynkt>("Dellora.CoQvGminaInstynkt.1", "Dellora.CoQvGminaInstynkt"),
                  pluginClass<CCoBackupOnExit>("Dellora.CoBackupOnExit.1", "Dellora.CoBackupOnExit"),
                  pluginClass<CCoParametryQXSvc>("Tarvik.ParametryQX.1", "Tarvik.ParametryQX"),
                  pluginClass<CCoSlownikiQXSvc>("Tarvik.SlownikiQX.1", "Tarvik.SlownikiQX"))

QX_FLG_APPLICATION()
