#pragma once
// The dialog of a process with the list of its states, and the dialog of one state. Both work on
// the process object: the states change in its recordset and reach the database with the process.

#include "controls/grid/listcnt.h"
#include "framework/plugin/object/objectdlg.h"

#include <QtCore/QPointer>

namespace qx::dellora {

class CCoQvSlAtrybuty;

class CSlAtrybutDlg : public qx::flg::CFlgObjectDlg {
public:
    CSlAtrybutDlg(CCoQvSlAtrybuty* object, QWidget* parent);

    void AddState();
    void EditState();
    void DeleteState();
    void MoveState(bool down);
    // The states' list, made with the dialog's window and gone with it; null outside.
    qx::controls::CListCnt* States() const { return m_pStates.data(); }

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
    qx::controls::RecordsetPtr StatesCopy();
    CCoQvSlAtrybuty* m_pProcess;
    QPointer<qx::controls::CListCnt> m_pStates;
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
