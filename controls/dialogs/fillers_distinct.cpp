#include "controls/dialogs/fillers_distinct.h"

#include "controls/cells/autofill.h"
#include "interfaces/host.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/base/textcase.h"
#include "platform/com/com_error.h"
#include "platform/ui/guard.h"

#include <QtCore/QDebug>

namespace qx::controls {

namespace {

std::string distinctSql(const char* table, const char* textExpr, const char* idExpr, const char* condition, bool ordered)
{
    std::string sql = "SELECT DISTINCT " + std::string(idExpr ? idExpr : "1 AS ID") + ", " + textExpr +
                      " AS TEXT_FIELD FROM " + table;
    if (condition)
        sql += std::string(" WHERE ") + condition;
    return ordered ? sql + " ORDER BY TEXT_FIELD" : sql;
}

// The query's rows, disconnected; the cause of a failure goes to the log.
RecordsetPtr distinctValues(const ConnectionPtr& connection, const std::string& sql)
{
    RecordsetPtr rows;
    if (const HRESULT hr = OpenRS(connection, rows, sql, ado::adOpenStatic, ado::adLockReadOnly); FAILED(hr)) {
        qWarning("Nie można odczytać podpowiedzi: %s", com::ComError(hr, com::takeErrorInfo()).description().c_str());
        return nullptr;
    }
    rows->setActiveConnection(nullptr);
    return rows;
}

// A text value as it is compared: NULL apart from every text.
struct TextKey {
    bool null;
    std::string text;

    static TextKey of(const com::Variant& value)
    {
        return value.isNull() || value.isEmpty() ? TextKey{true, {}} : TextKey{false, value.toText()};
    }
    bool matches(const TextKey& other) const
    {
        return null == other.null && (null || base::equalNoCase(text, other.text));
    }
};

class MergedValues {
public:
    explicit MergedValues(ado::Recordset& query) : rows_(ado::Recordset::create())
    {
        rows_->setCursorLocation(ado::adUseClient);
        for (long field = 0; field < 2; ++field) {
            const ado::Field& column = query.fields()[field];
            rows_->fields().append(column.name(), column.type(), column.definedSize(), ado::adFldUpdatable);
        }
        rows_->open("", nullptr, ado::adOpenStatic, ado::adLockBatchOptimistic, ado::adOptionUnspecified);
    }

    // Adds the row; with `onlyNew`, unless its text is there already, in any case. A NULL text cannot
    // be looked for: with `onlyNew` it raises.
    void add(const com::Variant& id, const com::Variant& text, bool onlyNew)
    {
        const TextKey key = TextKey::of(text);
        if (onlyNew && key.null)
            throw com::ComError(DISP_E_TYPEMISMATCH);
        if (onlyNew)
            for (const TextKey& known : texts_)
                if (known.matches(key))
                    return;
        texts_.push_back(key);
        rows_->addNew();
        rows_->fields()[0L].setValue(id);
        rows_->fields()[1L].setValue(text);
        rows_->update();
    }

    std::size_t rowCount() const { return texts_.size(); }

    RecordsetPtr sorted()
    {
        rows_->setSort("TEXT_FIELD");
        if (!(rows_->bof() && rows_->eof()))
            rows_->moveFirst();
        return rows_;
    }

private:
    RecordsetPtr rows_;
    std::vector<TextKey> texts_;
};

// The distinct values, disconnected, sorted by text: field 0 the identifier expression's value (1
// without one), field 1 TEXT_FIELD. With `extraRows` (their columns named by the two expressions)
// the caller's rows whose text the table lacks, in any case, are added; they are read through a
// clone. Null (the cause in the log) without a table or text expression or when the query fails.
RecordsetPtr distinctValuesOf(const ConnectionPtr& connection, const RecordsetPtr& extraRows, const char* table,
                              const char* textExpr, const char* idExpr, const char* condition)
{
    if (!table || !textExpr)
        return nullptr;
    if (!extraRows)
        return distinctValues(connection, distinctSql(table, textExpr, idExpr, condition, true));
    const RecordsetPtr query = distinctValues(connection, distinctSql(table, textExpr, idExpr, condition, false));
    if (!query)
        return nullptr;
    try {
        MergedValues merged(*query);
        if (query->recordCount() > 0)
            for (query->moveFirst(); !query->eof(); query->moveNext())
                merged.add(query->fields()[0L].value(), query->fields()[1L].value(), false);
        // Whether the caller's rows are matched is settled by the query alone: without its rows,
        // every caller's row goes in as it is.
        const bool matchExtraRows = merged.rowCount() > 0;
        const RecordsetPtr extra = extraRows->clone(ado::adLockReadOnly);
        if (extra->recordCount() > 0)
            for (extra->moveFirst(); !extra->eof(); extra->moveNext())
                merged.add(idExpr ? extra->fields()[idExpr].value() : com::Variant(std::int32_t{1}),
                           extra->fields()[textExpr].value(), matchExtraRows);
        return merged.sorted();
    } catch (...) {
        qWarning("Nie można zebrać podpowiedzi: %s", qx::ui::describeException(std::current_exception()));
        return nullptr;
    }
}

int install(IUnknown* host, CFlgDataExchange& dx, int id, CVelAutoFill& autoFill, const RecordsetPtr& rows)
{
    const auto factory = com::ComPtr<IUnknown>(host).tryAs<IFlgDataFactory>();
    autoFill.Init(factory.get(), ado::wrapRecordset(rows).get(), true);
    QWidget* control = dx.Control(id);
    return control && autoFill.Install(control) ? 1 : 0;
}

} // namespace

int CB_FillDisctinct(IDispatch* connection, IUnknown* host, CFlgDataExchange& dx, int id, CVelAutoFill& autoFill,
                     const char* table, const char* textExpr, const char* idExpr, const char* condition)
{
    const RecordsetPtr rows =
        distinctValuesOf(ado::connectionOf(connection), nullptr, table, textExpr, idExpr, condition);
    return rows ? install(host, dx, id, autoFill, rows) : 0;
}

int CB_FillDistinct(IDispatch* connection, IUnknown* host, CFlgDataExchange& dx, int id, CVelAutoFill& autoFill,
                    RecordsetPtr& extraRows, const char* table, const char* textExpr, const char* idExpr,
                    const char* condition)
{
    if (!extraRows)
        return 0;
    const RecordsetPtr rows =
        distinctValuesOf(ado::connectionOf(connection), extraRows, table, textExpr, idExpr, condition);
    return rows ? install(host, dx, id, autoFill, rows) : 0;
}

} // namespace qx::controls
