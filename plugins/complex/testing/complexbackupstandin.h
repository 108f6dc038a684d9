#pragma once
// A complex backup object of tests and pictures: the set-up calls answer S_OK, the rest E_NOTIMPL,
// `Abort` stops the held call, and the events reach the connected sinks through `events`. A case
// overrides the calls it uses. Its operation-log switch records each call and how many sinks were
// connected at that moment.

#include "interfaces/office.h"
#include "platform/com/connection_point.h"
#include "platform/com/object.h"
#include "plugins/complex/testing/heldcall.h"

#include <vector>

namespace qx::complex::testing {

class ComplexBackupStandIn : public com::Implements<IComplexBackup, com::ConnectionPointContainer, IReportCreator> {
public:
    HRESULT Init(IUnknown*, BOOL) override { return S_OK; }
    HRESULT InitDirect(IDispatch*, long, const char*, const char*, const char*, BOOL, const char*,
                       const char*) override
    {
        return S_OK;
    }
    HRESULT Backup(IDispatch*, const char*, const char*, const char*, BOOL, BOOL, unsigned long,
                   const char*) override
    {
        return E_NOTIMPL;
    }
    HRESULT Restore(const char*, const char*, const char*, const char*) override { return E_NOTIMPL; }
    HRESULT BackupUI() override { return E_NOTIMPL; }
    HRESULT RestoreUI() override { return E_NOTIMPL; }
    HRESULT Abort() override
    {
        held.Stop();
        return S_OK;
    }
    HRESULT CheckPassword(const char*, const char*, BOOL*) override { return E_NOTIMPL; }
    HRESULT PutUserId(long) override { return S_OK; }
    HRESULT EnableReport(BOOL on) override
    {
        int connected = 0;
        events.fire([&](IComplexTaskEvents*) {
            ++connected;
            return S_OK;
        });
        reports.push_back({on != FALSE, connected});
        return S_OK;
    }

    HeldCall held;
    com::ConnectionPoint<IComplexTaskEvents> events{*this};
    struct ReportSwitch {
        bool on;
        int sinksConnected;
        bool operator==(const ReportSwitch&) const = default;
    };
    std::vector<ReportSwitch> reports;
    // False: the object answers no IReportCreator, as one without an operation log.
    bool answersReport = true;

protected:
    IUnknown* findInterface(REFIID iid) override
    {
        if (!answersReport && iid == IReportCreator::iid)
            return nullptr;
        return Implements::findInterface(iid);
    }
};

} // namespace qx::complex::testing
