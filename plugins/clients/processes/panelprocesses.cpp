#include "plugins/clients/processes/panelprocesses.h"

#include "controls/core/calendarutils.h"
#include "controls/core/hooksupp.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/dialogs/listcontrol.h"
#include "framework/interfaces/data.h"
#include "framework/interfaces/office.h"
#include "framework/plugin/service/flgutil.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"
#include "platform/ui/window.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/wholenumber.h"
#include "plugins/clients/processes/processstate.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableWidget>

#include <algorithm>
#include <array>

namespace qx::entara {

using com::Variant;

std::string processPeriodText(int kind, int year, int month)
{
    static constexpr std::array<const char*, 4> quarters{"I kw.", "II kw.", "III kw.", "IV kw."};
    const std::string yearText = std::to_string(year);
    switch (kind) {
    case ppMonthly: {
        const char* name = controls::CCalendarUtils::GetPolishMonthName(month - 1);
        return name ? yearText + " " + name : yearText;
    }
    case ppYearly: return yearText;
    case ppQuarterly: return yearText + " " + quarters[std::size_t((QuarterFirstMonth(month) - 1) / 3)];
    default: return {};
    }
}

std::vector<ClientProcessRow> readClientProcesses(const std::shared_ptr<ado::Connection>& connection, long clientId,
                                                  int year, int month)
{
    auto rows = ado::Recordset::create();
    rows->setCursorLocation(ado::adUseClient);
    rows->open(*flg::boundCommand(connection,
                                  "SELECT qat_Id, qat_Nazwa, qat_Okres, qas_IdStan FROM qkh_Atrybut "
                                  "INNER JOIN qsl_Atrybut ON qat_Id = qak_IdAtrybut "
                                  "LEFT JOIN qkh_AtrybutStan ON qas_IdKontrahent = qak_IdKontrahent "
                                  "AND qas_IdAtrybut = qak_IdAtrybut AND qas_Rok = ? "
                                  "AND qas_Miesiac = (CASE qat_Okres WHEN 0 THEN ? WHEN 2 THEN ? ELSE 1 END) "
                                  "WHERE qak_IdKontrahent = ? ORDER BY qat_Nazwa",
                                  {Variant(std::int32_t(year)), Variant(std::int32_t(month)),
                                   Variant(std::int32_t(QuarterFirstMonth(month))), Variant(std::int32_t(clientId))}),
               ado::adOpenStatic, ado::adLockReadOnly);
    std::vector<ClientProcessRow> processes;
    for (; !rows->eof(); rows->moveNext()) {
        auto& f = rows->fields();
        const int kind = int(wholeNumber(f["qat_Okres"].value()).value_or(-1));
        processes.push_back({wholeNumber(f["qat_Id"].value()).value_or(kNoneId), f["qat_Nazwa"].value().toText(),
                             processPeriodText(kind, year, month),
                             wholeNumber(f["qas_IdStan"].value()).value_or(kNoneId)});
    }
    return processes;
}

std::vector<ProcessStateChoice> processStateChoices(const std::shared_ptr<ado::Connection>& connection,
                                                    long processId)
{
    std::vector<ProcessStateChoice> choices{{kNoneId, "0. (nieustalony)"}};
    auto rows = ado::Recordset::create();
    rows->setCursorLocation(ado::adUseClient);
    rows->open(*flg::boundCommand(connection,
                                  "SELECT qst_Id, qst_Pozycja, qst_Nazwa FROM qsl_AtrybutStan WHERE qst_IdAtrybut = ? "
                                  "ORDER BY qst_Pozycja, qst_Id",
                                  {Variant(std::int32_t(processId))}),
               ado::adOpenStatic, ado::adLockReadOnly);
    for (; !rows->eof(); rows->moveNext()) {
        auto& f = rows->fields();
        choices.push_back({wholeNumber(f["qst_Id"].value()).value_or(kNoneId),
                           f["qst_Pozycja"].value().toText() + ". " + f["qst_Nazwa"].value().toText()});
    }
    return choices;
}

namespace {

void registerPanelProcessesTemplate()
{
    static const bool registered = [] {
        controls::RegisterDialogTemplate(controls::TemplateKey(kPanelProcessesTemplate),
                                         {"", {200, 98}, WS_CHILD, 8,
                                          {{"Static", "Procesy", kPanelProcessesCaption, {4, 3, 120, 10},
                                            WS_CHILD | WS_VISIBLE},
                                           {"Static", "", kPanelProcessesList, {0, 16, 200, 82}, WS_CHILD | WS_VISIBLE}}});
        return true;
    }();
    (void)registered;
}

enum PanelProcessColumn : int { pcProcess, pcPeriod, pcState };

} // namespace

CKlientAtrybutyDlg::CKlientAtrybutyDlg(IFlgInstance* instance, QWidget* parent)
    : CFlgDialog(kPanelProcessesTemplate, parent), m_pInstance(instance), m_nClient(kNoneId)
{
    registerPanelProcessesTemplate();
    com::ComPtr<IDispatch> handle;
    if (instance && SUCCEEDED(m_pInstance.as<IFlgDataFactory>()->GetDefaultConnection(handle.put())))
        m_pConnection = ado::connectionOf(handle.get());
    SetColorWindowBkgnd(UINT(-1));
}

void CKlientAtrybutyDlg::SubclassControls()
{
    controls::CHookSupp::SetVisualStyle(this, 1);
    SetBold(kPanelProcessesCaption);
    m_pList = controls::RowListInPlaceOf(this, kPanelProcessesList, {"Proces", "Okres", "Stan realizacji procesu"});
    if (m_pList)
        m_pList->horizontalHeader()->setSectionResizeMode(pcState, QHeaderView::Stretch);
    Fill();
}

void CKlientAtrybutyDlg::resizeEvent(QResizeEvent* event)
{
    CFlgDialog::resizeEvent(event);
    // The list fills the pane below its caption, whatever size the panel gives the pane.
    if (m_pList)
        m_pList->setGeometry(0, m_pList->y(), width(), std::max(0, height() - m_pList->y()));
}

void CKlientAtrybutyDlg::SetClient(long client)
{
    m_nClient = client;
    ReloadRows();
}

void CKlientAtrybutyDlg::ReadWorkingPeriod()
{
    const auto period = m_pInstance ? m_pInstance.tryAs<IQvOkres>() : com::ComPtr<IQvOkres>();
    long year = m_nYear, month = m_nMonth;
    if (period && SUCCEEDED(period->GetRok(&year)) && SUCCEEDED(period->GetMiesiac(&month)) && month >= 1 &&
        month <= 12) {
        m_nYear = int(year);
        m_nMonth = int(month);
    }
}

void CKlientAtrybutyDlg::ReloadRows()
{
    ReadWorkingPeriod();
    if (!m_pConnection)
        return;
    try {
        m_rows = m_nClient == kNoneId ? std::vector<ClientProcessRow>{}
                                      : readClientProcesses(m_pConnection, m_nClient, m_nYear, m_nMonth);
    } catch (const base::Error& e) {
        // The rows shown stay; the next reload tries again.
        qWarning("Procesy klienta: %s", e.what());
        return;
    }
    Fill();
}

void CKlientAtrybutyDlg::Fill()
{
    if (!m_pList)
        return;
    m_pList->setRowCount(0);
    m_pList->setRowCount(int(m_rows.size()));
    for (int row = 0; row < int(m_rows.size()); ++row) {
        const ClientProcessRow& process = m_rows[std::size_t(row)];
        for (const auto& [column, text] : {std::pair{pcProcess, process.name}, std::pair{pcPeriod, process.period}}) {
            auto* item = new QTableWidgetItem(QString::fromStdString(text));
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_pList->setItem(row, column, item);
        }
        auto* states = new QComboBox;
        std::vector<ProcessStateChoice> choices;
        try {
            choices = processStateChoices(m_pConnection, process.processId);
        } catch (const base::Error& e) {
            qWarning("Stany procesu: %s", e.what());
        }
        for (const ProcessStateChoice& choice : choices) {
            states->addItem(QString::fromStdString(choice.text), qlonglong(choice.stateId));
            if (choice.stateId == process.stateId)
                states->setCurrentIndex(states->count() - 1);
        }
        QObject::connect(states, &QComboBox::activated, states, [this, row, states](int index) {
            ChooseState(row, long(states->itemData(index).toLongLong()));
        });
        m_pList->setCellWidget(row, pcState, states);
    }
}

void CKlientAtrybutyDlg::ChooseState(int row, long stateId)
{
    if (row < 0 || row >= int(m_rows.size()) || m_nClient == kNoneId)
        return;
    com::Bstr refusal;
    if (m_pInstance && FAILED(m_pInstance->CheckRight(kRightProcessState, &refusal))) {
        m_pInstance->ShowRightDenied(kRightProcessState, m_pList ? static_cast<QWidget*>(m_pList) : this);
        Fill();
        return;
    }
    auto state = com::makeObject<CCoAtrybutStan>();
    HRESULT hr = state->Init(m_pInstance.get());
    if (SUCCEEDED(hr))
        hr = state->Ustaw(m_nYear, m_nMonth, m_nClient, m_rows[std::size_t(row)].processId, stateId, psSame);
    // The change notice reloads the rows; a refused state shows the stored one again.
    if (FAILED(hr))
        ReloadRows();
}

} // namespace qx::entara
