#pragma once
// "Lista gmin/powiatów": every commune, from which the user picks one.

#include "framework/plugin/service/lookupdlg.h"

namespace qx::dellora {

class CCoQvGminaLookup;

class CGminaLookupDlg : public qx::flg::CFlgLookupDlg {
public:
    CGminaLookupDlg(CCoQvGminaLookup* lookup, QWidget* parent);

    int ListControlId() const override;
    std::vector<qx::flg::CFlgLookupDlg::Column> ListColumns() override;
    std::shared_ptr<qx::ado::Recordset> ListRows() override;

private:
    CCoQvGminaLookup* m_pCommunes;
};

} // namespace qx::dellora
