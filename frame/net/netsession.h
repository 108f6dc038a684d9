#pragma once
// One use of the online services from the main thread: borrows the process's state object from the
// application's object pool (creating and pooling it on first use), hands it the office database
// connection, and runs the frame's statements on the two one-row tables `net_Info` (what the last
// contact learnt) and `net_Parametr` (the contact settings). Every operation answers an HRESULT;
// COM errors stop at its boundary.

#include "frame/net/netinfostate.h"
#include "interfaces/host.h"
#include "platform/com/com_ptr.h"
#include "platform/com/variant.h"

#include <memory>
#include <string>

namespace qx::frame {

class CRtNetSession {
public:
    explicit CRtNetSession(IFlgInstance* host);
    ~CRtNetSession();
    CRtNetSession(const CRtNetSession&) = delete;
    CRtNetSession& operator=(const CRtNetSession&) = delete;

    // The contact settings: automatic contact on, and the least time between two contacts (s).
    HRESULT ReadNetParameters(BOOL* autoUpdate, long* interval);
    // The time of the last contact; no date (NULL, or empty when it cannot be read) when there was none.
    qx::com::Variant ReadLastContact();
    // After a feed check that found nothing new: no feed worker runs, the office counts as
    // recognised, and the contact's time and whether the service knew the office are stored.
    HRESULT RecordNetContact(BOOL known);
    // After each login: the services' address for the control library, the connection for the
    // state, a forgotten update worker, a fresh state and the update actions. `address` is the
    // endpoint the application allows.
    void StartOnlineServices(const std::string& address);
    HRESULT RefreshNetState();
    // Whether the services recognise the office, as the feed said.
    HRESULT SetValidUserTrue();
    HRESULT SetValidUserFalse();
    HRESULT ClearFeedWorker();
    // The update-actions component, when it is installed.
    HRESULT RunNetActions();

    INetInfoState* State() const { return m_pState.get(); }
    // The state object; raises E_POINTER without one.
    INetInfoState& RequireState() const;
    IFlgInstance* Host() const { return m_pHost.get(); }

private:
    void HandOverConnection();

    qx::com::ComPtr<IFlgInstance> m_pHost;
    qx::com::ComPtr<INetInfoState> m_pState;
};

// The update-actions component: what the program does with what an update run found.
struct INetActions : IUnknown {
    static constexpr IID iid = qx::base::guid("{82AA7485-3426-4C28-B022-125D02ACA682}");
    virtual HRESULT Init(IFlgInstance* host) = 0;
    // Slots the system does not call.
    virtual HRESULT Reserved2() = 0;
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT Reserved4() = 0;
    virtual HRESULT Run() = 0;
    // What the notice pane's click shows.
    virtual HRESULT ShowNotice(IFlgInstance* host) = 0;
};

inline constexpr CLSID CLSID_NetActions = qx::base::guid("{3289EADF-AF5D-41EB-90C9-3264AB927E5B}");

} // namespace qx::frame
