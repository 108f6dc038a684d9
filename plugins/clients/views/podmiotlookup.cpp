/*
 * Shows a modal list of active clients and copies the picked row's full name into the lookup's
 * result. RunDialog builds the dialog, whose constructor reads the user restriction and registers
 * the template; CreateList then configures the grid from the static tables at the top and applies
 * that restriction. The columns and the result are tied together by field name: FillResultRow
 * reads qkh_NazwaPelna, which the column set therefore has to deliver.
 */
#include "plugins/clients/views/podmiotlookup.h"

#include "controls/dialogs/dialogtemplates.h"
#include "controls/grid/listcnt.h"
#include "controls/views/flexlayout.h"
#include "plugins/clients/common/tables.h"
#include "plugins/clients/common/textcolumn.h"
#include "plugins/clients/common/userrestriction.h"

#include <array>

namespace qx::entara {

namespace {

// Both kLookupList and the "Klient" column in lookupColumns use this id, so the two stay in step
// when it changes.
constexpr std::int32_t kNameColumn = 2;

const controls::CVelListInfo kLookupList{0, 1, nullptr, 0, 1, 1, 1, 0, 1, kNameColumn, 1, 18, 18, 15,
                                         "Podmioty", controls::kDefaultColor, controls::kDefaultColor, nullptr,
                                         nullptr, 1, "", 1};

// Only active clients; the condition is PostgreSQL's truth of the column.
const controls::CVelTableInfo kLookupTable{0, 0, 0, "PD", "qkh__Kontrahent", "qkh_Id", "", "qkh_Aktywny", 0, 0};

// Each form column sorts by its form and then by the other.
controls::CVelColInfo formColumn(ClientStateColumn which, std::int32_t id, const char* ascending,
                                 const char* descending)
{
    // Starts from the shared state column and replaces its order, so clients with an equal first
    // form are still ordered by the second.
    controls::CVelColInfo column = clientStateColumn(which, id);
    column.bForceInSQL = 1;
    column.szOrderByAsc = ascending;
    column.szOrderByDesc = descending;
    return column;
}

const std::array<controls::CVelColInfo, 5>& lookupColumns()
{
    // Built once on the first call and kept for the program's life, so the pointer that CreateList
    // hands to the grid stays valid.
    static const std::array<controls::CVelColInfo, 5> columns = [] {
        controls::CVelColInfo key = textColumn(1, "qkh_Id", "qkh_Id", 0, false);
        key.bAllowShow = 0;
        controls::CVelColInfo name = textColumn(kNameColumn, "qkh_NazwaPelna", "Klient", 100, true);
        controls::CVelColInfo shortName = textColumn(3, "qkh_Nazwa", "Nazwa podmiotu", 60, true);
        // The names are forced into the SQL even when their columns are hidden, because
        // FillResultRow needs qkh_NazwaPelna in the row.
        name.bForceInSQL = shortName.bForceInSQL = 1;
        return std::array<controls::CVelColInfo, 5>{
            key, name, shortName,
            formColumn(ClientStateColumn::bookkeepingForm, 4, "qkh_FormaKsieg,qkh_FormaKdrPl",
                       "qkh_FormaKsieg DESC,qkh_FormaKdrPl DESC"),
            formColumn(ClientStateColumn::payrollForm, 5, "qkh_FormaKdrPl,qkh_FormaKsieg",
                       "qkh_FormaKdrPl DESC,qkh_FormaKsieg DESC")};
    }();
    return columns;
}

void registerTemplate()
{
    static const bool registered = [] {
        constexpr DWORD tab = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        // Control 1151 is the place of the list, as ListControlId says, and 1167 is the background
        // behind it. The buttons are 50 wide with gaps of 5: they start at 153, 208 and 263, and
        // the last ends at 313, 7 short of the dialog's width of 320.
        controls::RegisterDialogTemplate(
            controls::TemplateKey(kDlgPodmiotLookup),
            {"Lista klientów", {320, 200}, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME, 8,
             {{"Static", "", 1151, {7, 7, 306, 162}, WS_CHILD | WS_VISIBLE},
              {"Static", "", 1167, {0, 0, 320, 176}, WS_CHILD},
              {"Button", "OK", IDOK, {153, 179, 50, 14}, tab | BS_DEFPUSHBUTTON},
              {"Button", "Anuluj", IDCANCEL, {208, 179, 50, 14}, tab},
              {"Button", "Pomoc", 9, {263, 179, 50, 14}, tab}}});
        return true;
    }();
    (void)registered;
}

} // namespace

void CCoPodmiotLookup::AddResultFields(ado::Recordset& result)
{
    result.fields().append("qkh_NazwaPelna", ado::adVarWChar, 255);
}

void CCoPodmiotLookup::FillResultRow(ado::Recordset& source)
{
    // The full name goes into both fields, so "Nazwa" carries qkh_NazwaPelna and not the short
    // name from qkh_Nazwa.
    const com::Variant name = source.fields()["qkh_NazwaPelna"].value();
    Result()->fields()["qkh_NazwaPelna"].setValue(name);
    Result()->fields()["Nazwa"].setValue(name);
}

IUnknown* CCoPodmiotLookup::findInterface(REFIID iid)
{
    return iid == IFlgRefresh::iid ? nullptr : CComFlgLookup::findInterface(iid);
}

int CCoPodmiotLookup::RunDialog(QWidget* parent)
{
    CPodmiotLookupDlg dialog(this, parent);
    return dialog.DoModal();
}

CPodmiotLookupDlg::CPodmiotLookupDlg(CCoPodmiotLookup* lookup, QWidget* parent)
    : CFlgLookupDlg(lookup, kDlgPodmiotLookup, parent), m_nUser(GetUserRestriction(lookup->Instance()))
{
    // The base got only the template's number; the template itself has to be registered before
    // DoModal builds the window.
    registerTemplate();
    m_strHelpTopic = "Lista_klientow";
    m_arrWatched = {kPodmiot.clsid};
    SetFlxProfileSection("PodmiotLookupDlg");
    SetColorWindowBkgnd(1167);
}

void CPodmiotLookupDlg::AddFlexConstraints()
{
    // The list takes up the added size while the buttons only move: a dialog widened by 100 gives
    // a list 100 wider and buttons 100 further right.
    m_FlexPlugin->AddFlexConstraint(ListControlId(), controls::FLX_EXPANDRIGHT, controls::FLX_EXPANDDOWN);
    for (const int id : {int(IDOK), int(IDCANCEL), 9})
        m_FlexPlugin->AddFlexConstraint(id, controls::FLX_SHIFTRIGHT, controls::FLX_SHIFTDOWN);
}

controls::CListCnt* CPodmiotLookupDlg::CreateList()
{
    auto* list = new controls::CListCnt(this);
    const auto& columns = lookupColumns();
    list->SetConfig(&kLookupList, columns.data(), int(columns.size()), &kLookupTable, 1, m_pLookup->Instance(),
                    "Klienci.Lookup");
    list->SetTitle("Lista klientów");
    // A user who may not see every client picks among his own and nobody's.
    if (const std::string own = GetUserClientsWhere(m_nUser); !own.empty())
        list->SetUserWhere(own.c_str());
    // A failed Init is fatal only when it left no grid; a list that has its grid is still
    // returned. Without one the list is deleted here, and the caller gets null.
    if (FAILED(list->Init(item(ListControlId()))) && !list->Grid()) {
        delete list;
        return nullptr;
    }
    return list;
}

} // namespace qx::entara
