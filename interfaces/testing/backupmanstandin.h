#pragma once
// A backup manager for tests and pictures: it takes the settings, backs nothing up and offers its
// events to sinks, so that a stand-in overrides only the calls its case is about.

#include "interfaces/backup.h"
#include "platform/com/connection_point.h"
#include "platform/com/object.h"

namespace qx::interfaces::testing {

class BackupManStandIn : public com::Implements<IDbBackupMan, com::ConnectionPointContainer> {
public:
    HRESULT PutWorkingFolder(const char*) override { return S_OK; }
    HRESULT PutMaxSectorsPerVolume(unsigned long) override { return S_OK; }
    HRESULT PutOverwrite(long) override { return S_OK; }
    HRESULT Backup(const char*, const char*, const char*, const char*, const char*, long, const char*,
                   const char*) override
    {
        return E_NOTIMPL;
    }
    HRESULT BackupUI(IUnknown*, const char*, const char*, const char*, long, const char*, const char*) override
    {
        return E_NOTIMPL;
    }
    // Refusing writes none of the out-parameters, so a caller must look at the result before it
    // reads them; an override that returns success has to fill them itself.
    HRESULT BackupParamsUI(IUnknown*, com::Bstr*, com::Bstr*, ArchNameType*, com::Bstr*, long*, long*, unsigned int*,
                           long*, PasswordType*, com::Bstr*) override
    {
        return E_NOTIMPL;
    }
    HRESULT Restore(const char*, const char*, const char*, const char*, const char*, long) override { return E_NOTIMPL; }
    HRESULT RestoreUI(IUnknown*, const char*, const char*, const char*, long, const char*, const char*) override
    {
        return E_NOTIMPL;
    }
    HRESULT Compress(long) override { return E_NOTIMPL; }
    HRESULT Decompress(const char*, const char*) override { return E_NOTIMPL; }
    // S_FALSE is a success code: a caller that tests with FAILED carries on, as if there had been
    // nothing to abort.
    HRESULT Abort(long) override { return S_FALSE; }
    HRESULT GenerateTmpDir(const char*, com::Bstr*) override { return E_NOTIMPL; }
    HRESULT UpdateBackupInfo(const char*, const char*, const char*, const char*, long, const char*) override
    {
        return E_NOTIMPL;
    }

protected:
    com::ConnectionPoint<IDbBackupManEvents> m_events{*this};
};

} // namespace qx::interfaces::testing
