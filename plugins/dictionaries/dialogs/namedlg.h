#pragma once
// The dialog of a name dictionary's entry (a client group, a client feature, a process group): the
// name, saved through the record object, which checks it.

#include "framework/plugin/object/objectdlg.h"

namespace qx::dellora {

class CCoQvSlownikNazw;

class CNameDictionaryDlg : public qx::flg::CFlgObjectDlg {
public:
    CNameDictionaryDlg(CCoQvSlownikNazw* object, QWidget* parent);

protected:
    void OnLoadData(qx::controls::CFlgDataExchange& dx) override;
    void OnSaveData(qx::controls::CFlgDataExchange& dx) override;

private:
    CCoQvSlownikNazw* m_pRecord;
};

} // namespace qx::dellora
