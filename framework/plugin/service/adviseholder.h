#pragma once
// A sink advised on a source's connection point for as long as the holder lives. It needs nothing
// but the COM core, so that the plug-ins' headless engines carry it as their windows do.

#include "platform/com/com_ptr.h"
#include "platform/com/connection_point.h"

namespace qx::flg {

// Advises a sink on the source's connection point for `iid` and unadvises when destroyed; the
// source is kept until then.
class CAdviseHolder {
public:
    CAdviseHolder(IUnknown* source, IUnknown* sink, REFIID iid) : m_pSource(source), m_iid(iid)
    {
        m_bConnected = source && sink && SUCCEEDED(qx::com::advise(source, sink, iid, &m_dwCookie));
    }
    ~CAdviseHolder()
    {
        if (m_bConnected) qx::com::unadvise(m_pSource.get(), m_iid, m_dwCookie);
    }
    CAdviseHolder(const CAdviseHolder&) = delete;
    CAdviseHolder& operator=(const CAdviseHolder&) = delete;

    bool IsConnected() const { return m_bConnected; }

private:
    DWORD m_dwCookie = 0;
    qx::com::ComPtr<IUnknown> m_pSource;
    bool m_bConnected = false;
    IID m_iid;
};

} // namespace qx::flg
