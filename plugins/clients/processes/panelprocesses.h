#pragma once
// The processes of one client in the working period, as the client panel lists them: each process
// with its period in words and its state there (kNoneId when none is set); and the panel's page that
// shows them and changes a state in place.

#include "controls/dialogs/flgdialog.h"
#include "framework/interfaces/host.h"
#include "platform/ado/connection.h"
#include "platform/com/com_ptr.h"

#include <QtCore/QPointer>
#include <QtWidgets/QTableWidget>

#include <memory>
#include <string>
#include <vector>

namespace qx::entara {

struct ClientProcessRow {
    long processId;
    std::string name;
    std::string period;
    long stateId;
};

// "2006 Maj" for a monthly process, "2006" for a yearly one, "2006 II kw." for a quarterly one.
std::string processPeriodText(int kind, int year, int month);

std::vector<ClientProcessRow> readClientProcesses(const std::shared_ptr<ado::Connection>& connection, long clientId,
                                                  int year, int month);

struct ProcessStateChoice {
    long stateId;
    std::string text; // "2. zaksięgowane"
};
// The choices of a process's state: "0. (nieustalony)" (kNoneId, which removes the state) first, then
// the process's states by position.
std::vector<ProcessStateChoice> processStateChoices(const std::shared_ptr<ado::Connection>& connection,
                                                    long processId);

enum PanelProcessesIds : UINT { kPanelProcessesTemplate = 1045, kPanelProcessesCaption = 1150, kPanelProcessesList = 1151 };

// The left pane of the client panel: the client's processes in the host's working period; only the
// state column takes input, and a chosen state is stored at once. The list is a table whose state
// cells are drop-down lists.
class CKlientAtrybutyDlg : public controls::CFlgDialog {
public:
    CKlientAtrybutyDlg(IFlgInstance* instance, QWidget* parent);

    void SetClient(long client);
    // The rows again for the working period, the client kept.
    void ReloadRows();
    void OnRefreshDlg() override { ReloadRows(); }

    // Stores the state chosen in row `row`; refused without the right (the host says why).
    void ChooseState(int row, long stateId);

    long Client() const { return m_nClient; }
    int Year() const { return m_nYear; }
    int Month() const { return m_nMonth; }
    QTableWidget* List() const { return m_pList; }

protected:
    void SubclassControls() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ReadWorkingPeriod();
    void Fill();

    com::ComPtr<IFlgInstance> m_pInstance;
    std::shared_ptr<ado::Connection> m_pConnection;
    QPointer<QTableWidget> m_pList;
    std::vector<ClientProcessRow> m_rows;
    long m_nClient;
    int m_nYear = 2006;
    int m_nMonth = 5;
};

} // namespace qx::entara
