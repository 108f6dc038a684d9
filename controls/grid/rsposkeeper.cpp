#include "controls/grid/rsposkeeper.h"

#include "platform/com/com_error.h"
#include "platform/com/error_info.h"

#include <QtCore/QtGlobal>

namespace qx::controls {

namespace {

// A call on no recordset fails as a null smart pointer's does: E_POINTER, with the system's text.
ado::Recordset& require(const RecordsetPtr& rs)
{
    if (!rs)
        throw com::ComError(E_POINTER);
    return *rs;
}

// A filter group constant keeps no text.
std::string filterText(const com::Variant& filter)
{
    return filter.vt() == VT_BSTR ? std::string(filter.get<VT_BSTR>().str()) : std::string();
}

} // namespace

CVelRsPosKeeper::CVelRsPosKeeper(RecordsetPtr rs, int filter) : m_rs(std::move(rs)), m_bFilter(filter)
{
    Store();
}

CVelRsPosKeeper::~CVelRsPosKeeper()
{
    if (m_bNoRestore)
        return;
    // A destructor may not throw: the cause goes to the log and stays the thread's error information.
    if (const HRESULT hr = com::guarded([&] { Restore(); }); FAILED(hr)) {
        const com::ComPtr<IErrorInfo> info = com::takeErrorInfo();
        qWarning("Nie można przywrócić miejsca w zestawie rekordów: %s", com::ComError(hr, info).description().c_str());
        com::setErrorInfo(info.get());
    }
}

void CVelRsPosKeeper::Store()
{
    ado::Recordset& rs = require(m_rs);
    if (rs.bof())
        m_vPos = com::Variant(kBeforeFirst);
    else if (rs.eof())
        m_vPos = com::Variant(kAfterLast);
    else
        m_vPos = rs.bookmark();
    if (m_bFilter)
        m_bstrFilter = filterText(rs.filter());
}

void CVelRsPosKeeper::Restore()
{
    ado::Recordset& rs = require(m_rs);
    if (m_bFilter && rs.filter().toText() != m_bstrFilter)
        rs.setFilter(com::Variant(m_bstrFilter));
    if (m_vPos.vt() == VT_I4 && m_vPos.get<VT_I4>() == kBeforeFirst) {
        if (rs.recordCount() > 0) {
            rs.moveFirst();
            rs.movePrevious();
        }
    } else if (m_vPos.vt() == VT_I4 && m_vPos.get<VT_I4>() == kAfterLast) {
        if (rs.recordCount() > 0) {
            rs.moveLast();
            rs.moveNext();
        }
    } else {
        rs.setBookmark(m_vPos);
    }
}

} // namespace qx::controls
