/*
 * Supplies the commune picker with its grid and its resizing rules. The list, table and column
 * descriptions are kept in static storage because SetConfig takes their addresses. CreateList
 * joins them with the instance of the lookup object and sets the grid in the place of the
 * template's list control. ListControlId names that same control.
 */
#include "plugins/dictionaries/dialogs/gminalookupdlg.h"

#include "controls/grid/listcnt.h"
#include "controls/views/flexlayout.h"
#include "plugins/dictionaries/common/classes.h"
#include "plugins/dictionaries/dialogs/listcolumns.h"
#include "plugins/dictionaries/dialogs/templates.h"
#include "plugins/dictionaries/records/gmina.h"

#include <array>
#include <string>

namespace qx::dellora {

namespace {

using qx::controls::CVelColInfo;

// The identifier of the Kod GUS column, used for the column itself and as the sort column of the
// list, so the two cannot drift apart.
constexpr std::int32_t kCodeColumn = 2;

const qx::controls::CVelListInfo kCommunesList = ListInfo("Lista gmin/powiatów", kCodeColumn);

const qx::controls::CVelTableInfo kCommunesTable{0, 0, 0, "GminaLookup", "qsl_Gmina", "qgm_Id", "", "", 0, 0};

const std::array<CVelColInfo, 5>& communesColumns()
{
    // Every column is read even when the user hides it: the pick's description is made of them all.
    static const std::string typeExpression = "(" + CommuneTypeSql() + ") AS Typ";
    // Built once, on the first call. The type expression above is static too, because the column
    // is given its c_str() pointer, which has to stay valid as long as the array.
    static const std::array<CVelColInfo, 5> columns = [] {
        CVelColInfo type = ListColumn(5, typeExpression.c_str(), "Typ", 50, true);
        // The field is an SQL expression ending in "AS Typ", and the alias has to repeat that
        // name.
        type.bExpression = 1;
        type.szAlias = "Typ";
        return std::array<CVelColInfo, 5>{ListColumn(1, "qgm_Id", "id (1)", 0, false),
                                          ListColumn(kCodeColumn, "qgm_KodGUS", "Kod GUS", 20, true),
                                          ListColumn(3, "qgm_Nazwa", "Gmina", 80, true),
                                          ListColumn(4, "qgm_Powiat", "Powiat", 80, true), type};
    }();
    return columns;
}

} // namespace

CGminaLookupDlg::CGminaLookupDlg(CCoQvGminaLookup* lookup, QWidget* parent)
    : CFlgLookupDlg(lookup, DelloraTemplate(kDlgGminaLookup), parent)
{
    SetFlxProfileSection("CQvGminaLookupDlg");
    SetColorWindowBkgnd(30060);
}

int CGminaLookupDlg::ListControlId() const { return kIdLista; }

void CGminaLookupDlg::AddFlexConstraints()
{
    m_FlexPlugin->AddFlexConstraint(kIdLista, qx::controls::FLX_EXPANDRIGHT, qx::controls::FLX_EXPANDDOWN);
    for (const int id : {static_cast<int>(IDOK), static_cast<int>(IDCANCEL), static_cast<int>(kIdPomoc)})
        m_FlexPlugin->AddFlexConstraint(id, qx::controls::FLX_SHIFTRIGHT, qx::controls::FLX_SHIFTDOWN);
}

qx::controls::CListCnt* CGminaLookupDlg::CreateList()
{
    auto* list = new qx::controls::CListCnt(this);
    const auto& columns = communesColumns();
    list->SetConfig(&kCommunesList, columns.data(), int(columns.size()), &kCommunesTable, 1, m_pLookup->Instance(),
                    "Lista_gmin");
    list->SetTitle("Lista gmin/powiatów");
    // A failed Init is tolerated as long as the grid exists. Only a container without a grid is
    // deleted, and the caller then gets null.
    if (FAILED(list->Init(item(ListControlId()))) && !list->Grid()) {
        delete list;
        return nullptr;
    }
    return list;
}

} // namespace qx::dellora
