/*
 * Fills a combo or list box with payment forms by handing one of two constant filler rows and
 * three arguments to the shared engine. The direct functions run the row's own query on a
 * connection. The cached ones ask the host for a recordset first, use the same query when it has
 * none, then filter the rows to the kind and fill from them. Both routes take their arguments from
 * argumentsOf, so labels and the extra item follow one rule.
 */
#include "controls/dialogs/fillers_payment.h"

#include "controls/dialogs/ddx.h"
#include "controls/dialogs/fill.h"
#include "controls/dialogs/fillers_engine.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"

namespace qx::controls {

namespace {

// Arguments: the kind (bound), whether it is kind 0 (shows the term), whether "(nieokreślony)" goes on top.
constexpr const char* kPaymentForms =
    "SELECT fp_Id, fp_Nazwa, fp_Termin, fp_Typ FROM sl_FormaPlatnosci WHERE fp_Typ = ? ORDER BY fp_Termin";
constexpr FillerDisplay kName{"%1!ls!", {"fp_Nazwa"}};
constexpr FillerDisplay kNameAndTerm{"%1!ls! (%2!ld! dni)", {"fp_Nazwa", "fp_Termin"}};
// The closing 2 picks the third argument: the item appears only when argumentsOf puts 1 there.
constexpr FillerExtra kUndefined{ExtraPlace::top, TXT_NIEOKRESLONY, NO_IDENT, 2};

// Only the first argument is bound to the query. displayFlag 1 lets the second choose the label,
// so a form "Karta" with term 7 reads "Karta (7 dni)" for kind 0 and "Karta" for another kind.
constexpr DictionaryFiller kComboForms{.name = "CB_FillFormyPlatnosci", .box = ListKind::combo, .sql = kPaymentForms,
                                       .binds = {0, -1, -1}, .idField = "fp_Id", .display = kName,
                                       .displayIfFlag = kNameAndTerm, .displayFlag = 1, .extras = {kUndefined}};
constexpr DictionaryFiller kListForms{.name = "LB_FillFormyPlatnosci", .box = ListKind::list, .sql = kPaymentForms,
                                      .binds = {0, -1, -1}, .idField = "fp_Id", .display = kName,
                                      .displayIfFlag = kNameAndTerm, .displayFlag = 1, .extras = {kUndefined}};

// The filler rows refer to these values by position. Kind 0 with the extra item gives 0, 1, 1;
// kind 2 gives 2, 0, 0 even when the extra item is asked for.
std::array<com::Variant, 3> argumentsOf(long kind, bool addUndefined)
{
    return {com::Variant(static_cast<std::int32_t>(kind)), com::Variant(static_cast<std::int32_t>(kind == 0)),
            com::Variant(static_cast<std::int32_t>(kind == 0 && addUndefined))};
}

int fillDirect(const DictionaryFiller& row, const ConnectionPtr& connection, CFlgDataExchange& dx, int id, long kind,
               bool addUndefined)
{
    const auto args = argumentsOf(kind, addUndefined);
    return RunDictionaryFiller(row, connection, dx, id, args);
}

int fillPaymentCached(const DictionaryFiller& row, IFlgInstance* instance, CFlgDataExchange& dx, int id, long kind,
                      bool addUndefined)
{
    const auto args = argumentsOf(kind, addUndefined);
    RecordsetPtr rows = HostParameterRows(instance, 158);
    if (!rows) {
        // A host that caches no payment forms: they are read from its database instead.
        const ConnectionPtr connection = interfaces::OfficeConnectionIfAny(instance);
        if (!connection)
            throw com::ComError(E_POINTER);
        com::check(OpenFillerQuery(row, connection, rows, args));
    }
    // On the host's recordset the filter stays set until the next cached fill replaces it.
    rows->setFilter(com::Variant("fp_Typ = " + std::to_string(static_cast<std::int32_t>(kind))));
    // MoveFirst on an empty ADO recordset raises an error, so it is skipped when both ends are
    // reached at once; the fill still runs and can add the extra item.
    if (!(rows->bof() && rows->eof()))
        rows->moveFirst();
    return FillDictionaryRows(row, rows, dx, id, args);
}

} // namespace

int CB_FillFormyPlatnosci(ConnectionPtr connection, CFlgDataExchange& dx, int id, long kind)
{
    return fillDirect(kComboForms, connection, dx, id, kind, false);
}

int LB_FillFormyPlatnosci(ConnectionPtr connection, CFlgDataExchange& dx, int id, long kind)
{
    return fillDirect(kListForms, connection, dx, id, kind, false);
}

int CB_FillFormyPlatnosci2(ConnectionPtr connection, CFlgDataExchange& dx, int id, long kind, int addUndefined)
{
    return fillDirect(kComboForms, connection, dx, id, kind, addUndefined != 0);
}

int LB_FillFormyPlatnosci2(ConnectionPtr connection, CFlgDataExchange& dx, int id, long kind, int addUndefined)
{
    return fillDirect(kListForms, connection, dx, id, kind, addUndefined != 0);
}

int CB_FillFormyPlatnosciCache(IFlgInstance* instance, CFlgDataExchange& dx, int id, long kind, int addUndefined)
{
    return fillPaymentCached(kComboForms, instance, dx, id, kind, addUndefined != 0);
}

int LB_FillFormyPlatnosciCache(IFlgInstance* instance, CFlgDataExchange& dx, int id, long kind, int addUndefined)
{
    return fillPaymentCached(kListForms, instance, dx, id, kind, addUndefined != 0);
}

} // namespace qx::controls
