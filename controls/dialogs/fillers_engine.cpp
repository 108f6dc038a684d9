/*
 * Carries out one DictionaryFiller row: the call's arguments choose the query and the display,
 * supply the bound values and switch the extra entries on. RunDictionaryFiller opens the query
 * itself, FillDictionaryRows takes rows the caller already has, and both hand over to a FillerRun,
 * whose beforeQuery has to come before fill. Inside the run a null recordset is the sign of a
 * failed query. OpenBound turns failures into an HRESULT, so a filler whose query fails still
 * reaches its extra entries.
 */
#include "controls/dialogs/fillers_engine.h"

#include "controls/dialogs/fill.h"
#include "interfaces/host.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/command.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"

#include <QtCore/QDebug>

namespace qx::controls {

namespace {

// A negative index is no condition at all and counts as set; an index past the arguments passed
// counts as clear, so a caller may leave trailing flags out. NULL and empty values are tested
// before the conversion to VT_I4.
bool isSet(FillerArgs args, int index)
{
    if (index < 0)
        return true;
    if (static_cast<std::size_t>(index) >= args.size())
        return false;
    const com::Variant& value = args[static_cast<std::size_t>(index)];
    return !value.isNull() && !value.isEmpty() && value.converted(VT_I4).get<VT_I4>() != 0;
}

// Anything but a string, NULL included, is bound as an integer.
ado::DataTypeEnum boundType(const com::Variant& value)
{
    return value.vt() == VT_BSTR ? ado::adVarWChar : ado::adInteger;
}

// Unused columns are dropped rather than kept as gaps: columns {a, null, b} give b as the second
// text field of the format.
FillColumns columnsOf(const DictionaryFiller& filler, FillerArgs args)
{
    const FillerDisplay& display =
        filler.displayIfFlag.format && isSet(args, filler.displayFlag) ? filler.displayIfFlag : filler.display;
    FillColumns columns{filler.idField, display.format, {}};
    for (const char* column : display.columns)
        if (column)
            columns.textFields.push_back(column);
    return columns;
}

std::string_view queryOf(const DictionaryFiller& filler, FillerArgs args)
{
    return filler.sqlIfFlag && isSet(args, filler.sqlFlag) ? filler.sqlIfFlag : filler.sql;
}

// An index past the arguments still binds a NULL, so the number of parameters stays equal to the
// number of indices the row lists.
std::vector<com::Variant> boundValues(const DictionaryFiller& filler, FillerArgs args)
{
    std::vector<com::Variant> values;
    for (const int index : filler.binds) {
        if (index < 0)
            break;
        values.push_back(static_cast<std::size_t>(index) < args.size() ? args[static_cast<std::size_t>(index)]
                                                                       : com::Variant::null());
    }
    return values;
}

// One extra entry; true when it went in.
bool addExtra(ListKind kind, CFlgDataExchange& dx, int id, const FillerExtra& extra)
{
    const auto data = static_cast<std::uint32_t>(extra.data);
    if (extra.place == ExtraPlace::top)
        return (kind == ListKind::combo ? CB_Insert(dx, id, 0, extra.text, data) : LB_Insert(dx, id, 0, extra.text, data)) != 0;
    return (kind == ListKind::combo ? CB_Add(dx, id, extra.text, data) : LB_Add(dx, id, extra.text, data)) != 0;
}

} // namespace

HRESULT OpenBound(const ConnectionPtr& connection, RecordsetPtr& recordset, std::string_view sql, FillerArgs values)
{
    // Created ahead of the connection check, so the caller's pointer is non-null even when the
    // open fails.
    if (!recordset)
        recordset = ado::Recordset::create();
    if (!connection)
        return E_INVALIDARG;
    return com::guarded([&] {
        auto command = ado::Command::create();
        command->setActiveConnection(connection);
        command->setCommandText(std::string(sql));
        // The markers are positional, so the order of the values is the order of the parameters.
        for (const com::Variant& value : values)
            command->parameters().append(
                ado::Command::createParameter("", boundType(value), ado::adParamInput, 0, value));
        // ADO takes the cursor location into account when the recordset opens, so it is set first.
        recordset->setCursorLocation(ado::adUseClient);
        recordset->open(*command, ado::adOpenStatic, ado::adLockReadOnly);
    });
}

HRESULT OpenFillerQuery(const DictionaryFiller& filler, const ConnectionPtr& connection, RecordsetPtr& recordset,
                        FillerArgs args)
{
    const std::vector<com::Variant> values = boundValues(filler, args);
    return OpenBound(connection, recordset, queryOf(filler, args), values);
}

namespace {

// The steps of a filler around its rows; `rows` null stands for a query that failed to open.
class FillerRun {
public:
    FillerRun(const DictionaryFiller& filler, CFlgDataExchange& dx, int id, FillerArgs args)
        : filler_(filler), dx_(dx), id_(id), args_(args), box_(dx.Control(id), filler.box)
    {
    }

    // Emptying and the first entries, when they come before the query.
    void beforeQuery()
    {
        if (filler_.prepareFirst)
            prepare();
    }

    int fill(const RecordsetPtr& rows)
    {
        if (!rows) {
            if (filler_.emptiesOnFailure && !filler_.appends)
                box_.reset();
            // Entries placed first are not added here: they go in with prepare, which a failed
            // query reaches only when prepareFirst is set.
            if (filler_.extrasWhen == ExtraWhen::always)
                finish();
            return 0;
        }
        if (!filler_.prepareFirst)
            prepare();
        const FillColumns columns = columnsOf(filler_, args_);
        const auto add = filler_.box == ListKind::combo ? CB_AddFromDict : LB_AddFromDict;
        const bool filled = add(dx_, id_, rows, columns.idField, columns.format, columns.textField(0),
                                columns.textField(1), columns.textField(2), columns.textField(3),
                                columns.textField(4)) != 0;
        // Rows that did not go in still get the entries under `opened` and `always`; only `filled`
        // holds them back.
        if (filled || filler_.extrasWhen != ExtraWhen::filled)
            finish();
        // Comes after the top entries, so an entry inserted there is the one selected.
        if (filler_.selectFirst)
            box_.setCurrentIndex(0);
        return filled && extrasIn_ ? 1 : 0;
    }

private:
    void addExtras(ExtraPlace place)
    {
        // addExtra stands left of &&, so a failed entry does not stop the later ones but keeps the
        // answer at 0.
        for (const FillerExtra& extra : filler_.extras)
            if (extra.text && extra.place == place && isSet(args_, extra.flag))
                extrasIn_ = addExtra(filler_.box, dx_, id_, extra) && extrasIn_;
    }

    void prepare()
    {
        if (!filler_.appends)
            box_.reset();
        addExtras(ExtraPlace::first);
    }

    void finish()
    {
        addExtras(ExtraPlace::top);
        addExtras(ExtraPlace::end);
    }

    const DictionaryFiller& filler_;
    CFlgDataExchange& dx_;
    int id_;
    FillerArgs args_;
    ListControl box_;
    bool extrasIn_ = true;
};

} // namespace

int RunDictionaryFiller(const DictionaryFiller& filler, const ConnectionPtr& connection, CFlgDataExchange& dx, int id,
                        FillerArgs args)
{
    FillerRun run(filler, dx, id, args);
    run.beforeQuery();
    RecordsetPtr rows;
    if (const HRESULT hr = OpenFillerQuery(filler, connection, rows, args); FAILED(hr)) {
        qWarning("%.*s: nie można odczytać słownika: %s", static_cast<int>(filler.name.size()), filler.name.data(),
                 com::ComError(hr, com::takeErrorInfo()).description().c_str());
        // OpenBound leaves a recordset object behind on failure, and fill knows a failed query
        // only by null.
        rows = nullptr;
    }
    return run.fill(rows);
}

int FillDictionaryRows(const DictionaryFiller& filler, const RecordsetPtr& rows, CFlgDataExchange& dx, int id,
                       FillerArgs args)
{
    FillerRun run(filler, dx, id, args);
    run.beforeQuery();
    return run.fill(rows);
}

RecordsetPtr HostParameterRows(IFlgInstance* instance, long parameter)
{
    if (!instance)
        throw com::ComError(E_POINTER);
    com::ComPtr<IDispatch> cached;
    if (FAILED(instance->GetParam(parameter, cached.put())) || !cached)
        return nullptr;
    RecordsetPtr rows = ado::recordsetOf(cached.get());
    // Moving in an empty recordset raises an error in ADO; it is empty when bof and eof hold
    // together.
    if (rows && !(rows->bof() && rows->eof()))
        rows->moveFirst();
    return rows;
}

} // namespace qx::controls
