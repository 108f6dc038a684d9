/*
 * Keeps a task record with its client links, and the done marks of the task's occurrences by
 * month. CCoZadanie fills a new task with defaults, offers UncheckAllClients and CheckClient for
 * ticking clients, and in OnValidate collects input errors before it drops the unticked links.
 * CCoZadanieStan needs Init first; then Podaj reads and Ustaw changes a mark in one table keyed by
 * task, client, year and month. Ustaw asks Podaj for the present mark, writes only a change,
 * notifies the services, and may then set the state of the client's process that the task names.
 */
#include "plugins/clients/tasks/taskrecord.h"

#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/com/com_error.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/wholenumber.h"
#include "plugins/clients/processes/processstate.h"
#include "plugins/clients/tasks/occurrences.h"
#include "plugins/clients/tasks/taskdialog.h"

namespace qx::entara {

using com::OleDateTime;
using com::Variant;

namespace {

// Each entry starts with the TaskDefinition value that Rows() and AddRow() are given later. The
// qzk_Checked column declared here is the one that UncheckAllClients and CheckClient write and
// OnValidate reads, so its name has to change in all of them together.
constexpr FLG_DATA_DEF kTaskDefinitions[] = {
    {tdTask, 0, 0, "Zadanie", "qzd__Zadanie", "qzd_Id", "", "*", "", 0, 0},
    {tdClients, 1, 0, "Klienci", "qzd_ZadanieKh", "qzk_Id", "qzk_IdZadanie", "*,{qzk_Checked#adBoolean#1}", "", 0, 1},
};

// A mark that was never set counts as neither checked nor unchecked.
bool isUnchecked(const Variant& mark)
{
    return mark.vt() == VT_BOOL && mark.get<VT_BOOL>() == VARIANT_FALSE;
}

} // namespace

CCoZadanie::CCoZadanie()
{
    SetDefinitions(kTaskDefinitions, long(std::size(kTaskDefinitions)));
    m_nLockType = kLockTask;
}

IUnknown* CCoZadanie::findInterface(REFIID iid)
{
    if (iid == IZadanie::iid)
        return static_cast<IZadanie*>(this);
    return CComFlgObject::findInterface(iid);
}

HRESULT CCoZadanie::OnNew(const Variant&)
{
    // The login is looked up before any field is touched, so a factory without IFlgLoginInfo
    // leaves the new row without defaults.
    const auto login = com::ComPtr<IUnknown>(DataFactory()).tryAs<IFlgLoginInfo>();
    if (!login)
        return E_POINTER;
    long user = 0;
    com::check(login->get_UserId(&user));
    const OleDateTime now = OleDateTime::now();
    const auto rows = Rows(tdTask);
    auto& task = rows->fields();
    task["qzd_DataUtworzenia"].setValue(Variant(now));
    // The deadline starts exactly one day after creation, time included: a task made on 14 March
    // at 10:00 is due on 15 March at 10:00. Creator and performer both start as the logged-in
    // user.
    task["qzd_TerminWykonania"].setValue(Variant(now + com::OleDateTimeSpan(1, 0, 0, 0)));
    task["qzd_Typ"].setValue(Variant(std::int32_t(ttMonthly)));
    task["qzd_IdTworcy"].setValue(Variant(std::int32_t(user)));
    task["qzd_IdWykonawcy"].setValue(Variant(std::int32_t(user)));
    rows->update();
    return S_OK;
}

// Problems with the input are reported through Errors(), while the return value stays S_OK. The
// checks run in stages, and a stage that left errors ends the method before the next one relies on
// its values.
HRESULT CCoZadanie::OnValidate()
{
    CheckRequiredText("qzd_Tytul", kTaskDialog, kTaskTitleControl, "Proszę podać tytuł zadania.", tdTask, E_FAIL);
    auto& task = Rows(tdTask)->fields();
    const auto type = wholeNumber(task["qzd_Typ"].value());
    if (!type)
        AddError(kTaskPageGeneral, kTaskTypeControl, "Proszę wybrać typ zadania.", E_FAIL);
    // Everything below dereferences type, so a task without one must not get past this point.
    if (!Errors()->empty())
        return S_OK;

    const Variant deadlineValue = task["qzd_TerminWykonania"].value();
    // A value that is not a date becomes a null deadline and is reported as missing. The
    // comparison below rebuilds the date from year, month and day, so 1899-12-30 09:00 counts as
    // no day just as midnight does.
    const OleDateTime deadline =
        deadlineValue.vt() == VT_DATE ? OleDateTime(deadlineValue.get<VT_DATE>()) : OleDateTime::null();
    // The dialog writes the zero day when no day or date was chosen.
    const bool noDay = !deadline.isValid() ||
                       OleDateTime(deadline.year(), deadline.month(), deadline.day()) == OleDateTime(1899, 12, 30);
    if (noDay)
        AddError(kTaskPageGeneral, kTaskDeadlineControl,
                 *type == ttMonthly ? "Proszę wybrać dzień miesiąca." : "Proszę podać datę wykonania.", E_FAIL);

    // An empty process or kNoneId means that the task moves no process, and the checks are
    // skipped. kAnyId means that the choice is still open, which is an error.
    if (const auto process = wholeNumber(task["qzd_IdAtrybut"].value())) {
        if (*process == kAnyId) {
            AddError(kTaskPageClients, kTaskProcessControl, "Proszę wybrać atrybut.", E_FAIL);
        } else if (*process != kNoneId) {
            const auto connection = interfaces::RequireOfficeConnection(DataFactory());
            const auto period = GetProcessPeriod(connection, *process);
            // The period of the process has to fit the task: a monthly task takes only a monthly
            // process, and any other type takes only one that is not monthly.
            if (*type == ttMonthly && period != ppMonthly)
                AddError(kTaskPageClients, kTaskProcessControl, "Proszę wybrać atrybut miesięczny.", E_FAIL);
            else if (*type != ttMonthly && period == ppMonthly)
                AddError(kTaskPageClients, kTaskProcessControl, "Proszę wybrać atrybut roczny lub kwartalny.", E_FAIL);
            const auto state = wholeNumber(task["qzd_IdAtrStan"].value());
            // A state left over from another process is refused too, because its own process must
            // equal the chosen one.
            if (!state || GetStateProcess(connection, *state) != *process)
                AddError(kTaskPageClients, kTaskProcessStateControl, "Proszę wybrać stan procesu.", E_FAIL);
            if (!wholeNumber(task["qzd_AtrZaOkres"].value()))
                AddError(kTaskPageClients, kTaskProcessPeriodControl, "Proszę wybrać czas procesu.", E_FAIL);
        }
    }
    // Links are deleted only once all checks have passed; a rejected task keeps its unchecked
    // rows, so they can still be ticked.
    if (!Errors()->empty())
        return S_OK;

    const auto links = Rows(tdClients);
    if (links->recordCount() == 0)
        return S_OK;
    // Only an explicit false removes a link: of three rows marked true, false and empty, just the
    // second goes.
    for (links->moveFirst(); !links->eof(); links->moveNext())
        if (isUnchecked(links->fields()["qzk_Checked"].value()))
            links->deleteRecords();
    return S_OK;
}

int CCoZadanie::DoModal(QWidget* parent)
{
    CZadanieDlg dialog(this, parent);
    return dialog.DoModal();
}

void CCoZadanie::UncheckAllClients()
{
    // Meant to run before a round of CheckClient calls. The rows stay, so a client ticked again
    // keeps its existing link, and those left at false are deleted by OnValidate.
    const auto links = Rows(tdClients);
    if (links->recordCount() == 0)
        return;
    for (links->moveFirst(); !links->eof(); links->moveNext()) {
        links->fields()["qzk_Checked"].setValue(Variant(false));
        links->update();
    }
}

HRESULT CCoZadanie::CheckClient(std::int32_t clientId)
{
    return com::guarded([&]() -> HRESULT {
        // The test is against S_OK and not SUCCEEDED, because S_FALSE means that there are no
        // links at all and a row must be added then as well. Either way the recordset has to stand
        // on the client's row when the mark is written below.
        if (FindClientRow(clientId) != S_OK) {
            if (const HRESULT hr = AddRow(tdClients); FAILED(hr))
                return hr;
            Rows(tdClients)->fields()["qzk_IdKontrahent"].setValue(Variant(clientId));
        }
        const auto links = Rows(tdClients);
        links->fields()["qzk_Checked"].setValue(Variant(true));
        links->update();
        return S_OK;
    });
}

HRESULT CCoZadanie::FindClientRow(std::int32_t clientId)
{
    const auto links = Rows(tdClients);
    if (links->recordCount() == 0)
        return S_FALSE;
    // The current row is tried first, which spares the scan when the same client is asked for
    // again. An empty client field never equals clientId.
    if (!links->eof() && !links->bof() && wholeNumber(links->fields()["qzk_IdKontrahent"].value()) == clientId)
        return S_OK;
    for (links->moveFirst(); !links->eof(); links->moveNext())
        if (wholeNumber(links->fields()["qzk_IdKontrahent"].value()) == clientId)
            return S_OK;
    return E_FAIL;
}

HRESULT CCoZadanieStan::Init(IUnknown* instance)
{
    // An instance without IFlgDataFactory is accepted: Init returns S_OK with the pointer empty,
    // and Podaj and Ustaw then answer E_POINTER. The reset keeps a repeated Init from going on
    // with the earlier factory.
    if (!instance)
        return E_INVALIDARG;
    m_pDataFactory.reset();
    const HRESULT hr = instance->QueryInterface(IFlgDataFactory::iid, reinterpret_cast<void**>(m_pDataFactory.put()));
    return hr == E_NOINTERFACE ? S_OK : hr;
}

HRESULT CCoZadanieStan::Podaj(long idZad, long idKh, long rok, long miesiac, VARIANT_BOOL* zrealizowane)
{
    if (!zrealizowane)
        return E_POINTER;
    *zrealizowane = VARIANT_FALSE;
    if (!m_pDataFactory)
        return E_POINTER;
    if (miesiac < 1 || miesiac > 12)
        return E_INVALIDARG;
    return com::guarded([&] {
        flg::CFlgScalarQuery query(interfaces::RequireOfficeConnection(m_pDataFactory.get()), ado::adBoolean, -1);
        const Variant value = query.Execute("SELECT qzs_Zrealizowane FROM qzd_ZadanieStan WHERE qzs_IdZadanie = ? "
                                            "AND qzs_IdKontrahent = ? AND qzs_Rok = ? AND qzs_Miesiac = ?",
                                            {Variant(std::int32_t(idZad)), Variant(std::int32_t(idKh)),
                                             Variant(std::int32_t(rok)), Variant(std::int32_t(miesiac))});
        // Only a stored boolean true counts as done; any other result of the query leaves the
        // VARIANT_FALSE set at the start.
        if (value.vt() == VT_BOOL && value.get<VT_BOOL>() != VARIANT_FALSE)
            *zrealizowane = VARIANT_TRUE;
    });
}

HRESULT CCoZadanieStan::Ustaw(long idZad, long idKh, long rok, long miesiac, VARIANT_BOOL zrealizowane)
{
    if (!m_pDataFactory)
        return E_POINTER;
    return com::guarded([&]() -> HRESULT {
        const auto connection = interfaces::RequireOfficeConnection(m_pDataFactory.get());
        auto task = ado::Recordset::create();
        // The client-side static cursor keeps the task's fields readable for the process step at
        // the end, after the writes on the same connection.
        task->setCursorLocation(ado::adUseClient);
        task->open(*flg::boundCommand(connection,
                                      "SELECT qzd_Typ, qzd_IdAtrybut, qzd_IdAtrStan, qzd_AtrZaOkres FROM qzd__Zadanie "
                                      "WHERE qzd_Id = ?",
                                      {Variant(std::int32_t(idZad))}),
                   ado::adOpenStatic, ado::adLockReadOnly);
        if (task->eof())
            return E_INVALIDARG;
        const auto type = wholeNumber(task->fields()["qzd_Typ"].value());
        if (!type || (*type != ttMonthly && *type != ttOneOff) || miesiac < 1 || miesiac > 12)
            return E_INVALIDARG;

        VARIANT_BOOL current = VARIANT_FALSE;
        if (const HRESULT hr = Podaj(idZad, idKh, rok, miesiac, &current); FAILED(hr))
            return hr;
        // An unchanged mark ends here, so it causes no write, no notification and no second change
        // of the process.
        if (current == zrealizowane)
            return S_OK;

        // The order of the key matches the placeholders of both statements. Clearing deletes the
        // row, after which Podaj answers false; setting inserts it or turns an existing row to
        // true.
        const std::vector<Variant> key{Variant(std::int32_t(idZad)), Variant(std::int32_t(idKh)),
                                       Variant(std::int32_t(rok)), Variant(std::int32_t(miesiac))};
        if (zrealizowane == VARIANT_FALSE)
            flg::boundCommand(connection,
                              "DELETE FROM qzd_ZadanieStan WHERE qzs_IdZadanie = ? AND qzs_IdKontrahent = ? "
                              "AND qzs_Rok = ? AND qzs_Miesiac = ?",
                              key)
                ->execute();
        else
            flg::boundCommand(connection,
                              "INSERT INTO qzd_ZadanieStan (qzs_IdZadanie, qzs_IdKontrahent, qzs_Rok, qzs_Miesiac, "
                              "qzs_Zrealizowane) VALUES (?, ?, ?, ?, true) "
                              "ON CONFLICT (qzs_IdZadanie, qzs_IdKontrahent, qzs_Rok, qzs_Miesiac) "
                              "DO UPDATE SET qzs_Zrealizowane = true",
                              key)
                ->execute();

        const auto instance = m_pDataFactory.as<IFlgInstance>();
        // Client in the upper 32 bits, task in the lower: client 5 and task 7 give 5 * 4294967296
        // + 7 = 21474836487. Going through uint32 stops a negative task id from spreading its sign
        // over the client half.
        const auto occurrence = std::int64_t((std::uint64_t(std::uint32_t(idKh)) << 32) | std::uint32_t(idZad));
        instance->RefreshAllServices(IZadanieStan::iid, 2, Variant(occurrence));

        // Only marking done for a real client reaches the process, and only if the task names
        // process, state and period shift. The mark is already written and announced by now, and
        // nothing below takes it back if the process step fails.
        if (zrealizowane != VARIANT_TRUE || idKh == kNoneId)
            return S_OK;
        auto& f = task->fields();
        const auto process = wholeNumber(f["qzd_IdAtrybut"].value());
        const auto state = wholeNumber(f["qzd_IdAtrStan"].value());
        const auto shift = wholeNumber(f["qzd_AtrZaOkres"].value());
        if (!process || !state || !shift)
            return S_OK;
        auto processState = com::makeObject<CCoAtrybutStan>();
        com::check(processState->Init(m_pDataFactory.get()));
        const HRESULT hr = processState->Ustaw(rok, miesiac, idKh, *process, *state, *shift);
        if (FAILED(hr))
            com::check(hr, static_cast<IAtrybutStan*>(processState.get()), IAtrybutStan::iid);
        return hr;
    });
}

} // namespace qx::entara
