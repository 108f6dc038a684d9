#pragma once
// The new-client wizard. Single mode, "Dodawanie nowego klienta": the user either picks a company
// database of the sibling programs that no client has yet, or has a sibling program create a new
// one; the wizard fills the new client record, which is saved at once or handed to the client
// dialog. Bulk mode, "Zbiorcze dodawanie klientów": every ticked database of one server becomes a
// client of its own.

#include "controls/grid/choicecnt.h"
#include "plugins/clients/wizard/wizardbase.h"
#include "plugins/clients/wizard/wizarddata.h"

#include <QtCore/QPointer>

namespace qx::entara {

// Templates of the pages.
inline constexpr UINT kDlgWizStart = 1038;
inline constexpr UINT kDlgWizSerwer = 1039;
inline constexpr UINT kDlgWizBaza = 1040;
inline constexpr UINT kDlgWizDane = 1041;

class CPodmiotWizPage : public CQvPropertyPage {
public:
    // The bulk mode's header and title, where the page has them (null: the single mode's).
    CPodmiotWizPage(UINT templateId, CPodmiotWizData& data, const char* header, const char* bulkHeader = nullptr,
                    const char* bulkTitle = nullptr);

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

    // The list of the mode: the choice list ticks many databases (bulk), the plain list picks one.
    controls::CListCnt* List() const;
    QPointer<controls::CChoiceCnt> m_pChoice;
    QPointer<controls::CListCnt> m_pList;

protected:
    void OnInitPage() override;
    void SetupFlexLayout() override;

private:
    void SaveTicked(controls::CFlgDataExchange& dx);
    void SaveCurrent(controls::CFlgDataExchange& dx);
};

class CPodmiotWizDlg : public CQvPropertySheet {
public:
    // Single mode, for the client record being added.
    CPodmiotWizDlg(CCoPodmiot* client, QWidget* parent);
    // Bulk mode, for the host of the client list: only the server and the databases.
    CPodmiotWizDlg(IFlgInstance* instance, QWidget* parent);

    CPodmiotWizData m_data;
    CPodmiotWizPP_Start m_start;
    CPodmiotWizPP_Serwer m_serwer;
    CPodmiotWizPP_Dane m_dane;
    CPodmiotWizPP_Baza m_baza;
};

} // namespace qx::entara
