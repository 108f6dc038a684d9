/*
 * Stands in for the host with four stubs that TestHost joins into one object. A test hands that
 * object to the code under test, then reads the public members tips, objects and added to see what
 * was asked of it. The remaining operations keep no state and answer with a fixed result. State
 * belongs to the object, so a new TestHost starts with no tips and an empty pool.
 */
#pragma once
// The host objects the dictionary edits talk to, as small test objects: an instance that records
// the tips it is asked to show, a data factory, the object pool and the program's name.

#include "framework/interfaces/host.h"
#include "platform/com/object.h"

#include <string>
#include <vector>

namespace qx::controls::testing {

// IFlgInstance with every operation the controls do not use answering E_NOTIMPL.
class InstanceStub : public IFlgInstance {
public:
    // One ShowTip call. The strings are copies and outlive the caller's buffers; the window is a
    // plain pointer that is not owned, so it may only be compared once that window is gone.
    struct Tip {
        std::string title;
        std::string text;
        QWidget* window;
    };
    // In the order of the calls and never emptied here; a test that looks at one step must clear
    // it or count from the earlier size.
    std::vector<Tip> tips;

    // The same answer for whatever id is asked, so no program id is turned away.
    long IsProgIdEnabled(const char*) override { return 1; }
    HRESULT SelectConfigNode(const char*, qx::xml::Node*) override { return E_NOTIMPL; }
    HRESULT RefreshAllServices(REFGUID, long, const qx::com::Variant&) override { return E_NOTIMPL; }
    HRESULT GetParam(long, IDispatch**) override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT Reserved8() override { return E_NOTIMPL; }
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT QueryHostOption(VARIANT_BOOL*) override { return E_NOTIMPL; }
    // Succeeds for every right without writing the string, which keeps the value the caller gave
    // it.
    HRESULT CheckRight(long, qx::com::Bstr*) override { return S_OK; }
    HRESULT ShowRightDenied(long, QWidget*) override { return E_NOTIMPL; }
    HRESULT Reserved13() override { return E_NOTIMPL; }
    HRESULT Reserved14() override { return E_NOTIMPL; }
    HRESULT Reserved15() override { return E_NOTIMPL; }
    HRESULT Reserved16() override { return E_NOTIMPL; }
    HRESULT Reserved17() override { return E_NOTIMPL; }
    // Not recorded: a tip shown at a position leaves tips as it was.
    HRESULT ShowTipAt(const char*, const char*, long, long) override { return E_NOTIMPL; }
    HRESULT ShowTip(const char* title, const char* text, QWidget* window) override
    {
        // A std::string must not be built from a null pointer, so a null title or text is recorded
        // as an empty one.
        tips.push_back({title ? title : "", text ? text : "", window});
        return S_OK;
    }
    HRESULT ExtensionCall(const qx::com::Variant&, const qx::com::Variant&, long) override { return E_NOTIMPL; }
    HRESULT ExtensionCallEx(const qx::com::Variant&, const qx::com::Variant&, long, long) override { return E_NOTIMPL; }
    HRESULT PostIdleRequest(const char*, const char*) override { return E_NOTIMPL; }
    HRESULT Reserved23() override { return E_NOTIMPL; }
    HRESULT Reserved24() override { return E_NOTIMPL; }
    HRESULT GetProfileValue(const char*, const char*, qx::com::Variant*) override { return E_NOTIMPL; }
    HRESULT WriteProfileValue(const char*, const char*, const qx::com::Variant&) override { return E_NOTIMPL; }
    HRESULT Reserved27(void*) override { return E_NOTIMPL; }
    HRESULT GetFrame(IFlgFrame**) override { return E_NOTIMPL; }
    HRESULT Reserved29(void*) override { return E_NOTIMPL; }
    HRESULT ExtensionQuery() override { return E_NOTIMPL; }
    HRESULT QueryHostSwitch(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT Reserved32() override { return E_NOTIMPL; }
    // Answers E_FAIL where the neighbours answer E_NOTIMPL; both are failures to FAILED(), but a
    // test comparing the exact code sees the difference.
    HRESULT IsEmbeddedStart() override { return E_FAIL; }
};

// Refuses every data operation and writes none of the out parameters, so a caller must look at the
// HRESULT before it reads a result.
class FactoryStub : public IFlgDataFactory {
public:
    HRESULT NewData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT ReadData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT InsertData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT UpdateData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT DeleteData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT RequeryData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT OpenRecordset(IFlgDataSetup*, long) override { return E_NOTIMPL; }
    HRESULT SetConnection(IDispatch*) override { return E_NOTIMPL; }
    HRESULT GetDefaultConnection(IDispatch**) override { return E_NOTIMPL; }
    HRESULT GetConnection(long, IDispatch**) override { return E_NOTIMPL; }
    HRESULT OpenConnection(IDispatch**) override { return E_NOTIMPL; }
    HRESULT GetNewIdentifier(const char*, long, long*) override { return E_NOTIMPL; }
    HRESULT GetAssignedIdentifier(IFlgDataSetup*, const char*, const char*, long, long*) override { return E_NOTIMPL; }
};

// The pool of objects by GUID.
class PoolStub : public IFlgPool {
public:
    // Searched from the front by GUID. AddObject keeps the keys unique; a test that fills the list
    // directly must do the same, or only the first entry of a key is found.
    std::vector<std::pair<GUID, qx::com::ComPtr<IUnknown>>> objects;
    // Calls of AddObject, including those whose key was already there, so it can be larger than
    // objects.size().
    int added = 0;
    HRESULT RemoveObject(REFGUID key, REFIID iid, void** object) override;
    HRESULT GetObject(REFGUID key, REFIID iid, void** object) override;
    HRESULT AddObject(REFGUID key, IUnknown* object) override;
};

// Gives text for id 0 only; other ids and the texts of objects answer E_NOTIMPL.
class TextStub : public IFlgText {
public:
    HRESULT GetText(long id, qx::com::Bstr* text) override;
    HRESULT GetObjectText(const qx::com::Variant&, IUnknown*, qx::com::Bstr*) override { return E_NOTIMPL; }
    HRESULT GetObjectTextSql(const qx::com::Variant&, qx::com::Bstr*) override { return E_NOTIMPL; }
};

// The host as the edits see it: data factory, instance, pool and program name in one object.
class TestHost : public qx::com::Implements<FactoryStub, InstanceStub, PoolStub, TextStub> {};

} // namespace qx::controls::testing
