#pragma once
// The operation-log summary of a complex task (a backup, restore or conversion of many databases):
// one operation per run, one row per database, the failed status when the whole run fails. The task
// object derives from it and lists IReportCreator in its interface map; nothing is written until
// the task's starter switched the summary on. The operation is written when the run begins, marked
// running until EndOperation, and each row as its database is done, so that a run that is killed
// leaves what it did in the log. The log is a diary, never a cause of failure: every failure to write
// it is swallowed and the task goes on without it.

#include "interfaces/office.h"
#include "platform/com/com_ptr.h"

#include <string>

namespace qx::flg {

class CReportCreator : public IReportCreator {
public:
    HRESULT EnableReport(BOOL on) override;

    // Opens a new operation in the host's log (its main connection and user).
    void BeginOperation(IUnknown* instance, const std::string& name);
    // The same on a connection of the caller's, the host telling open log views of it.
    void BeginOperation(IUnknown* instance, IDispatch* connection, const std::string& name);
    // The same for a task that runs without a host.
    void BeginOperation(IDispatch* connection, long userId, const std::string& name);
    // The failure when the row was to be written and could not be, else S_OK.
    HRESULT AddDetail(long client, const std::string& status);
    // Marks the run failed once; later rows and failures of the run are not written.
    void SetFailed();
    // The run is over: its operation loses the running mark.
    void EndOperation();

    // The open operation's key; -1 when none is open.
    long OperationId() const { return m_nOperation; }

protected:
    CReportCreator() = default;
    ~CReportCreator() = default;

private:
    template <class Bind>
    void Begin(const std::string& name, Bind bind);
    bool Writing() const { return m_bEnabled && m_pLog && m_nOperation >= 1 && !m_bFailed; }

    qx::com::ComPtr<IRaport> m_pLog;
    long m_nOperation = -1;
    bool m_bEnabled = false;
    bool m_bFailed = false;
};

} // namespace qx::flg
