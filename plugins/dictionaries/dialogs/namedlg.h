#pragma once
// The dialogs of a name dictionary's entry (a client group, a client feature, a process group): the
// name, saved through the record object, which checks it.

#include "framework/plugin/object/objectdlg.h"

namespace qx::dellora {

class CCoQvSlownikNazw;

class CNameDictionaryDlg : public qx::flg::CFlgObjectDlg {
protected:
    CNameDictionaryDlg(CCoQvSlownikNazw* object, long dialog, const char* helpTopic, QWidget* parent);

    void OnLoadData(qx::controls::CFlgDataExchange& dx) override;
    void OnSaveData(qx::controls::CFlgDataExchange& dx) override;

private:
    CCoQvSlownikNazw* m_pRecord;
};

class CSlGrupaKhDlg final : public CNameDictionaryDlg {
public:
    CSlGrupaKhDlg(CCoQvSlownikNazw* object, QWidget* parent);
};

class CSlCechaKhDlg final : public CNameDictionaryDlg {
public:
    CSlCechaKhDlg(CCoQvSlownikNazw* object, QWidget* parent);
};

class CSlGrupaAtrDlg final : public CNameDictionaryDlg {
public:
    CSlGrupaAtrDlg(CCoQvSlownikNazw* object, QWidget* parent);
};

} // namespace qx::dellora
