#pragma once
// The client panel: one client at a time, chosen by typing its name in the title, with its
// processes in the working period on the left, the links to the bulk operations on the right and
// its comments docked below. The panel keeps per user the last client, where the splitter stands
// and whether the comments show.

#include "controls/cells/sensesub.h"
#include "framework/plugin/service/splitview.h"
#include "framework/plugin/service/titlewnd.h"
#include "platform/ado/connection.h"
#include "plugins/clients/panel/panelpages.h"
#include "plugins/clients/processes/panelprocesses.h"

#include <QtWidgets/QMenu>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qx::entara {

enum PanelIds : UINT {
    kPanelTitleTemplate = 1023,
    kPanelCaption = 1150,
    kPanelClientField = 1218,
    kPanelAddressLine = 1229,
    kPanelContactLine = 1230,
    kPanelRunLink = 1320,
    kCommentsPaneId = 0xE902,
    ID_TOGGLE_COMMENTS = 0xFFFE,
};

// What the panel keeps per user: whether the comments show, the right pane's share of the width in
// thousandths, and the client shown.
struct PanelConfig {
    std::int32_t commentsShown = 1;
    std::int32_t share = 333;
    std::int32_t client = INT32_MIN;

    std::vector<std::uint8_t> save() const;
    // Missing values keep their defaults; a share outside 0..1000 is brought inside.
    static PanelConfig load(const std::vector<std::uint8_t>& bytes);
};

// Where the splitter stands for a share: the right pane takes `share` thousandths of the width
// `extent` (the pane area's right edge less the bar), never left of `left`.
int panelSplitPosition(int left, int extent, int share);
// The share a dragged splitter gives.
int panelShareFromPanes(int rightWidth, int splitPosition);

// The fields of the client header, in the order of its query; each a text or empty.
struct ClientHeader {
    std::string address, postCode, town, phone, email, contact, contactPhone;
};
// The address line ("Adres: …, telefon: …, e-mail: …") and the contact line ("Osoba kontaktowa: …").
std::array<std::string, 2> clientHeaderLines(const ClientHeader& header);
// The client's header as the user may see it: nullopt for no such client, or one outside the
// user restriction (kNoneId: none).
std::optional<ClientHeader> readClientHeader(const std::shared_ptr<ado::Connection>& connection, long client,
                                             long userRestriction);

class CKlienciTitleWnd : public flg::CFlgTitleWnd {
public:
    CKlienciTitleWnd(IFlgInstance* instance, QWidget* parent);

    long Client() const { return m_nClient; }
    // Takes the client as if chosen in the field; marks the title modified when it changed.
    void ChooseClient(long client);
    void LoadHeader();
    void ShowClient();
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnRefreshDlg() override;

    // The client as a 32-bit value.
    bool LoadClientCfg(IStream* stream);
    bool SaveClientCfg(IStream* stream);

protected:
    void SubclassControls() override;
    void AddFlexConstraints() override;
    bool onCmdMsg(ui::CommandMessage& message) override;

private:
    com::ComPtr<IFlgInstance> m_pInstance;
    std::shared_ptr<ado::Connection> m_pConnection;
    long m_nClient;
    long m_nUserRestriction;
    controls::CVelSenseSub m_clientField;
    std::unique_ptr<QMenu> m_pMenu;
};

class CKlienciSvcView : public flg::CFlgSplitView {
public:
    CKlienciSvcView(flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance);
    ~CKlienciSvcView() override;

    std::string GetTitle(long) override { return "Panel klienta"; }
    QWidget* GetTitleWnd() override;
    bool LoadViewConfig(IStream* stream, long version) override;
    bool SaveViewConfig(IStream* stream) override;
    HRESULT OnFrameEvent(REFGUID id, long kind, const com::Variant& data) override;
    void OpenDictionary(REFCLSID clsid, const com::Variant& number) override;
    // The caption's associated service, for the panel's client.
    HRESULT OpenAssociation(REFCLSID clsid, const com::Variant& params) override;
    // A panel opened for a client (its service's context) shows that client each time it is shown.
    HRESULT OnActivate() override;
    QWidget* CreateFirstPane() override;
    QWidget* CreateSecondPane() override;
    bool CreateBars() override;
    void RecalcPanes() override;
    void OnObjectEdit(UINT) override { OpenClient(true); }
    void OnObjectShow(UINT) override { OpenClient(false); }

    // The title's client changed: the pages show it.
    void OnFilterChanged();
    void OnToggleComments();
    long ClientId() const { return m_wndTitle.Client(); }

    CKlienciTitleWnd m_wndTitle;
    CKlientAtrybutyDlg m_wndProcesses;
    CKlientLinkiDlg m_wndLinks;
    CKlientKomentarzeDlg m_wndComments;
    PanelConfig m_config;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void OpenClient(bool edit);
    bool m_bTitleCreated = false;
};

} // namespace qx::entara
