/*
 * Joins four stubs into one COM object, so a control given a single pointer can query it for the
 * instance, the data factory, the pool or the text interface. A test sets the answers through
 * public members before it runs the control and reads the recorded calls from other public members
 * afterwards. No call here resets the recorded tips, previews or the count of added objects, so
 * they add up over the life of one host.
 */
#pragma once
// The host as controls see it in tests, as one small object: the instance (the rights it denies,
// the tips it is asked to show), the data factory (the connection of kind 3), the object pool and
// the program's name. Everything else answers E_NOTIMPL.

#include "interfaces/host.h"
#include "interfaces/testing/datafactorystandin.h"
#include "platform/ado/com_objects.h"
#include "platform/com/object.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qx::controls::testing {

// The overrides that answer E_NOTIMPL leave their out parameters untouched, so a caller must set
// its variable before the call or check the result.
class InstanceStub : public IFlgInstance {
public:
    struct Tip {
        std::string title;
        std::string text;
        // Kept as given and not owned: it dangles once the test destroys the widget.
        QWidget* window;
    };
    std::vector<Tip> tips;
    struct Preview {
        qx::com::Variant preview;
        qx::com::Variant id;
        long mode;
    };
    std::vector<Preview> previews;
    // What GetPreviewState answers: nonzero, no automatic preview.
    long previewState = 0;
    // Rights the user lacks.
    std::set<long> denied;

    // A right is granted unless listed: with denied = {7}, right 7 gives E_ACCESSDENIED and right
    // 8 gives S_OK. The text argument is not written in either case.
    HRESULT CheckRight(long right, qx::com::Bstr*) override { return denied.contains(right) ? E_ACCESSDENIED : S_OK; }
    HRESULT ShowTip(const char* title, const char* text, QWidget* window) override
    {
        // A std::string must not be built from a null pointer, so a null title or text is recorded
        // as an empty one; the record does not tell the two apart.
        tips.push_back({title ? title : "", text ? text : "", window});
        return S_OK;
    }

    long IsProgIdEnabled(const char*) override { return 1; }
    HRESULT SelectConfigNode(const char*, qx::xml::Node*) override { return E_NOTIMPL; }
    HRESULT RefreshAllServices(REFGUID, long, const qx::com::Variant&) override { return E_NOTIMPL; }
    HRESULT GetParam(long, IDispatch**) override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT Reserved8() override { return E_NOTIMPL; }
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT QueryHostOption(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT ShowRightDenied(long, QWidget*) override { return E_NOTIMPL; }
    HRESULT ShowPreview(const qx::com::Variant& preview, const qx::com::Variant& id, long mode) override
    {
        previews.push_back({preview, id, mode});
        return S_OK;
    }
    long GetPreviewState() override { return previewState; }
    HRESULT Reserved15() override { return E_NOTIMPL; }
    HRESULT Reserved16() override { return E_NOTIMPL; }
    HRESULT Reserved17() override { return E_NOTIMPL; }
    HRESULT ShowTipAt(const char*, const char*, long, long) override { return E_NOTIMPL; }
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
    HRESULT IsEmbeddedStart() override { return E_FAIL; }
};

class FactoryStub : public qx::interfaces::testing::DataFactoryStandIn {
public:
    // What kind 3 gives; none: S_FALSE.
    std::shared_ptr<qx::ado::Connection> connection;

    // Wraps the shared connection anew on each successful call and detaches the wrapper, so the
    // reference passes to the caller, who must release it. The stub keeps its own share and can
    // answer again.
    HRESULT GetConnection(long kind, IDispatch** result) override
    {
        // S_FALSE passes SUCCEEDED() although the result was not written, so callers must compare
        // with S_OK or start from a null pointer.
        if (kind != 3 || !connection)
            return S_FALSE;
        *result = qx::ado::wrapConnection(connection).detach();
        return S_OK;
    }
};

// The pool of objects by GUID.
class PoolStub : public IFlgPool {
public:
    using Objects = std::vector<std::pair<GUID, qx::com::ComPtr<IUnknown>>>;
    Objects objects;
    int added = 0;

    HRESULT RemoveObject(REFGUID key, REFIID iid, void** object) override
    {
        const auto it = find(key);
        if (it == objects.end())
            return S_FALSE;
        // Copied before the erase, which destroys the entry and invalidates the iterator; the copy
        // keeps the object alive until the query is done. The entry is gone even when the object
        // lacks the wanted interface.
        const qx::com::ComPtr<IUnknown> found = it->second;
        objects.erase(it);
        return found->QueryInterface(iid, object);
    }
    HRESULT GetObject(REFGUID key, REFIID iid, void** object) override
    {
        const auto it = find(key);
        return it == objects.end() ? S_FALSE : it->second->QueryInterface(iid, object);
    }
    HRESULT AddObject(REFGUID key, IUnknown* object) override
    {
        // Counts calls, not entries: adding the same GUID twice leaves added at 2 but one entry,
        // which still holds the first object, and both calls return S_OK.
        ++added;
        if (find(key) == objects.end())
            objects.emplace_back(key, qx::com::ComPtr<IUnknown>(object));
        return S_OK;
    }

private:
    // The iterator holds only until the next erase or insertion into the vector.
    Objects::iterator find(REFGUID key)
    {
        return std::find_if(objects.begin(), objects.end(), [&](const auto& entry) { return entry.first == key; });
    }
};

// The program's name as text 0.
class TextStub : public IFlgText {
public:
    HRESULT GetText(long id, qx::com::Bstr* text) override
    {
        if (id != 0)
            return E_NOTIMPL;
        *text = qx::com::Bstr("Quillon QX");
        return S_OK;
    }
    HRESULT GetObjectText(const qx::com::Variant&, IUnknown*, qx::com::Bstr*) override { return E_NOTIMPL; }
    HRESULT GetObjectTextSql(const qx::com::Variant&, qx::com::Bstr*) override { return E_NOTIMPL; }
};

class TestHost : public qx::com::Implements<FactoryStub, InstanceStub, PoolStub, TextStub> {
public:
    TestHost() = default;
    explicit TestHost(std::shared_ptr<qx::ado::Connection> connection, std::set<long> deniedRights = {})
    {
        // The parameter hides the member of the same name; without this-> the move would go back
        // into the parameter and the member would stay empty.
        this->connection = std::move(connection);
        denied = std::move(deniedRights);
    }
};

} // namespace qx::controls::testing
