#pragma once
// A small dictionary behind the interfaces the dictionary edits speak: its rows, a type-ahead
// search over them, a lookup window that "chooses" a row the test names, and a record object
// whose dialogs answer as the test says. Every object counts its uses.

#include "interfaces/data.h"
#include "interfaces/host.h"
#include "interfaces/services.h"
#include "platform/ado/recordset.h"
#include "platform/com/object.h"

#include <string>
#include <vector>

namespace qx::controls::testing {

struct DictionaryRow {
    std::int32_t id;
    std::string name;
};

// What the objects share; a test sets it up and reads the counts.
struct Dictionary {
    std::vector<DictionaryRow> rows;
    int searches = 0;
    int lookupsCreated = 0;
    std::string lookupFilter;
    bool lookupFilterNull = true;
    HRESULT lookupAnswer = S_OK;     // what the lookup window answers
    DictionaryRow lookupChoice{0, ""};
    HRESULT itemDialogAnswer = S_OK; // what the record's dialogs answer
    DictionaryRow newEntry{0, ""};
    qx::com::Variant newContext;     // the context the last new entry was given
    HRESULT newAnswer = S_OK;        // what a new entry answers
    bool newThrows = false;          // a new entry fails by an exception
    std::string renamedTo;

    static Dictionary& current();
    // id, name and the text shown in the list (field 2) of every row whose name begins with text.
    std::shared_ptr<qx::ado::Recordset> Matching(const std::string& text) const;
    std::string NameOf(std::int32_t id) const;
};

constexpr CLSID CLSID_TestSense = qx::base::guid("{A1B2C3D4-0000-4000-8000-000000000001}");
constexpr CLSID CLSID_TestLookup = qx::base::guid("{A1B2C3D4-0000-4000-8000-000000000002}");
constexpr CLSID CLSID_TestItem = qx::base::guid("{A1B2C3D4-0000-4000-8000-000000000003}");

class TestSense : public qx::com::Implements<IFlgInstynkt> {
public:
    static constexpr CLSID clsid = CLSID_TestSense;
    HRESULT GetRecordset(IDispatch** recordset) override;
    HRESULT Init(IUnknown*, const qx::com::Variant&) override { return S_OK; }
    HRESULT Find(const char* text, long maxRows) override;

private:
    std::shared_ptr<qx::ado::Recordset> rows_;
};

class TestLookup : public qx::com::Implements<IFlgLookup, IFlgView, IFlgLookupTarget> {
public:
    static constexpr CLSID clsid = CLSID_TestLookup;
    TestLookup() { ++Dictionary::current().lookupsCreated; }
    HRESULT GetRecordset(IDispatch** recordset) override;
    HRESULT Select(IUnknown*, const qx::com::Variant&) override { return S_OK; }
    HRESULT GetFilter(qx::com::Bstr*) override { return E_NOTIMPL; }
    HRESULT SetFilter(const char* filter) override;
    HRESULT GetWindow(QWidget**) override { return E_NOTIMPL; }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT Create(IUnknown*, IFlgInstance*) override { return Dictionary::current().lookupAnswer; }
    HRESULT OnPicked(IDispatch*) override { return S_OK; }
};

class TestItem : public qx::com::Implements<IFlgItem, IFlgItemView, IFlgText, IFlgData> {
public:
    static constexpr CLSID clsid = CLSID_TestItem;
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT New(IUnknown*, const qx::com::Variant&) override;
    HRESULT Load(IUnknown*, const qx::com::Variant& key) override;
    HRESULT NewCopy(IUnknown*, const qx::com::Variant&) override { return E_NOTIMPL; }
    HRESULT Edit() override { return S_OK; }
    HRESULT EndEdit() override { return S_OK; }
    HRESULT Save() override { return S_OK; }
    HRESULT Validate() override { return S_OK; }
    HRESULT Delete(IUnknown*, const qx::com::Variant&) override { return E_NOTIMPL; }
    HRESULT GetErrorCount(long*) override { return E_NOTIMPL; }
    HRESULT GetErrorText(long, qx::com::Bstr*) override { return E_NOTIMPL; }
    HRESULT CanEdit() override { return S_OK; }
    HRESULT CanDelete() override { return S_OK; }
    HRESULT SetUseTransaction(long) override { return S_OK; }
    HRESULT SetLockWhileEditing(long) override { return S_OK; }
    HRESULT SetCheckRights(long) override { return S_OK; }
    HRESULT SetCallerValue(long) override { return S_OK; }
    HRESULT GetCallerValue(long*) override { return E_NOTIMPL; }
    // IFlgItemView (GetWindow and ContextSensitiveHelp are IFlgView's too).
    HRESULT GetWindow(QWidget**) override { return E_NOTIMPL; }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT Show(IUnknown*, IFlgInstance*) override { return Dictionary::current().itemDialogAnswer; }
    HRESULT Edit(IUnknown*, IFlgInstance*) override;
    HRESULT Delete(IUnknown*, IFlgInstance*) override { return Dictionary::current().itemDialogAnswer; }
    HRESULT Print(IUnknown*, IFlgInstance*) override { return E_NOTIMPL; }
    // IFlgText
    HRESULT GetText(long id, qx::com::Bstr* text) override;
    HRESULT GetObjectText(const qx::com::Variant& key, IUnknown*, qx::com::Bstr* text) override;
    HRESULT GetObjectTextSql(const qx::com::Variant&, qx::com::Bstr*) override { return E_NOTIMPL; }
    // IFlgData
    HRESULT GetKey(qx::com::Variant* key) override;
    HRESULT GetState(qx::com::Variant*) override { return E_NOTIMPL; }
    HRESULT GetCount(long*) override { return E_NOTIMPL; }
    HRESULT GetLockState(long*) override { return E_NOTIMPL; }

private:
    DictionaryRow row_{0, ""};
};

} // namespace qx::controls::testing
