#pragma once
// The operation log object: what bulk operations write through IRaport (an operation, its rows per
// database, a status for all of them) and IRaport2 (an operation marked running until its run closes
// it), and the record object of one log entry that the log view shows and deletes.

#include "interfaces/office.h"
#include "framework/plugin/object/comflgobject.h"
#include "platform/ado/connection.h"
#include "platform/com/oledatetime.h"

#include <functional>
#include <memory>
#include <optional>

namespace qx::vantel {

// The running operations whose runs ended without closing them (the program was killed, the
// connection lost) get the interrupted mark in place of the running one.
void MarkInterruptedOperations(const std::shared_ptr<ado::Connection>& connection);

class CCoRaport : public flg::CComFlgObject, public IRaport, public IRaport2 {
public:
    static constexpr CLSID clsid = CLSID_CoRaport;

    CCoRaport();

    // IRaport
    HRESULT Init(IUnknown* instance) override;
    HRESULT NowaOperacja(const char* name, const char* period, long* id) override;
    HRESULT DodajSzczegol(long operation, long client, const char* status) override;
    HRESULT UstawStatusy(long operation, const char* status) override;
    HRESULT put_Connection(IDispatch* connection) override;
    HRESULT put_IdUzytkownik(long user) override;
    HRESULT put_Data(DATE date) override;

    // IRaport2
    HRESULT OtworzOperacje(const char* name, const char* period, long* id) override;
    HRESULT ZamknijOperacje(long operation) override;
    HRESULT PrzerwijOperacje(long operation) override;
    HRESULT PodajOperacje(long operation, LoggedOperation* entry) override;
    HRESULT PrzeniesOperacje(const LoggedOperation& entry) override;
    HRESULT OznaczPrzerwane() override;
    HRESULT DokonczOperacje(long operation) override;

    CLSID GetObjectClsid() const override { return clsid; }

    // The clock of operations not dated by put_Data; tests set their own.
    std::function<com::OleDateTime()> m_clock = [] { return com::OleDateTime::now(); };

protected:
    IUnknown* findInterface(REFIID iid) override;
    HRESULT OnNew(const com::Variant& params) override;
    int DoModal(QWidget* parent) override;
    // The view asked before it deleted.
    int ConfirmDelete(QWidget*) override;

private:
    HRESULT Execute(const char* sql, const std::vector<com::Variant>& inputs);
    // The running operation's mark, and `alsoMark` when given, replaced by `ending`, its lock let go.
    HRESULT EndRunning(long operation, const char* ending, const char* alsoMark);
    // Inserts the operation by `insert`, whose first value is its key, and tells open views of it.
    HRESULT Insert(const std::string& insert, const std::string& name, const char* period, long* id);
    void Announce(long kind, long id);

    std::shared_ptr<ado::Connection> m_pConnection;
    com::ComPtr<IFlgDataFactory> m_pFactory;
    long m_nUser = kNoLogUser;
    std::optional<com::OleDateTime> m_fixedDate;
};

} // namespace qx::vantel
