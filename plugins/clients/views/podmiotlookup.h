#pragma once
// The client picker "Lista klientów": the active clients the user may see, in the list
// "Klienci.Lookup" whose columns, widths and order each user keeps; the pick carries the client's
// key and full name.

#include "framework/plugin/service/lookup.h"
#include "framework/plugin/service/lookupdlg.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/interfaces.h"

namespace qx::entara {

inline constexpr UINT kDlgPodmiotLookup = 1083;

class CCoPodmiotLookup : public flg::CComFlgLookup {
public:
    static constexpr CLSID clsid = kPodmiotLookup.clsid;

    void AddResultFields(ado::Recordset& result) override;
    void FillResultRow(ado::Recordset& source) override;
    int RunDialog(QWidget* parent) override;

protected:
    // The picker is not refreshed from outside: the base's IFlgRefresh is not answered.
    IUnknown* findInterface(REFIID iid) override;
};

class CPodmiotLookupDlg : public flg::CFlgLookupDlg {
public:
    CPodmiotLookupDlg(CCoPodmiotLookup* lookup, QWidget* parent);

    int ListControlId() const override { return 1151; }
    controls::CListCnt* CreateList() override;

protected:
    void AddFlexConstraints() override;

private:
    std::int32_t m_nUser;
};

} // namespace qx::entara
