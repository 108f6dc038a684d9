#pragma once
// The task's two-page dialog: the task itself (content, performer, type, deadline, validity), and
// the clients it concerns with the process state that doing it sets.

#include "controls/grid/choicecnt.h"
#include "framework/plugin/object/objpropertydlg.h"

#include <QtCore/QPointer>

namespace qx::entara {

class CCoZadanie;

class CZadaniePP1 : public flg::CFlgObjectPropertyPage {
public:
    explicit CZadaniePP1(CCoZadanie* task);

    void SubclassControls() override;
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;

    long m_nType;
    bool m_bStartSet = false;
    bool m_bEndSet = false;
    // The moment a monthly deadline takes its year from.
    std::function<com::OleDateTime()> m_now = [] { return com::OleDateTime::now(); };

private:
    void UpdateControls();
    void OnTypeChanged();
};

class CZadaniePP2 : public flg::CFlgObjectPropertyPage {
public:
    explicit CZadaniePP2(CCoZadanie* task);

    void SubclassControls() override;
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;

    long m_nType = 0;
    long m_nProcess;
    // The active clients, the task's own ticked; a linked client no longer listed keeps its tick.
    QPointer<controls::CChoiceCnt> m_pClients;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadProcessSection(controls::CFlgDataExchange& dx);
    void FillStates(controls::CFlgDataExchange& dx);
    void FillProcessTimes(controls::CFlgDataExchange& dx);
    void EnableProcessSection();
    void TickLinkedClients();
    void SaveClients();
    CCoZadanie& Task() const;
    std::shared_ptr<ado::Connection> Connection();
};

class CZadanieDlg : public flg::CFlgObjectPropertyDlg {
public:
    CZadanieDlg(CCoZadanie* task, QWidget* parent);

    void SubclassControls() override;
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;

    CZadaniePP1 m_page1;
    CZadaniePP2 m_page2;
};

} // namespace qx::entara
