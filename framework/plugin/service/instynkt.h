#pragma once
// The base of type-ahead search objects: a concrete class supplies the statement for the typed text
// and the row limit; the rows come back in a recordset that stays readable without the connection.

#include "interfaces/services.h"
#include "platform/ado/recordset.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"

#include <memory>
#include <string>
#include <vector>

namespace qx::flg {

// A statement with its bound values: the typed text never enters the SQL text.
struct FlgQuery {
    std::string sql;
    std::vector<qx::com::Variant> inputs;
};

// The LIKE pattern of a type-ahead: the typed text followed by the wildcard %. The text stays a
// pattern as typed (its % and _ are wildcards); the statement says ESCAPE '' so that a backslash is
// a plain character, and binds the pattern as a value.
std::string likePrefixPattern(std::string_view text);

class CComFlgInstynkt : public qx::com::ObjectRoot, public IFlgInstynkt, public ISupportErrorInfo {
public:
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;
    HRESULT GetRecordset(IDispatch** recordset) override;
    HRESULT Init(IUnknown* host, const qx::com::Variant& parameters) override;
    HRESULT Find(const char* text, long maxRows) override;

    // The statement for the text, with at most maxRows rows.
    virtual FlgQuery BuildQuery(const std::string& text, long maxRows) = 0;

protected:
    // A concrete class answers its own interface first, then calls this.
    IUnknown* findInterface(REFIID iid) override;

    std::shared_ptr<qx::ado::Connection> m_pConnection;
    std::shared_ptr<qx::ado::Recordset> m_pRecordset;
    qx::com::Variant m_varParameters;
    qx::com::ComPtr<IUnknown> m_pHost;
};

} // namespace qx::flg
