#pragma once
// Fillers of the plug-in's list and combo boxes: dictionaries of the office database with their
// extra entries ("(brak)", "(dowolna)", ...) on top, and the fixed ranges of months, days and years.
// What a failing query does to the box is the control library's fill core's business.

#include "controls/dialogs/adofunctions.h"
#include "controls/dialogs/dataexchange.h"
#include "controls/dialogs/listcontrol.h"
#include "platform/com/variant.h"

#include <string_view>
#include <vector>

namespace qx::entara {

using controls::CFlgDataExchange;
using controls::ConnectionPtr;

// The box starts "(dowolna)" (with `addAny`), "(brak)", then the groups by name.
void FillClientGroupList(const ConnectionPtr& connection, CFlgDataExchange& dx, int id, bool addAny);
void FillClientGroupCombo(const ConnectionPtr& connection, CFlgDataExchange& dx, int id, bool addAny);
void FillClientFeatureList(const ConnectionPtr& connection, CFlgDataExchange& dx, int id, bool addAny);
void FillClientFeatureCombo(const ConnectionPtr& connection, CFlgDataExchange& dx, int id, bool addAny);
void FillUserCombo(const ConnectionPtr& connection, CFlgDataExchange& dx, int id, bool addNone);
// "(dowolny)" of the users is kAnyId, that of the clients kNoneId.
void FillUserList(const ConnectionPtr& connection, CFlgDataExchange& dx, int id, bool addAny);
void FillClientList(const ConnectionPtr& connection, CFlgDataExchange& dx, int id, bool addAny);

// A condition on the processes: a WHERE clause with `?` markers and the values bound to them.
struct ProcessCondition {
    std::string_view where;
    std::vector<com::Variant> inputs;
};
void FillProcessCombo(const ConnectionPtr& connection, CFlgDataExchange& dx, int id, bool addNone,
                      const ProcessCondition& condition = {});
// The states of one process by position, "0. (nieustalony)" on top with `addUnset`.
void FillProcessStateCombo(const ConnectionPtr& connection, CFlgDataExchange& dx, int id, long processId,
                           bool addUnset);

// The twelve month names, item data 1 to 12; the drop-down shows all twelve.
void FillMonthCombo(CFlgDataExchange& dx, int id);
// " 1" to "31", item data the day.
void FillDayCombo(CFlgDataExchange& dx, int id);
// The nine years around `year`.
void FillYearCombo(CFlgDataExchange& dx, int id, int year);

// The workstation's printers, the default one selected (the first when it is not listed); false
// when the box is missing.
bool FillPrinterList(controls::ListKind kind, CFlgDataExchange& dx, int id);
bool FillPrinterCombo(CFlgDataExchange& dx, int id);

// The servers the server manager knows, fetched once per box (a box that holds items is left as it
// is unless `reset`). A failure ends the filling with what was added.
void FillServerCombo(CFlgDataExchange& dx, int id, bool reset);

} // namespace qx::entara
