/*
 * Keeps a data object's whole state in memory, so that a test can prepare it, pass it through its
 * COM interfaces and look at the result afterwards. Recordsets sit in two maps keyed by definition
 * index: SetRecordset fills the working one and SetSavedRecordset the saved one, and both are read
 * back through handOut. The save and delete callbacks all run through stage, which logs the call,
 * runs the test's hook and picks the result. Tests reach the same state directly through the
 * lower-case methods and public fields.
 */
#pragma once
// A data object as the plug-in framework will make them, reduced to what the data factory asks of it:
// its definitions, key, recordsets and save stages. A stage can be told to fail.

#include "interfaces/data.h"
#include "platform/ado/com_objects.h"
#include "platform/com/object.h"

#include <functional>
#include <map>
#include <vector>

namespace qx::app::testing {

class TestDataObject : public qx::com::ObjectRoot, public IFlgDataSetup, public IFlgDataSet, public IFlgDataCallback {
public:
    explicit TestDataObject(std::vector<FLG_DATA_DEF> definitions) : definitions_(std::move(definitions)) {}

    // A record changed in place, where GetDataDef keeps pointing.
    FLG_DATA_DEF& definition(long n) { return definitions_[static_cast<std::size_t>(n)]; }

    // IFlgData, once for the three interfaces that derive from it.
    HRESULT GetKey(qx::com::Variant* key) override
    {
        if (!key) return E_INVALIDARG;
        *key = key_;
        return S_OK;
    }
    HRESULT GetState(qx::com::Variant* state) override
    {
        *state = std::int32_t{0};
        return S_OK;
    }
    HRESULT GetCount(long* count) override
    {
        *count = 1;
        return S_OK;
    }
    HRESULT GetLockState(long* locked) override
    {
        *locked = 0;
        return S_OK;
    }

    // IFlgDataSetup
    HRESULT SetRecordset(long n, IUnknown* recordset) override
    {
        // A second call for the same index replaces the recordset. The index is not checked
        // against the definitions; a new one simply adds a map entry.
        working_[n] = qx::ado::recordsetOf(recordset);
        return S_OK;
    }
    HRESULT GetDataDef(long n, const FLG_DATA_DEF** record) override
    {
        // Valid indexes run from 0 to the count less one: with two definitions, 2 gives
        // E_INVALIDARG and leaves the output alone. The pointer handed out leads into
        // definitions_, so the caller must not free it or keep it longer than this object.
        if (!record || n < 0 || n >= static_cast<long>(definitions_.size())) return E_INVALIDARG;
        *record = &definitions_[static_cast<std::size_t>(n)];
        return S_OK;
    }
    HRESULT GetDataDefCount(long* count) override
    {
        *count = static_cast<long>(definitions_.size());
        return S_OK;
    }
    HRESULT GetNextTempKey(long* key) override
    {
        *key = nextTemporaryKey;
        return S_OK;
    }
    HRESULT SetNextTempKey(long key) override
    {
        nextTemporaryKey = key;
        return S_OK;
    }
    HRESULT GetSavedRecordset(long n, IDispatch** recordset) override { return handOut(base_, n, recordset); }
    HRESULT SetSavedRecordset(long n, IUnknown* recordset) override
    {
        if (!recordset) return E_INVALIDARG;
        base_[n] = qx::ado::recordsetOf(recordset);
        return S_OK;
    }
    HRESULT SetKey(const qx::com::Variant& key) override
    {
        key_ = key;
        return S_OK;
    }
    HRESULT IsLoaded(long n, BOOL* loaded) override
    {
        // contains comes first because operator[] alone would insert an empty entry for an index
        // never set.
        if (!loaded) return E_INVALIDARG;
        *loaded = working_.contains(n) && working_[n] ? TRUE : FALSE;
        return S_OK;
    }
    HRESULT SetRequeryOnFailure(long on) override
    {
        requeryOnFailure = on;
        return S_OK;
    }
    HRESULT GetRequeryOnFailure(long* on) override
    {
        *on = requeryOnFailure;
        return S_OK;
    }

    // IFlgDataSet: only what is loaded; the factory's own reads are tested directly.
    HRESULT GetRecordset(long n, IDispatch** recordset) override { return handOut(working_, n, recordset); }
    // Row changes through the interface are refused; tests add their rows with addRow instead.
    HRESULT AddRow(long) override { return E_NOTIMPL; }
    HRESULT AddRowGetKey(long, qx::com::Variant*) override { return E_NOTIMPL; }
    HRESULT AddChildRow(long, const qx::com::Variant&, qx::com::Variant*) override { return E_NOTIMPL; }
    HRESULT AddNewRow(long, const qx::com::Variant&, qx::com::Variant*) override { return E_NOTIMPL; }
    HRESULT InitNewRow(long, const qx::com::Variant&, qx::com::Variant*) override { return E_NOTIMPL; }
    HRESULT DeleteRow(long, const qx::com::Variant&) override { return E_NOTIMPL; }

    // IFlgDataCallback
    HRESULT OnDataStage1() override { return stage(1); }
    HRESULT OnDataStage2() override { return stage(2); }
    HRESULT OnDataStage3() override { return stage(3); }
    HRESULT OnDataStage4() override { return stage(4); }
    // Neither of these two leaves an entry in stages or can be made to fail.
    HRESULT OnSaved() override { return S_OK; }
    HRESULT OnSaveFailed() override { return S_OK; }
    // The delete callbacks share the log and the failure switch with the save stages, under the
    // numbers 7 and 8.
    HRESULT OnBeforeDelete() override { return stage(7); }
    HRESULT OnAfterDelete() override { return stage(8); }

    // The recordset must have been set before: at throws std::out_of_range for an index with no
    // entry.
    qx::ado::Recordset& working(long n) { return *working_.at(n); }
    qx::ado::Recordset& base(long n) { return *base_.at(n); }
    const qx::com::Variant& key() const { return key_; }
    // Rows of the working recordset added as a dialog adds them, with the next temporary key.
    std::int32_t addRow(long n, const std::map<std::string, qx::com::Variant>& values)
    {
        auto& rows = working(n);
        rows.addNew();
        // The counter runs downwards: starting from -1, the first row gets -1 and the next -2.
        const std::int32_t key = static_cast<std::int32_t>(nextTemporaryKey--);
        rows.fields()[definitions_[static_cast<std::size_t>(n)].szKey].setValue(key);
        // Written after the key, so an entry for the key field would replace the temporary key in
        // the row, though not in the returned value.
        for (const auto& [field, value] : values) rows.fields()[field].setValue(value);
        rows.update();
        return key;
    }

    long nextTemporaryKey = 0;
    long requeryOnFailure = 0;
    // The stage number that returns stageFailure. Zero matches none of the numbers in use, so by
    // default every stage succeeds.
    int failingStage = 0;
    HRESULT stageFailure = E_FAIL;
    // Stage numbers in the order they were called, the failing one included.
    std::vector<int> stages;
    // Runs inside a stage, before its result (for instance a look-up of an assigned identifier).
    std::function<void(int)> onStage;

protected:
    IUnknown* findInterface(REFIID iid) override
    {
        // IFlgData is a base of all three interfaces, so a direct conversion to it would be
        // ambiguous; AnsweredBy names IFlgDataSetup as the one path to it.
        return qx::com::interfaceFromMap<IFlgDataSetup, IFlgDataSet, IFlgDataCallback,
                                         qx::com::AnsweredBy<IFlgData, IFlgDataSetup>>(this, iid);
    }

private:
    HRESULT stage(int number)
    {
        // The call is logged and the hook run before the result is chosen, so both happen for a
        // failing stage too.
        stages.push_back(number);
        if (onStage) onStage(number);
        return number == failingStage ? stageFailure : S_OK;
    }
    static HRESULT handOut(std::map<long, std::shared_ptr<qx::ado::Recordset>>& rows, long n, IDispatch** out)
    {
        if (!out) return E_INVALIDARG;
        const auto found = rows.find(n);
        // An index never set and one holding a null recordset give the same E_POINTER, and the
        // output is left untouched.
        if (found == rows.end() || !found->second) return E_POINTER;
        // The extra AddRef below gives the caller a reference of its own, which it must release;
        // the local one ends with this method.
        const auto wrapped = qx::ado::wrapRecordset(found->second);
        *out = wrapped.get();
        (*out)->AddRef();
        return S_OK;
    }

    std::vector<FLG_DATA_DEF> definitions_;
    qx::com::Variant key_;
    std::map<long, std::shared_ptr<qx::ado::Recordset>> working_;
    std::map<long, std::shared_ptr<qx::ado::Recordset>> base_;
};

} // namespace qx::app::testing
