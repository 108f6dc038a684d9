#pragma once
// "Lista gmin/powiatów": every commune, from which the user picks one. The list keeps the user's
// arrangement under its own section.

#include "framework/plugin/service/lookupdlg.h"

namespace qx::dellora {

class CCoQvGminaLookup;

class CGminaLookupDlg : public qx::flg::CFlgLookupDlg {
public:
    CGminaLookupDlg(CCoQvGminaLookup* lookup, QWidget* parent);

    int ListControlId() const override;
    qx::controls::CListCnt* CreateList() override;

protected:
    void AddFlexConstraints() override;
};

} // namespace qx::dellora
