#include "plugins/dictionaries/dialogs/gminalookupdlg.h"

#include "plugins/dictionaries/common/classes.h"
#include "plugins/dictionaries/dialogs/templates.h"
#include "plugins/dictionaries/records/gmina.h"

namespace qx::dellora {

CGminaLookupDlg::CGminaLookupDlg(CCoQvGminaLookup* lookup, QWidget* parent)
    : CFlgLookupDlg(lookup, DelloraTemplate(kDlgGminaLookup), parent), m_pCommunes(lookup)
{
    SetFlxProfileSection("CQvGminaLookupDlg");
    SetColorWindowBkgnd(30060);
}

int CGminaLookupDlg::ListControlId() const { return kIdLista; }

std::vector<qx::flg::CFlgLookupDlg::Column> CGminaLookupDlg::ListColumns()
{
    return {{"qgm_KodGUS", "Kod GUS"}, {"qgm_Nazwa", "Gmina"}, {"qgm_Powiat", "Powiat"}, {"Typ", "Typ"}};
}

std::shared_ptr<qx::ado::Recordset> CGminaLookupDlg::ListRows() { return m_pCommunes->Communes(); }

} // namespace qx::dellora
