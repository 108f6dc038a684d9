#pragma once
// The dialog of a process with the list of its states, and the dialog of one state. Both work on
// the process object: the states change in its recordset and reach the database with the process.

#include "framework/plugin/object/objectdlg.h"
#include "framework/plugin/service/rowlist.h"

namespace qx::dellora {

class CCoQvSlAtrybuty;

class CSlAtrybutDlg : public qx::flg::CFlgObjectDlg {
public:
    CSlAtrybutDlg(CCoQvSlAtrybuty* object, QWidget* parent);

    void AddState();
    void EditState();
    void DeleteState();
    void MoveState(bool down);
    qx::flg::CFlgRowList& States() { return m_states; }

protected:
    bool onInitDialog() override;
    void SubclassControls() override;
    void OnLoadData(qx::controls::CFlgDataExchange& dx) override;
    void OnSaveData(qx::controls::CFlgDataExchange& dx) override;
    void OnRefreshDlg() override;
    void onDestroy() override;

private:
    // Shows the states again with the state of the key current.
    void ShowStates(long key);
    bool CurrentKey(long& key);
    CCoQvSlAtrybuty* m_pProcess;
    qx::flg::CFlgRowList m_states;
};

class CSlAtrybutStanDlg : public qx::controls::CFlgDialog {
public:
    CSlAtrybutStanDlg(CCoQvSlAtrybuty* process, QWidget* parent);

protected:
    void SubclassControls() override;
    void OnLoadData(qx::controls::CFlgDataExchange& dx) override;
    void OnSaveData(qx::controls::CFlgDataExchange& dx) override;

private:
    void FillActions(long type);
    CCoQvSlAtrybuty* m_pProcess;
    long m_nKey = 0;
};

} // namespace qx::dellora
