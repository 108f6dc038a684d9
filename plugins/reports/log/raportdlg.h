#pragma once
// One entry of the operation log: its name, period, date and user above the list of its rows, one
// per database, with the client's name ("Baza Tarvika" for the office's own database). Shows only.

#include "controls/grid/listcnt.h"
#include "framework/plugin/object/objectdlg.h"

#include <QtCore/QPointer>

namespace qx::vantel {

enum RaportDlgIds : UINT {
    kRaportDialog = 7043,
    kRaportBand = 7102,
    kRaportOperation = 7103,
    kRaportPeriod = 7104,
    kRaportDate = 7105,
    kRaportUser = 7106,
    kRaportRowsLabel = 7107,
    kRaportRows = 7108,
};

// The command of "Pokaż", the list's default action.
inline constexpr UINT ID_RAPORT_POKAZ = 13376;
inline constexpr UINT ID_RAPORT_USUN = 13344;

class CRaportDlg : public flg::CFlgObjectDlg {
public:
    CRaportDlg(flg::CComFlgObject* record, QWidget* parent);

    void AddFlexConstraints() override;
    void SubclassControls() override;
    void OnLoadData(controls::CFlgDataExchange& dx) override;

    // Made with the dialog's controls, which the dialog deletes when it closes.
    QPointer<controls::CListCnt> m_pRows;

private:
    com::ComPtr<IFlgInstance> m_pInstance;
};

} // namespace qx::vantel
