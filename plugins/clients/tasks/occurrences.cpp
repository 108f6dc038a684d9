/*
 * Turns stored tasks into dated occurrences. readTaskRows fetches one row for each pair of task
 * and client that can matter in the period; forEachTaskOccurrence expands the rows, asks the
 * caller's lookup whether each occurrence is done and passes the wanted ones to a sink.
 * taskOccurrences is the same walk gathered into a vector. The query only narrows the rows and the
 * exact days are worked out afterwards, so both steps need the same period. An occurrence points
 * at its TaskRow, so the rows must outlive it and stay in place.
 */
#include "plugins/clients/tasks/occurrences.h"

#include "controls/core/calendarutils.h"
#include "framework/plugin/service/flgutil.h"
#include "platform/ado/recordset.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/variantvalues.h"
#include "plugins/clients/common/wholenumber.h"

#include <algorithm>

namespace qx::entara {

using com::OleDateTime;
using com::Variant;

namespace {

bool wanted(long stateChoice, bool done)
{
    return stateChoice == kAnyId || done == (stateChoice == 1);
}

// An invalid date becomes SQL NULL, and no comparison with NULL is true. A missing query date
// therefore drops the one-off tasks and keeps monthly ones only where that end of their validity
// is open.
Variant dateParameter(const OleDateTime& date)
{
    return date.isValid() ? Variant(date) : Variant::null();
}

void appendMonthly(const TaskRow& task, const OleDateTime& from, const OleDateTime& to, long stateChoice,
                   const TaskDoneLookup& isDone, const TaskOccurrenceSink& out)
{
    // The later start and the earlier end win; an invalid end of the task's validity counts as
    // open.
    const OleDateTime first = !task.validFrom.isValid() || task.validFrom < from ? from : task.validFrom;
    const OleDateTime last = !task.validTo.isValid() || task.validTo > to ? to : task.validTo;
    if (!first.isValid() || !last.isValid() || !task.deadline.isValid())
        return;
    const int day = task.deadline.day();
    int year = first.year();
    int month = first.month();
    // If the day has already passed in the first month, the walk starts a month later: day 25 from
    // 26 January begins in February, and from 26 December in January of the next year.
    if (first.day() > day && ++month > 12) {
        month = 1;
        ++year;
    }
    for (;;) {
        const int lastDay = controls::CCalendarUtils::GetLastDayOfMonth(year, month);
        // Day 31 gives 28 February 2026 and 30 April. The date carries no time here, so an
        // occurrence on the day of `last` counts whatever hour the task is due.
        const OleDateTime occurrence(year, month, std::min(day, lastDay));
        if (!occurrence.isValid() || occurrence > last)
            return;
        // Asked even when every occurrence is wanted, since the flag is part of the result.
        const bool done = isDone(task.taskId, task.clientId, year, month);
        if (wanted(stateChoice, done))
            out({&task, OleDateTime(year, month, occurrence.day(), task.deadline.hour(), task.deadline.minute()), done});
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
}

} // namespace

void forEachTaskOccurrence(const std::vector<TaskRow>& rows, const OleDateTime& from, const OleDateTime& to,
                           long stateChoice, const TaskDoneLookup& isDone, const TaskOccurrenceSink& out)
{
    for (const TaskRow& task : rows) {
        if (task.type == ttMonthly) {
            appendMonthly(task, from, to, stateChoice, isDone, out);
        } else if (task.deadline.isValid() && from.isValid() && to.isValid() && task.deadline >= from &&
                   task.deadline <= to) {
            const bool done = isDone(task.taskId, task.clientId, task.deadline.year(), task.deadline.month());
            if (wanted(stateChoice, done))
                out({&task, task.deadline, done});
        }
    }
}

std::vector<TaskOccurrence> taskOccurrences(const std::vector<TaskRow>& rows, const OleDateTime& from,
                                            const OleDateTime& to, long stateChoice, const TaskDoneLookup& isDone)
{
    std::vector<TaskOccurrence> occurrences;
    forEachTaskOccurrence(rows, from, to, stateChoice, isDone,
                          [&](const TaskOccurrence& occurrence) { occurrences.push_back(occurrence); });
    return occurrences;
}

std::vector<TaskRow> readTaskRows(const std::shared_ptr<ado::Connection>& connection, const TaskListQuery& query)
{
    // The left joins give one row for each client of a task, or a single row with a null client.
    // Monthly tasks are chosen by overlap of their validity with the period, one-off tasks by
    // their deadline.
    std::string sql =
        "SELECT qzd_Id, qzd_Tytul, qzd_TerminWykonania, qzd_Typ, qzd_OkresOd, qzd_OkresDo, qzk_IdKontrahent, "
        "qkh_NazwaPelna, tworca.quz_Nazwisko || ' ' || tworca.quz_Imie AS qzd_Tworca, "
        "wykonawca.quz_Nazwisko || ' ' || wykonawca.quz_Imie AS qzd_Wykonawca, qat_Nazwa, qst_Nazwa "
        "FROM qzd__Zadanie LEFT JOIN qzd_ZadanieKh ON qzk_IdZadanie = qzd_Id "
        "LEFT JOIN qkh__Kontrahent ON qkh_Id = qzk_IdKontrahent "
        "LEFT JOIN qpd_Uzytkownik AS tworca ON tworca.quz_Id = qzd_IdTworcy "
        "LEFT JOIN qpd_Uzytkownik AS wykonawca ON wykonawca.quz_Id = qzd_IdWykonawcy "
        "LEFT JOIN qsl_Atrybut ON qat_Id = qzd_IdAtrybut LEFT JOIN qsl_AtrybutStan ON qst_Id = qzd_IdAtrStan "
        "WHERE ((qzd_Typ = 0 AND (qzd_OkresOd IS NULL OR qzd_OkresOd <= ?) AND (qzd_OkresDo IS NULL OR qzd_OkresDo >= ?)) "
        "OR (qzd_Typ = 1 AND qzd_TerminWykonania BETWEEN ? AND ?))";
    // One value per question mark, in the order of the text: validity start against `to`, validity
    // end against `from`, then BETWEEN. A condition added below must append its text and its value
    // together.
    std::vector<Variant> inputs{dateParameter(query.to), dateParameter(query.from), dateParameter(query.from),
                                dateParameter(query.to)};
    if (query.performer != kNoneId && query.performer != kAnyId) {
        sql += " AND qzd_IdWykonawcy = ?";
        inputs.emplace_back(std::int32_t(query.performer));
    }
    if (query.client != kNoneId && query.client != kAnyId) {
        sql += " AND qzk_IdKontrahent = ?";
        inputs.emplace_back(std::int32_t(query.client));
    }
    if (query.restrictToUser != kNoneId)
        sql += " AND (qzk_IdKontrahent IS NULL OR " + GetUserClientsWhere(query.restrictToUser) + ")";

    auto rows = ado::Recordset::create();
    rows->setCursorLocation(ado::adUseClient);
    rows->open(*flg::boundCommand(connection, sql, inputs), ado::adOpenStatic, ado::adLockReadOnly);
    std::vector<TaskRow> tasks;
    for (; !rows->eof(); rows->moveNext()) {
        auto& f = rows->fields();
        TaskRow row;
        row.taskId = std::int32_t(wholeNumber(f["qzd_Id"].value()).value_or(0));
        row.title = textOrEmpty(f["qzd_Tytul"].value());
        row.deadline = dateOf(f["qzd_TerminWykonania"].value());
        row.type = wholeNumber(f["qzd_Typ"].value()).value_or(-1);
        row.validFrom = dateOf(f["qzd_OkresOd"].value());
        row.validTo = dateOf(f["qzd_OkresDo"].value());
        row.clientId = std::int32_t(wholeNumber(f["qzk_IdKontrahent"].value()).value_or(kNoneId));
        row.client = textOrEmpty(f["qkh_NazwaPelna"].value());
        row.author = textOrEmpty(f["qzd_Tworca"].value());
        row.performer = textOrEmpty(f["qzd_Wykonawca"].value());
        row.process = textOrEmpty(f["qat_Nazwa"].value());
        row.processState = textOrEmpty(f["qst_Nazwa"].value());
        tasks.push_back(std::move(row));
    }
    return tasks;
}

} // namespace qx::entara
