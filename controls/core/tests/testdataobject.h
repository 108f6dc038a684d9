/*
 * Gives tests an in-memory data object and the helpers to fill it. A test builds a record with
 * definition() and a recordset with memoryRows(), then hands both to add(); the order of those
 * calls sets the number under which the pair is reached. Code under test then asks for the count,
 * a definition or a recordset through the two interfaces, while the test can look at the same rows
 * through rows(). The other interface methods answer E_NOTIMPL.
 */
#pragma once
// A data object for tests: definitions given as records and their working recordsets in memory,
// reached through IFlgDataSetup and IFlgDataSet as the plug-ins' objects are.

#include "interfaces/data.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/com/object.h"

#include <memory>
#include <string>
#include <vector>

namespace qx::controls::testing {

// `More` are further interfaces of the object, which the deriving test implements.
template <class... More>
class TestDataObjectWith : public qx::com::Implements<IFlgDataSetup, IFlgDataSet, More...> {
public:
    // Adds a definition and its rows under the next free number, starting at 0. Add everything
    // before code under test asks for definitions: a growing vector may move its records and leave
    // pointers given out by GetDataDef dangling.
    void add(FLG_DATA_DEF definition, std::shared_ptr<qx::ado::Recordset> rows)
    {
        definitions_.push_back(definition);
        recordsets_.push_back(std::move(rows));
    }
    // The test's own way to the rows. A number out of range, negative ones included, throws
    // std::out_of_range here, while GetRecordset answers the same mistake with E_INVALIDARG.
    std::shared_ptr<qx::ado::Recordset> rows(long definition) const { return recordsets_.at(definition); }

    // Methods answering E_NOTIMPL fail visibly when code under test comes to depend on them; a
    // deriving test can override the ones it needs.
    HRESULT GetKey(qx::com::Variant*) override { return E_NOTIMPL; }
    HRESULT GetState(qx::com::Variant*) override { return E_NOTIMPL; }
    HRESULT GetCount(long*) override { return E_NOTIMPL; }
    HRESULT GetLockState(long*) override { return E_NOTIMPL; }

    HRESULT GetRecordset(long definition, IDispatch** recordset) override
    {
        // The sign is tested before the size, because a negative number would otherwise be used as
        // an index.
        if (definition < 0 || definition >= static_cast<long>(recordsets_.size()))
            return E_INVALIDARG;
        // QueryInterface counts a reference for the caller, who has to release it; that reference
        // keeps the wrapper alive after this statement.
        return qx::ado::wrapRecordset(recordsets_[definition])->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(recordset));
    }
    HRESULT AddRow(long) override { return E_NOTIMPL; }
    HRESULT AddRowGetKey(long, qx::com::Variant*) override { return E_NOTIMPL; }
    HRESULT AddChildRow(long, const qx::com::Variant&, qx::com::Variant*) override { return E_NOTIMPL; }
    HRESULT AddNewRow(long, const qx::com::Variant&, qx::com::Variant*) override { return E_NOTIMPL; }
    HRESULT InitNewRow(long, const qx::com::Variant&, qx::com::Variant*) override { return E_NOTIMPL; }
    HRESULT DeleteRow(long, const qx::com::Variant&) override { return E_NOTIMPL; }

    HRESULT SetRecordset(long, IUnknown*) override { return E_NOTIMPL; }
    // Lends a pointer into definitions_ and copies nothing. The caller must not free it and may
    // use it only while the object lives and no further add() is made.
    HRESULT GetDataDef(long definition, const FLG_DATA_DEF** record) override
    {
        if (definition < 0 || definition >= static_cast<long>(definitions_.size()))
            return E_INVALIDARG;
        *record = &definitions_[definition];
        return S_OK;
    }
    // Valid numbers for GetDataDef and GetRecordset run from 0 to this count less one.
    HRESULT GetDataDefCount(long* count) override
    {
        *count = static_cast<long>(definitions_.size());
        return S_OK;
    }
    HRESULT GetNextTempKey(long*) override { return E_NOTIMPL; }
    HRESULT SetNextTempKey(long) override { return E_NOTIMPL; }
    HRESULT GetSavedRecordset(long, IDispatch**) override { return E_NOTIMPL; }
    HRESULT SetSavedRecordset(long, IUnknown*) override { return E_NOTIMPL; }
    HRESULT SetKey(const qx::com::Variant&) override { return E_NOTIMPL; }
    HRESULT IsLoaded(long, BOOL*) override { return E_NOTIMPL; }
    HRESULT SetRequeryOnFailure(long) override { return E_NOTIMPL; }
    HRESULT GetRequeryOnFailure(long*) override { return E_NOTIMPL; }

private:
    // The two vectors run in parallel: the same index names a definition and its rows, so they may
    // grow only together, in add().
    std::vector<FLG_DATA_DEF> definitions_;
    std::vector<std::shared_ptr<qx::ado::Recordset>> recordsets_;
};

using TestDataObject = TestDataObjectWith<>;

// A recordset in memory with the columns (id int, then texts) and the rows given as texts of
// "key|parent|text" ("-" for NULL).
inline std::shared_ptr<qx::ado::Recordset> memoryRows(const std::string& key, const std::string& link,
                                                       const std::vector<std::vector<std::string>>& rows)
{
    auto recordset = qx::ado::Recordset::create();
    recordset->setCursorLocation(qx::ado::adUseClient);
    // Columns can be added only while the recordset is closed, so all of them come before open().
    // Their order, key, then link if there is one, then the text, is the order of the cells in a
    // row.
    recordset->fields().append(key, qx::ado::adInteger, 4, qx::ado::adFldUpdatable | qx::ado::adFldMayBeNull);
    // An empty link name leaves the column out, and the rows then have two cells instead of three.
    if (!link.empty())
        recordset->fields().append(link, qx::ado::adInteger, 4, qx::ado::adFldUpdatable | qx::ado::adFldMayBeNull);
    recordset->fields().append("nazwa", qx::ado::adVarChar, 400, qx::ado::adFldUpdatable | qx::ado::adFldMayBeNull);
    recordset->open();
    for (const auto& row : rows) {
        recordset->addNew();
        for (std::size_t i = 0; i < row.size(); ++i) {
            // The last cell of a row is taken as text and those before it as numbers, so {"2",
            // "1", "abc"} gives 2, 1 and the text. A row must have a cell for each column: with
            // one missing, its text would land in an integer column.
            const bool number = i + 1 < row.size();
            // The dash is tested first, so it gives NULL in a text column as well and never
            // reaches std::stoi, which would throw.
            if (row[i] == "-")
                recordset->fields()[static_cast<long>(i)].setValue(qx::com::Variant::null());
            else if (number)
                recordset->fields()[static_cast<long>(i)].setValue(qx::com::Variant(static_cast<std::int32_t>(std::stoi(row[i]))));
            else
                recordset->fields()[static_cast<long>(i)].setValue(qx::com::Variant(row[i]));
        }
        recordset->update();
    }
    // Adding leaves the last new row current, so the reader is put back on the first. An empty
    // recordset has no row to move to, and moving there would be an error.
    if (!rows.empty())
        recordset->moveFirst();
    return recordset;
}

// Fills a record from the few values that matter to a test. Index 0 is the root and gets 0 in the
// second field, any other gets 1; the table name is used twice. For example definition(2, 0, "t",
// "id", "up") starts with 2, 1, 0, "t", "t", "id", "up".
inline FLG_DATA_DEF definition(std::int32_t index, std::int32_t parent, const char* table, const char* key,
                               const char* link)
{
    return FLG_DATA_DEF{index, index == 0 ? 0 : 1, parent, table, table, key, link, "*", "", 0, 1};
}

} // namespace qx::controls::testing
