/*
 * Lays out the two title strips as dialog templates and gives each title window the number of its
 * own. Both constructors go through the same one-time registration, so whichever window is built
 * first registers both strips. The base class receives just the template number before that, so
 * the template has to be looked up after the constructor has run.
 */
#include "plugins/clients/tasks/tasktitles.h"

#include "controls/dialogs/dataexchange.h"
#include "controls/dialogs/dialogtemplates.h"
#include "framework/plugin/service/serviceview.h"
#include "plugins/clients/services/menus.h"

#include <array>
#include <utility>

namespace qx::entara {

namespace {

using Link = std::pair<UINT, const char*>;

// A strip of the caption and four links of one width.
void registerStrip(UINT templateId, const char* caption, const std::array<Link, 4>& links)
{
    constexpr DWORD link = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    ui::DialogTemplate strip{"", {300, 22}, WS_CHILD, 8, {}};
    strip.items.push_back({"vel_hyperlink", caption, int(kTaskTitleCaption), {4, 3, 100, 14}, link});
    int x = 110;
    // The links are 34 wide at a step of 40, leaving gaps of 6: they start at 110, 150, 190 and
    // 230, and the last ends at 264 of the strip's 300.
    for (const auto& [id, text] : links) {
        strip.items.push_back({"vel_hyperlink", text, int(id), {x, 6, 34, 9}, link});
        x += 40;
    }
    controls::RegisterDialogTemplate(controls::TemplateKey(templateId), std::move(strip));
}

void registerTaskTitleTemplates()
{
    static const bool registered = [] {
        registerStrip(kTasksTitleTemplate, "Zadania",
                      {{{ID_ZADANIE_DODAJ, "Dodaj"},
                        {ID_ZADANIE_POKAZ, "Pokaż"},
                        {ID_ZADANIE_POPRAW, "Popraw"},
                        {flg::ID_OBJECT_PRINT, "Drukuj"}}});
        registerStrip(kTemplatesTitleTemplate, "Wzorce zadań",
                      {{{flg::ID_OBJECT_ADD, "Dodaj"},
                        {flg::ID_OBJECT_SHOW, "Pokaż"},
                        {flg::ID_OBJECT_EDIT, "Popraw"},
                        {flg::ID_OBJECT_PRINT, "Drukuj"}}});
        return true;
    }();
    (void)registered;
}

} // namespace

CZadaniaTitleWnd::CZadaniaTitleWnd() : CFlgTitleWnd(kTasksTitleTemplate, nullptr)
{
    registerTaskTitleTemplates();
    m_nCaptionId = kTaskTitleCaption;
    // Drukuj is not in this list: it carries the framework's ID_OBJECT_PRINT, as the other strip
    // carries framework commands throughout and makes no such call.
    AddCommandLinks({ID_ZADANIE_DODAJ, ID_ZADANIE_POKAZ, ID_ZADANIE_POPRAW});
}

CZadaniaWzorceTitleWnd::CZadaniaWzorceTitleWnd() : CFlgTitleWnd(kTemplatesTitleTemplate, nullptr)
{
    registerTaskTitleTemplates();
    m_nCaptionId = kTaskTitleCaption;
}

} // namespace qx::entara
