/*
 * Fills the combo boxes and lists of the client dialogs, from dictionary tables, from computed
 * ranges of dates or from the servers and printers found. The fixed dictionaries and the process
 * states go through fillDictionary, which loads the rows and then puts extra entries such as
 * "none" or "any" on top. Each entry carries item data, for dictionary rows the record's
 * identifier, by which the choice is read back. The process list runs its own command because its
 * condition has bound values.
 */
#include "plugins/clients/common/fillers.h"

#include "controls/core/calendarutils.h"
#include "controls/dialogs/fill.h"
#include "controls/dialogs/fillers_dict.h"
#include "controls/dialogs/listcontrol.h"
#include "controls/views/combohyperlink.h"
#include "interfaces/login.h"
#include "framework/plugin/service/flgutil.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/base/format.h"
#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"
#include "platform/ui/message.h"
#include "plugins/clients/common/helpers.h"

#include <QtCore/QDebug>

namespace qx::entara {

using controls::FillColumns;

namespace {

enum class Box { combo, list };

// An extra entry: its text, its item data and whether the caller asked for it.
struct Extra {
    const char* text;
    // Special identifiers such as kNoneId share the item data with real row identifiers, so they
    // must never equal one.
    std::int32_t data;
    bool wanted;
};

// The dictionary's rows, then each wanted extra entry inserted on top, so the last one listed ends
// up first.
void fillDictionary(Box box, const ConnectionPtr& connection, CFlgDataExchange& dx, int id, std::string_view sql,
                    const FillColumns& columns, std::initializer_list<Extra> extras)
{
    // The combo and list versions take the same arguments, so one call below serves both kinds of
    // control.
    const auto fill = box == Box::combo ? controls::CB_FillRS : controls::LB_FillRS;
    fill(ado::wrapConnection(connection).get(), dx, id, sql, columns.idField, columns.format, columns.textField(0),
         columns.textField(1), columns.textField(2), columns.textField(3), columns.textField(4));
    for (const Extra& extra : extras) {
        if (!extra.wanted)
            continue;
        // Item data is unsigned; the cast keeps the bits of a negative identifier, and casting
        // back to 32 bits restores it.
        const auto data = static_cast<std::uint32_t>(extra.data);
        if (box == Box::combo)
            controls::CB_Insert(dx, id, 0, extra.text, data);
        else
            controls::LB_Insert(dx, id, 0, extra.text, data);
    }
}

constexpr std::string_view kGroupsSql = "SELECT qgkh_Id,qgkh_Nazwa FROM qsl_GrupaKh ORDER BY qgkh_Nazwa";
constexpr std::string_view kFeaturesSql = "SELECT qckh_Id,qckh_Nazwa FROM qsl_CechaKh ORDER BY qckh_Nazwa";
constexpr std::string_view kUsersSql =
    "SELECT quz_Id,quz_Nazwisko,quz_Imie FROM qpd_Uzytkownik ORDER BY quz_Nazwisko,quz_Imie";
constexpr std::string_view kClientsSql = "SELECT qkh_Id,qkh_NazwaPelna FROM qkh__Kontrahent ORDER BY qkh_NazwaPelna";

// The format uses numbered inserts: %1 is the first text field, %2 the second. A user with surname
// Nowak and first name Jan shows as "Nowak Jan".
FillColumns nameColumns(const char* idField, const char* nameField) { return {idField, "%1!ls!", {nameField}}; }
FillColumns userColumns() { return {"quz_Id", "%1!ls! %2!ls!", {"quz_Nazwisko", "quz_Imie"}}; }

} // namespace

void FillClientGroupList(const ConnectionPtr& connection, CFlgDataExchange& dx, int id, bool addAny)
{
    // The "none" entry is always wanted and goes in first, so with addAny the list starts with
    // "any", then "none", then the groups by name.
    fillDictionary(Box::list, connection, dx, id, kGroupsSql, nameColumns("qgkh_Id", "qgkh_Nazwa"),
                   {{controls::TXT_BRAK, kNoneId, true}, {controls::TXT_DOWOLNA, kAnyId, addAny}});
}

void FillClientGroupCombo(const ConnectionPtr& connection, CFlgDataExchange& dx, int id, bool addAny)
{
    fillDictionary(Box::combo, connection, dx, id, kGroupsSql, nameColumns("qgkh_Id", "qgkh_Nazwa"),
                   {{controls::TXT_BRAK, kNoneId, true}, {controls::TXT_DOWOLNA, kAnyId, addAny}});
}

void FillClientFeatureList(const ConnectionPtr& connection, CFlgDataExchange& dx, int id, bool addAny)
{
    fillDictionary(Box::list, connection, dx, id, kFeaturesSql, nameColumns("qckh_Id", "qckh_Nazwa"),
                   {{controls::TXT_BRAK, kNoneId, true}, {controls::TXT_DOWOLNA, kAnyId, addAny}});
}

void FillClientFeatureCombo(const ConnectionPtr& connection, CFlgDataExchange& dx, int id, bool addAny)
{
    fillDictionary(Box::combo, connection, dx, id, kFeaturesSql, nameColumns("qckh_Id", "qckh_Nazwa"),
                   {{controls::TXT_BRAK, kNoneId, true}, {controls::TXT_DOWOLNA, kAnyId, addAny}});
}

void FillUserCombo(const ConnectionPtr& connection, CFlgDataExchange& dx, int id, bool addNone)
{
    fillDictionary(Box::combo, connection, dx, id, kUsersSql, userColumns(),
                   {{controls::TXT_BRAK, kNoneId, addNone}});
}

void FillUserList(const ConnectionPtr& connection, CFlgDataExchange& dx, int id, bool addAny)
{
    // Only an "any" entry is offered here; the user combo above offers only "none".
    fillDictionary(Box::list, connection, dx, id, kUsersSql, userColumns(),
                   {{controls::TXT_DOWOLNY, kAnyId, addAny}});
}

void FillClientList(const ConnectionPtr& connection, CFlgDataExchange& dx, int id, bool addAny)
{
    // The extra entry carries kNoneId here, not the kAnyId of the user list, so code reading the
    // choice has to test for that value.
    fillDictionary(Box::list, connection, dx, id, kClientsSql, nameColumns("qkh_Id", "qkh_NazwaPelna"),
                   {{controls::TXT_DOWOLNY, kNoneId, addAny}});
}

void FillProcessCombo(const ConnectionPtr& connection, CFlgDataExchange& dx, int id, bool addNone,
                      const ProcessCondition& condition)
{
    // The condition is passed with its length, so its text needs no terminating null; printf takes
    // that length as an int. The text has to bring its own WHERE, and its values travel separately
    // as inputs.
    const std::string sql = base::format("SELECT qat_Id,qat_Nazwa FROM qsl_Atrybut %.*s ORDER BY qat_Nazwa",
                                         int(condition.where.size()), condition.where.data());
    controls::RecordsetPtr rows;
    try {
        auto command = flg::boundCommand(connection, sql, condition.inputs);
        rows = ado::Recordset::create();
        // A static, read-only cursor is enough, as the rows are only read once into the combo.
        rows->open(*command, ado::adOpenStatic, ado::adLockReadOnly);
    } catch (const std::exception& e) {
        // A failed query is logged and not passed on: the dialog still opens, and the "none" entry
        // is still added below if asked for.
        qWarning("Lista procesów nie została wypełniona: %s", e.what());
        rows.reset();
    }
    controls::CB_Fill(dx, id, rows, "qat_Id", "%1!ls!", "qat_Nazwa", nullptr, nullptr, nullptr, nullptr, 1);
    if (addNone)
        controls::CB_Insert(dx, id, 0, controls::TXT_BRAK, static_cast<std::uint32_t>(kNoneId));
}

void FillProcessStateCombo(const ConnectionPtr& connection, CFlgDataExchange& dx, int id, long processId,
                           bool addUnset)
{
    // The position is selected because it is both the sort key and part of the text: position 2
    // with the name "Nowy" shows as "2. Nowy". The extra entry imitates this with "0.", so it
    // reads as the state before the first.
    const std::string sql = base::format(
        "SELECT qst_Id,qst_Nazwa,qst_Pozycja FROM qsl_AtrybutStan WHERE qst_IdAtrybut=%ld ORDER BY qst_Pozycja",
        processId);
    fillDictionary(Box::combo, connection, dx, id, sql,
                   {"qst_Id", "%1!ld!. %2!ls!", {"qst_Pozycja", "qst_Nazwa"}},
                   {{"0. (nieustalony)", kNoneId, addUnset}});
}

void FillMonthCombo(CFlgDataExchange& dx, int id)
{
    controls::CB_ResetContent(dx, id);
    // The month names are counted from 0 but the item data from 1, so the first entry, January,
    // carries 1.
    for (int month = 0; month < 12; ++month)
        controls::CB_Add(dx, id, controls::CCalendarUtils::GetPolishMonthName(month),
                         static_cast<std::uint32_t>(month + 1));
    // Makes room for all twelve months, so that the open list needs no scrolling.
    if (QWidget* combo = dx.Control(id))
        ui::sendMessage(combo, controls::CHLM_SETVISIBLEITEMS, 12);
}

void FillDayCombo(CFlgDataExchange& dx, int id)
{
    controls::CB_ResetContent(dx, id);
    // The width of two pads 1 to " 1". All 31 days are offered whatever the month, so the caller
    // has to check the date as a whole.
    for (int day = 1; day <= 31; ++day)
        controls::CB_Add(dx, id, base::format("%2d", day).c_str(), static_cast<std::uint32_t>(day));
}

void FillYearCombo(CFlgDataExchange& dx, int id, int year)
{
    controls::CB_ResetContent(dx, id);
    // Gives nine years with the given one in the middle: 2024 offers 2020 to 2028.
    for (int y = year - 4; y <= year + 4; ++y)
        controls::CB_Add(dx, id, std::to_string(y).c_str(), static_cast<std::uint32_t>(y));
}

void FillServerCombo(CFlgDataExchange& dx, int id, bool reset)
{
    if (reset)
        controls::CB_ResetContent(dx, id);
    QWidget* combo = dx.Control(id);
    // A combo that already has entries is left alone, so without reset a repeated call doesn't ask
    // for the servers again.
    if (!combo || controls::ListControl::combo(combo).count() > 0)
        return;
    try {
        auto manager = com::ComPtr<ISrvManager2>::create(CLSID_CoQvSrvManager);
        com::ComPtr<IDispatch> list;
        com::check(manager->GetServers(list.put()), manager.get(), ISrvManager2::iid);
        auto servers = ado::recordsetOf(list.get());
        // Moving to the first row of an empty recordset is an error in ADO, so an empty result
        // leaves here.
        if (!servers || servers->recordCount() < 1)
            return;
        for (servers->moveFirst(); !servers->eof(); servers->moveNext())
            controls::CB_Add(combo, servers->fields()[0L].value().toText().c_str(), 0);
    } catch (const std::exception&) {
        // Silently: the list keeps what was added before the failure.
    }
}

bool FillPrinterList(controls::ListKind kind, CFlgDataExchange& dx, int id)
{
    // The count or flag of the control's own filler is reduced to whether it was nonzero.
    return (kind == controls::ListKind::combo ? controls::CB_FillPrintersList(dx, id)
                                              : controls::LB_FillPrintersList(dx, id)) != 0;
}

bool FillPrinterCombo(CFlgDataExchange& dx, int id) { return FillPrinterList(controls::ListKind::combo, dx, id); }

} // namespace qx::entara
