#pragma once
// The client list, the home service of the office: the clients in a configurable grid, filtered by
// status, sibling program, group and feature, always within what the user may see, with the
// commands on one client (add, edit, delete, show, open its company data or start a sibling program
// for it through the bulk operations' engine, its time points, its data from its company database,
// mark it active or inactive) and on all of them (add many at once, update every client's data).

#include "framework/plugin/service/filterdlg.h"
#include "framework/plugin/service/gridview.h"
#include "framework/plugin/service/titlewnd.h"

#include <cstdint>
#include <string>

namespace qx::entara {

// Templates and controls of the list's bands.
inline constexpr UINT kDlgPodmiotyTitle = 1020;
inline constexpr UINT kDlgPodmiotyFilter = 1021;
inline constexpr UINT kCtlFilterProgram = 1155;
inline constexpr UINT kCtlFilterStatus = 1156;
inline constexpr UINT kCtlFilterGroup = 1157;
inline constexpr UINT kCtlFilterFeature = 1158;

inline constexpr const char* kPodmiotySection = "Tarvik.Klienci";

// The four choices of the filter (kAnyId: no condition; kNoneId for group and feature: none set)
// and the user restriction (kNoneId: the user sees every client).
struct PodmiotyFilter {
    std::int32_t status;
    std::int32_t program;
    std::int32_t group;
    std::int32_t feature;
    std::int32_t user;

    std::string Where() const;
};

class CPodmiotyFilterDlg : public flg::CFlgFilterDlg {
public:
    // Views that add choices to the band give their own template holding these four links.
    explicit CPodmiotyFilterDlg(IFlgInstance* instance, UINT templateId = kDlgPodmiotyFilter);

    std::string GetWhere() override;
    // Refills the group or feature choices after a change of their dictionary (GUID_NULL: both).
    void OnDictionaryChanged(REFGUID clsid);
    // The links show the choices of m_filter.
    void SelectChoices();
    // The four choices as little-endian 32-bit values; a stream that ends early leaves the rest.
    bool LoadFilterCfg(IStream* stream);
    bool SaveFilterCfg(IStream* stream);

    PodmiotyFilter m_filter;

protected:
    bool onInitDialog() override;
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;

private:
    void FillGroups(controls::CFlgDataExchange& dx);
    void FillFeatures(controls::CFlgDataExchange& dx);

    com::ComPtr<IFlgInstance> m_pInstance;
};

class CPodmiotyTitleWnd : public flg::CFlgTitleWnd {
public:
    CPodmiotyTitleWnd();

protected:
    bool onInitDialog() override;

private:
    std::unique_ptr<QMenu> m_menu;
};

class CPodmiotySvcView : public flg::CFlgGridView {
public:
    CPodmiotySvcView(flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance);

    std::string GetTitle(long) override { return "Klienci"; }
    QWidget* GetTitleWnd() override;
    QWidget* GetFilterWnd() override;
    std::string GetUserWhere() override { return m_filterDlg.GetWhere(); }
    HRESULT OnFrameEvent(REFGUID id, long kind, const com::Variant& data) override;
    bool LoadViewConfig(IStream* stream, long version) override;
    bool SaveViewConfig(IStream* stream) override;
    void OpenDictionary(REFCLSID clsid, const com::Variant& number) override;
    // The caption's associated service, for the current client.
    HRESULT OpenAssociation(REFCLSID clsid, const com::Variant& params) override;
    // "Dodaj zbiorczo" runs the new-client wizard in its bulk mode; the rest is the base's.
    HRESULT AddItem(UINT command, com::Variant* newKey) override;

    // Marks the current client active or inactive.
    void SetClientActive(bool active);
    // The current client's company data in its sibling program; its record follows them after OK.
    void OpenCompanyData();
    // Starts the sibling program of the flag for the current client.
    void StartProgram(long programFlag);
    // A new time point into the current client's company database and the office.
    void SetTimePoint();
    // The current client's record from its company database, once the time points agree.
    void UpdateClient();

    CPodmiotyFilterDlg m_filterDlg;
    CPodmiotyTitleWnd m_titleWnd;

private:
    void UpdateAllClients();
    // The current row's client; kNoneId without one.
    long CurrentClient();
    bool CheckRight(long right);
};

} // namespace qx::entara
