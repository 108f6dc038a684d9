#pragma once
// The state of the online services for the whole process: the handles of the running workers, the
// office database connection, and what the status-bar panes show (new messages, a newer program
// version, newer rates or parameters, the last contact). One object serves the process, kept in the
// application's object pool under its class and borrowed by every net session.

#include "interfaces/host.h"
#include "platform/ado/connection.h"
#include "platform/com/object.h"
#include "platform/com/variant.h"

#include <memory>
#include <string>

namespace qx::frame {

struct INetInfoState : IUnknown {
    static constexpr IID iid = qx::base::guid("{7AE1CF24-8836-4EC0-830D-48B90DCA4B74}");

    virtual HRESULT GetNewMessageCount(long* count) = 0;
    virtual HRESULT GetNoticeFlag(VARIANT_BOOL* flag) = 0;
    virtual HRESULT GetNoticeText(qx::com::Bstr* text) = 0;
    virtual HRESULT GetNewVersionFlag(VARIANT_BOOL* flag) = 0;
    virtual HRESULT GetNewVersionName(qx::com::Bstr* name) = 0;
    virtual HRESULT GetNewRatesFlag(VARIANT_BOOL* flag) = 0;
    virtual HRESULT GetRatesDate(DATE* date) = 0;
    virtual HRESULT GetNewParametersFlag(VARIANT_BOOL* flag) = 0;
    virtual HRESULT GetUpdateWorker(long* worker) = 0;
    virtual HRESULT SetUpdateWorker(long worker) = 0;
    virtual HRESULT GetFeedWorker(long* worker) = 0;
    virtual HRESULT SetFeedWorker(long worker) = 0;
    virtual HRESULT SetConnection(IDispatch* connection) = 0;
    virtual HRESULT GetLastConnection(qx::com::Variant* time) = 0;
    // Reads what the last contact stored in the office database. The version is the newest offered;
    // whether it is newer than the running program is the version pane's question.
    virtual HRESULT Refresh(IFlgInstance* host) = 0;
    virtual HRESULT BeforeUpdate(IFlgInstance* host) = 0;
    virtual HRESULT AfterUpdate(IFlgInstance* host) = 0;
    virtual HRESULT GetValidUser(VARIANT_BOOL* valid) = 0;
    virtual HRESULT SetValidUser(VARIANT_BOOL valid) = 0;
};

inline constexpr CLSID CLSID_NetInfoState = qx::base::guid("{6D507C68-13B9-44D5-B41F-072E3F265F88}");

class CNetInfoState : public qx::com::Implements<INetInfoState> {
public:
    static constexpr CLSID clsid = CLSID_NetInfoState;

    HRESULT GetNewMessageCount(long* count) override;
    HRESULT GetNoticeFlag(VARIANT_BOOL* flag) override;
    HRESULT GetNoticeText(qx::com::Bstr* text) override;
    HRESULT GetNewVersionFlag(VARIANT_BOOL* flag) override;
    HRESULT GetNewVersionName(qx::com::Bstr* name) override;
    HRESULT GetNewRatesFlag(VARIANT_BOOL* flag) override;
    HRESULT GetRatesDate(DATE* date) override;
    HRESULT GetNewParametersFlag(VARIANT_BOOL* flag) override;
    HRESULT GetUpdateWorker(long* worker) override;
    HRESULT SetUpdateWorker(long worker) override;
    HRESULT GetFeedWorker(long* worker) override;
    HRESULT SetFeedWorker(long worker) override;
    HRESULT SetConnection(IDispatch* connection) override;
    HRESULT GetLastConnection(qx::com::Variant* time) override;
    HRESULT Refresh(IFlgInstance* host) override;
    HRESULT BeforeUpdate(IFlgInstance*) override { return S_OK; }
    HRESULT AfterUpdate(IFlgInstance*) override { return S_OK; }
    HRESULT GetValidUser(VARIANT_BOOL* valid) override;
    HRESULT SetValidUser(VARIANT_BOOL valid) override;

private:
    std::shared_ptr<qx::ado::Connection> m_pConnection;
    long m_nUpdateWorker = 0;
    long m_nFeedWorker = 0;
    VARIANT_BOOL m_bValidUser = VARIANT_FALSE;
    long m_nNewMessages = 0;
    std::string m_strNewVersion;
    DATE m_dRatesDate = 0;
    qx::com::Variant m_varLastContact;
};

} // namespace qx::frame
