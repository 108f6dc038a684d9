#pragma once
// The new-client wizard "Dodawanie nowego klienta": the user either picks a company database of the
// sibling programs that no client has yet, or has a sibling program create a new one; the wizard
// fills the new client record, which is saved at once or handed to the client dialog.

#include "framework/plugin/service/rowlist.h"
#include "plugins/clients/wizard/wizardbase.h"
#include "plugins/clients/wizard/wizarddata.h"

namespace qx::entara {

// Templates of the pages.
inline constexpr UINT kDlgWizStart = 1038;
inline constexpr UINT kDlgWizSerwer = 1039;
inline constexpr UINT kDlgWizBaza = 1040;
inline constexpr UINT kDlgWizDane = 1041;

class CPodmiotWizPage : public CQvPropertyPage {
public:
    CPodmiotWizPage(UINT templateId, CPodmiotWizData& data, const char* header);

protected:
    void OnInitPage() override;
    CPodmiotWizData& m_data;
    const char* m_header;
};

class CPodmiotWizPP_Start : public CPodmiotWizPage {
public:
    explicit CPodmiotWizPP_Start(CPodmiotWizData& data);
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;
};

class CPodmiotWizPP_Serwer : public CPodmiotWizPage {
public:
    explicit CPodmiotWizPP_Serwer(CPodmiotWizData& data);
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;
    UINT NextPage() override;

protected:
    void SetupFlexLayout() override;

private:
    void EnableLogin();
};

class CPodmiotWizPP_Dane : public CPodmiotWizPage {
public:
    explicit CPodmiotWizPP_Dane(CPodmiotWizData& data);
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;

protected:
    void SetupFlexLayout() override;
};

class CPodmiotWizPP_Baza : public CPodmiotWizPage {
public:
    explicit CPodmiotWizPP_Baza(CPodmiotWizData& data);
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;
    UINT PreviousPage() override { return kDlgWizSerwer; }

    flg::CFlgRowList m_list;

protected:
    void OnInitPage() override;
    void SetupFlexLayout() override;
};

class CPodmiotWizDlg : public CQvPropertySheet {
public:
    // Single mode, for the client record being added.
    CPodmiotWizDlg(CCoPodmiot* client, QWidget* parent);

    CPodmiotWizData m_data;
    CPodmiotWizPP_Start m_start;
    CPodmiotWizPP_Serwer m_serwer;
    CPodmiotWizPP_Dane m_dane;
    CPodmiotWizPP_Baza m_baza;
};

} // namespace qx::entara
