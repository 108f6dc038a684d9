// The test plug-in: its classes, created by ProgID through its manifest.

#include "framework/plugin/service/svcapp.h"
#include "framework/plugin/tests/testplugin/testobjects.h"
#include "platform/com/plugin.h"

using qx::flg::testing::CTestZlecenie;
using qx::flg::testing::CTestZleceniaSvc;

QX_PLUGIN_CLASSES(qx::com::pluginClass<CTestZlecenie>("QxTest.Zlecenie.1", "QxTest.Zlecenie"),
                  qx::com::pluginClass<CTestZleceniaSvc>("QxTest.Zlecenia.1", "QxTest.Zlecenia"))

QX_FLG_APPLICATION()
