#pragma once
// The processes of one client in the working period, as the client panel lists them: each process
// with its period in words and its state there (kNoneId when none is set); and the panel's page that
// shows them and changes a state in place.

#include "controls/dialogs/flgdialog.h"
#include "controls/grid/comboboxdatasrc.h"
#include "controls/grid/editcnt.h"
#include "interfaces/host.h"
#include "platform/ado/connection.h"
#include "platform/com/com_ptr.h"

#include <QtCore/QPointer>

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

class CKlientAtrybutyDlg;

// The states a row's drop-down offers: "0. (nieustalony)" and the states of the row's process, by
// position; one statement for all processes, narrowed to the row's process when the row asks.
class CStanyDataSet : public controls::CCBRecordsetDataSrc {
public:
    explicit CStanyDataSet(controls::CBaseGrid& grid) : m_grid(grid) {}

    bool GetSQL(std::uint32_t row, std::uint32_t column, std::string& sql) override;
    void Init(std::uint32_t row, std::uint32_t column) override;
    bool IsInitialized(std::uint32_t row, std::uint32_t column) override;
    void ApplyFilter(std::uint32_t row);

private:
    controls::CBaseGrid& m_grid;
};

// The processes' grid: only the state column takes input, through a drop-down of the process's states;
// a chosen state goes to the page, which stores it.
class CAtrEditGrid : public controls::CEditGrid {
public:
    explicit CAtrEditGrid(CKlientAtrybutyDlg& page);

    void RegisterUserControls() override;
    HRESULT CustomizeColumn(controls::ROWCOL column, controls::CellStyle& columnStyle, controls::CellStyle& headerStyle,
                            ado::Field* field) override;
    void OnModifyCell(controls::ROWCOL row, controls::ROWCOL column) override;

    CStanyDataSet m_states;

private:
    CKlientAtrybutyDlg& m_page;
};

// The left pane of the client panel: the client's processes in the host's working period; only the
// state column takes input, and a chosen state is stored at once.
class CKlientAtrybutyDlg : public controls::CFlgDialog {
public:
    CKlientAtrybutyDlg(IFlgInstance* instance, QWidget* parent);

    void SetClient(long client);
    // The rows again, then the grid's rows, states and current cell (ReloadRows, RefreshGrid).
    void Reload();
    // The rows again for the working period, the client kept.
    void ReloadRows();
    // The grid reads its rows and its states list again and puts its current cell back.
    void RefreshGrid();
    void OnRefreshDlg() override { Reload(); }

    // Stores the state chosen in row `row` (counted from 0); refused without the right (the host says
    // why). The change notice brings the stored state back into the rows.
    void ChooseState(int row, long stateId);

    long Client() const { return m_nClient; }
    int Year() const { return m_nYear; }
    int Month() const { return m_nMonth; }
    // The shown columns of each row, "|" between them, as the list shows them.
    std::string RowsText() const;

    QPointer<controls::CEditCnt> m_pList;
    QPointer<CAtrEditGrid> m_pGrid;

protected:
    void SubclassControls() override;
    bool onCmdMsg(ui::CommandMessage& message) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ReadWorkingPeriod();
    // The rows of m_rows as the list's recordset.
    std::shared_ptr<ado::Recordset> BuildRows() const;

    com::ComPtr<IFlgInstance> m_pInstance;
    std::shared_ptr<ado::Connection> m_pConnection;
    std::vector<ClientProcessRow> m_rows;
    long m_nClient;
    int m_nYear = 2006;
    int m_nMonth = 5;
};

} // namespace qx::entara
