/*
 * Answers the frame's questions about a service from one table of traits. The constructor of
 * CEntaraServiceOf finds its row through ServiceTraitsOf, and CEntaraService keeps a reference to
 * that row and reads the menu, dictionaries and buttons from it. Adding a service therefore takes
 * a row in kTraits as well as the class.
 */
#include "plugins/clients/services/services.h"

#include "plugins/clients/services/menus.h"
#include "platform/ui/menu.h"

#include <QtWidgets/QMenu>

#include <stdexcept>

namespace qx::entara {

namespace {

using flg::FLG_PARAM_ENTRY;
using flg::FLG_TOOL_BUTTON;

com::Variant dictionary(long number) { return com::Variant(std::int32_t(number)); }

const FLG_PARAM_ENTRY kPodmiotyDictionaries[] = {
    {"Grupy klientów", CLSID_CoAdministracja, dictionary(kDictionaryClientGroups), false},
    {"Cechy klientów", CLSID_CoAdministracja, dictionary(kDictionaryClientFeatures), false},
};
const FLG_PARAM_ENTRY kProcessDictionaries[] = {
    {"Procesy", CLSID_CoAdministracja, dictionary(kDictionaryProcesses), false},
};

// The first and third numbers are the command of the matching menu line, so button and line must
// change together.
const FLG_TOOL_BUTTON kPodmiotyButtons[] = {
    {ID_PODMIOT_DODAJ, 9, ID_PODMIOT_DODAJ, 0, "Dodaj (Insert)", 0},
    {ID_PODMIOT_POPRAW, 10, ID_PODMIOT_POPRAW, 0, "Popraw (Enter)", 0},
    {ID_PODMIOT_POKAZ, 11, ID_PODMIOT_POKAZ, 0, "Pokaż (F3)", 0},
};
// kKlienciMenu has no lines for these two commands.
const FLG_TOOL_BUTTON kKlienciButtons[] = {
    {ID_PODMIOT_POPRAW, 10, ID_PODMIOT_POPRAW, 0, "Popraw klienta (Enter)", 0},
    {ID_PODMIOT_POKAZ, 11, ID_PODMIOT_POKAZ, 0, "Pokaż klienta (F3)", 0},
};
const FLG_TOOL_BUTTON kAtrybutyButtons[] = {
    {ID_PODMIOT_POPRAW, 10, ID_PODMIOT_POPRAW, 0, "Popraw (Enter)", 0},
    {ID_PODMIOT_POKAZ, 11, ID_PODMIOT_POKAZ, 0, "Pokaż (F3)", 0},
};
const FLG_TOOL_BUTTON kBazyButtons[] = {
    {ID_KONWERSJA, 10013, ID_KONWERSJA, 0, "Konwersja (Ctrl+W)", 0},
    {ID_ARCHIWIZACJA_ZBIORCZA, 10015, ID_ARCHIWIZACJA_ZBIORCZA, 0, "Archiwizacja zbiorcza (Ctrl+B)", 0},
    {ID_ARCHIWIZACJA_PODMIOTU, 10014, ID_ARCHIWIZACJA_PODMIOTU, 0, "Archiwizacja podmiotu (Ctrl+R)", 0},
    {ID_DEARCHIWIZACJA_ZBIORCZA, 10017, ID_DEARCHIWIZACJA_ZBIORCZA, 0, "Dearchiwizacja zbiorcza", 0},
    {ID_DEARCHIWIZACJA_PODMIOTU, 10016, ID_DEARCHIWIZACJA_PODMIOTU, 0, "Dearchiwizacja podmiotu", 0},
};

// Rows are found by identity, so their order is free. The position after the dictionaries counts
// the menu's depth 0 lines from 0: 1 is "&Operacje" in kPodmiotyMenu, 0 is the same pop-up in
// kKlienciMenu.
const ServiceTraits kTraits[] = {
    {kPodmiotySvc, kMenuPodmioty, kPodmiotyDictionaries, 1, kPodmiotyButtons, true},
    {kKlienciSvc, kMenuKlienci, kProcessDictionaries, 0, kKlienciButtons, true},
    {kAtrybutySvc, kMenuAtrybuty, kProcessDictionaries, 1, kAtrybutyButtons, true},
    {kBazySvc, kMenuBazy, {}, 0, kBazyButtons, false},
    {kZadaniaSvc, 0, {}, 0, {}, true},
    {kZadaniaWzorceSvc, 0, {}, 0, {}, true},
};

} // namespace

const ServiceTraits& ServiceTraitsOf(const ClassIdentity& identity)
{
    // Compares addresses, not class ids: a copy of an identity would not match its row.
    for (const ServiceTraits& traits : kTraits)
        if (&traits.identity == &identity)
            return traits;
    throw std::logic_error(std::string("Brak opisu usługi ") + identity.name);
}

QMenu* CEntaraService::GetServiceMenu()
{
    // The raw pointer passes ownership to the caller.
    return m_traits.menu ? LoadEntaraMenu(m_traits.menu).release() : nullptr;
}

QMenu* CEntaraService::LoadMenu(UINT id) { return LoadEntaraMenu(id).release(); }

const flg::FLG_PARAM_ENTRY* CEntaraService::GetParamEntries(int* count, int* position)
{
    *count = static_cast<int>(m_traits.dictionaries.size());
    *position = m_traits.dictionaryPosition;
    return m_traits.dictionaries.empty() ? nullptr : m_traits.dictionaries.data();
}

const flg::FLG_TOOL_BUTTON* CEntaraService::GetToolButtons(int* count)
{
    *count = static_cast<int>(m_traits.buttons.size());
    return m_traits.buttons.empty() ? nullptr : m_traits.buttons.data();
}

void CEntaraService::BuildMenu(QMenu* menu)
{
    CComFlgService::BuildMenu(menu);
    if (!menu || m_traits.dictionaries.empty())
        return;
    // The base class must have run first: the last item of the pop-up at this position is taken to
    // be the dictionary pop-up it added. When the position holds no pop-up, or an empty one,
    // nothing is renamed.
    QAction* host = ui::menuItemAt(menu, m_traits.dictionaryPosition);
    QMenu* popup = host ? host->menu() : nullptr;
    const int count = popup ? ui::menuItemCount(popup) : 0;
    if (count > 0)
        ui::menuItemAt(popup, count - 1)->setText(QString::fromUtf8("&Administracja"));
}

IUnknown* CEntaraService::findInterface(REFIID iid)
{
    // Only the databases service has this flag off; it denies the interface before the base class
    // is asked.
    if (iid == ISupportErrorInfo::iid && !m_traits.answersErrorInfo)
        return nullptr;
    return CComFlgService::findInterface(iid);
}

} // namespace qx::entara
