/*
 * Gives the plug-in's services their data. A table ties a class identity to its right, menu and
 * tool buttons; a service picks up its row when constructed and answers the frame's menu and
 * button calls from it, or passes them to the base service where the row has nothing. The log's
 * view is created here too.
 */
#include "plugins/reports/services/services.h"

#include "plugins/reports/log/logview.h"
#include "plugins/reports/log/raportdlg.h"

#include <stdexcept>

namespace qx::vantel {

namespace {

const flg::FLG_TOOL_BUTTON kLogButtons[] = {
    {ID_RAPORT_POKAZ, 11, ID_RAPORT_POKAZ, 0, "Pokaż (Enter)", 0},
    {ID_RAPORT_USUN, 13, ID_RAPORT_USUN, 0, "Usuń (Delete)", 0},
};

// The rights of the log and of the summaries' hub.
constexpr long kRightLog = 1090;
constexpr long kRightSummaries = 1080;

const ServiceTraits kTraits[] = {
    {kRaportySvc, kRightLog, kLogMenuService, kLogButtons},
    {kRozliczeniaKlientaSvc, 0, 0, {}},
    {kRozliczeniaOgolneSvc, 0, 0, {}},
    {kZestawieniaSvc, kRightSummaries, 0, {}},
};

} // namespace

const ServiceTraits& ServiceTraitsOf(const ClassIdentity& identity)
{
    // Matched by address, not by CLSID: the rows refer to the very objects used as template
    // arguments, so a copy of an identity would find no row and end in the throw.
    for (const ServiceTraits& traits : kTraits)
        if (&traits.identity == &identity)
            return traits;
    throw std::logic_error(std::string("Brak opisu usługi ") + identity.progId);
}

QMenu* CVantelService::GetServiceMenu()
{
    return m_traits.menu ? LoadLogMenu(m_traits.menu).release() : CComFlgService::GetServiceMenu();
}

QMenu* CVantelService::LoadMenu(UINT id) { return LoadLogMenu(id).release(); }

const flg::FLG_TOOL_BUTTON* CVantelService::GetToolButtons(int* count)
{
    if (m_traits.buttons.empty())
        return CComFlgService::GetToolButtons(count);
    *count = int(m_traits.buttons.size());
    return m_traits.buttons.data();
}

template <>
flg::CFlgServiceView* CCoRaportySvc::CreateViewObject()
{
    return new CRaportySvcView(this, Frame(), Instance());
}

} // namespace qx::vantel
