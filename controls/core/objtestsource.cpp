/*
 * Shows two kinds of storage as the same tree: a live object read through IFlgDataSetup and a
 * database definition read through IFlgDbDefinition. A level node stands for one definition and
 * the key of its parent row; it finds the next sibling level and makes the recordset node. That
 * node opens the recordset, filters it to the parent and finds the first child level for the
 * current row. Both lookups scan the definitions in order, so the order of definitions decides the
 * order of the walk.
 */
#include "controls/core/objtestsource.h"

#include "platform/ado/com_objects.h"
#include "platform/base/format.h"
#include "platform/com/activation.h"
#include "platform/com/com_error.h"

namespace qx::controls {

namespace {

// ---- the live object

// A node over no object has nothing to walk: it raises as any null pointer it meets would.
IFlgDataSetup* required(const com::ComPtr<IFlgDataSetup>& setup)
{
    if (!setup)
        throw com::ComError(E_POINTER);
    return setup.get();
}

// One definition of the object: a failing read (a number outside the definitions) is null.
const FLG_DATA_DEF* definitionOf(IFlgDataSetup* setup, long number)
{
    // Starts as null, so a call that succeeds without setting it also counts as no definition.
    const FLG_DATA_DEF* record = nullptr;
    if (FAILED(setup->GetDataDef(number, &record)))
        return nullptr;
    return record;
}

long definitionCount(IFlgDataSetup* setup)
{
    long count = 0;
    // With a count of 0 the scans for children and siblings find nothing.
    if (FAILED(setup->GetDataDefCount(&count)))
        return 0;
    return count;
}

RsPtr recordsetOfObject(IFlgDataSetup* setup, long number)
{
    // The recordsets come from a second interface of the same object.
    auto data = qx::com::ComPtr<IFlgDataSetup>(setup).as<IFlgDataSet>();
    qx::com::ComPtr<IDispatch> dispatch;
    // The returned code is not looked at; the test of the recordset below decides.
    data->GetRecordset(number, dispatch.put());
    RsPtr recordset = ado::recordsetOf(dispatch.get());
    if (!recordset)
        throw com::ComError(E_POINTER);
    return recordset;
}

// The key of the current row as a 32-bit integer; a value that does not convert raises.
long keyOfRow(const RsPtr& recordset, const std::string& keyField)
{
    if (!recordset)
        throw com::ComError(E_POINTER);
    return recordset->fields()[keyField].value().converted(VT_I4).get<VT_I4>();
}

// Only a recordset with rows gets a filter: the root shows all its rows, a child those of its parent.
void filterToParent(const RsPtr& recordset, long number, const std::string& link, long parentKey)
{
    // Number 3 with link "parent_id" and parent key 17 gives the filter "parent_id=17".
    if (recordset->recordCount() > 0)
        recordset->setFilter(com::Variant(number == 0 ? std::string() : base::format("%s=%ld", link.c_str(), parentKey)));
}

// The two node classes create each other, so GetFirstChildLevelNode is defined after both.
class CObjLevelNode;

// The rows of one definition that belong to one parent row; parentKey has no effect for number 0,
// the root.
class CObjRsNode : public CRsNode {
public:
    CObjRsNode(com::ComPtr<IFlgDataSetup> setup, long number, long parentKey)
        : setup_(std::move(setup)), number_(number), parentKey_(parentKey)
    {
    }

    HRESULT GetRs(RsPtr& recordset) override
    {
        // Read before the recordset is opened, because the filter needs its link field.
        const FLG_DATA_DEF* definition = definitionOf(required(setup_), number_);
        if (!definition)
            throw com::ComError(E_POINTER);
        // A clone, so that the object's own recordset keeps its position and filter.
        recordset = recordsetOfObject(setup_.get(), number_)->clone();
        filterToParent(recordset, number_, definition->szLink, parentKey_);
        return S_OK;
    }

    // Expects a recordset placed on a row, normally the one GetRs handed out: the key of that row
    // becomes the parent key of the child level.
    CSmartPtr<CLevelNode> GetFirstChildLevelNode(const RsPtr& recordset) override;

    HRESULT GetTableName(std::string& name) override { return field(&FLG_DATA_DEF::szTable, name); }
    HRESULT GetKeyField(std::string& name) override { return field(&FLG_DATA_DEF::szKey, name); }
    HRESULT GetLinkField(std::string& name) override { return field(&FLG_DATA_DEF::szLink, name); }

private:
    // The pointer to member picks which text is copied. On a failure, or when no record comes
    // back, the value stays as the caller had it.
    HRESULT field(const char* FLG_DATA_DEF::*member, std::string& value)
    {
        const FLG_DATA_DEF* record = nullptr;
        const HRESULT hr = required(setup_)->GetDataDef(number_, &record);
        if (SUCCEEDED(hr) && record)
            value = record->*member;
        return hr;
    }

    com::ComPtr<IFlgDataSetup> setup_;
    long number_;
    long parentKey_;
};

class CObjLevelNode : public CLevelNode {
public:
    CObjLevelNode(com::ComPtr<IFlgDataSetup> setup, long number, long parentKey)
        : setup_(std::move(setup)), number_(number), parentKey_(parentKey)
    {
    }

    // Opens nothing yet; the recordset is fetched in GetRs.
    CSmartPtr<CRsNode> GetRsNode() override { return std::make_shared<CObjRsNode>(setup_, number_, parentKey_); }

    CSmartPtr<CLevelNode> GetNextLevelNode() override
    {
        const FLG_DATA_DEF* own = definitionOf(required(setup_), number_);
        if (!own)
            return nullptr;
        // Only definitions after the own one qualify, so the walk moves forward and ends. With 1,
        // 2 and 3 under one parent, 1 leads to 2, 2 to 3, and 3 to null; without the flag, 2 would
        // lead back to 1.
        bool metSelf = false;
        const long count = definitionCount(setup_.get());
        for (long position = 0; position < count; ++position) {
            const FLG_DATA_DEF* other = definitionOf(setup_.get(), position);
            if (!other)
                continue;
            // Siblings hang on the same parent row, so the parent key passes on unchanged. The new
            // node is numbered by nIndex, which it later gives to GetDataDef, so index and
            // definition number have to agree.
            if (metSelf && other->nParent == own->nParent && other->nIndex != own->nIndex)
                return std::make_shared<CObjLevelNode>(setup_, other->nIndex, parentKey_);
            if (other->nIndex == number_)
                metSelf = true;
        }
        return nullptr;
    }

private:
    com::ComPtr<IFlgDataSetup> setup_;
    long number_;
    long parentKey_;
};

CSmartPtr<CLevelNode> CObjRsNode::GetFirstChildLevelNode(const RsPtr& recordset)
{
    const FLG_DATA_DEF* own = definitionOf(required(setup_), number_);
    if (!own)
        return nullptr;
    // Read before the scan, so a key that does not convert raises even when the level has no
    // children.
    const long key = keyOfRow(recordset, own->szKey);
    const long count = definitionCount(setup_.get());
    for (long position = 0; position < count; ++position) {
        const FLG_DATA_DEF* child = definitionOf(setup_.get(), position);
        // The second test keeps a definition that names itself as parent, such as a root 0 with
        // parent 0, from becoming its own child and the walk from never ending.
        if (child && child->nParent == number_ && child->nIndex != number_)
            return std::make_shared<CObjLevelNode>(setup_, child->nIndex, key);
    }
    return nullptr;
}

// ---- the database definition component

struct ItemInfo {
    std::string table;
    long parent = 0;
    std::string key;
    std::string link;
};

// Copies the texts out of their COM strings. Without a definition, or when the call fails, the
// names stay empty.
ItemInfo infoOf(IFlgDbDefinition* definition, long item)
{
    ItemInfo info;
    com::Bstr table;
    com::Bstr key;
    com::Bstr link;
    if (definition && SUCCEEDED(definition->GetItemInfo(item, &table, &info.parent, &key, &link))) {
        info.table = table.str();
        info.key = key.str();
        info.link = link.str();
    }
    return info;
}

// The counterpart of CObjRsNode for the definition component. Here the filter is set directly on
// the recordset the component returns, without a clone.
class CDBRsNode : public CRsNode {
public:
    CDBRsNode(com::ComPtr<IFlgDbDefinition> definition, long item, long parentKey)
        : definition_(std::move(definition)), item_(item), parentKey_(parentKey)
    {
    }

    HRESULT GetRs(RsPtr& recordset) override
    {
        if (!definition_)
            throw com::ComError(E_POINTER);
        com::ComPtr<IUnknown> object;
        // As for the live object, the recordset and not the returned code tells whether this
        // worked.
        definition_->GetItemRecordset(item_, object.put());
        recordset = ado::recordsetOf(object.get());
        if (!recordset)
            throw com::ComError(E_POINTER);
        filterToParent(recordset, item_, infoOf(definition_.get(), item_).link, parentKey_);
        return S_OK;
    }

    CSmartPtr<CLevelNode> GetFirstChildLevelNode(const RsPtr& recordset) override;

    HRESULT GetTableName(std::string& name) override { return text(name, 0); }
    HRESULT GetKeyField(std::string& name) override { return text(name, 1); }
    HRESULT GetLinkField(std::string& name) override { return text(name, 2); }

private:
    // Asks GetItemInfo for one text and passes null for the rest. Without a definition it returns
    // E_POINTER, where GetRs raises.
    HRESULT text(std::string& value, int which)
    {
        if (!definition_)
            return E_POINTER;
        com::Bstr result;
        const HRESULT hr = definition_->GetItemInfo(item_, which == 0 ? &result : nullptr, nullptr,
                                                    which == 1 ? &result : nullptr, which == 2 ? &result : nullptr);
        if (SUCCEEDED(hr))
            value = result.str();
        return hr;
    }

    com::ComPtr<IFlgDbDefinition> definition_;
    long item_;
    long parentKey_;
};

class CDBLevelNode : public CLevelNode {
public:
    CDBLevelNode(com::ComPtr<IFlgDbDefinition> definition, long item, long parentKey)
        : definition_(std::move(definition)), item_(item), parentKey_(parentKey)
    {
    }

    CSmartPtr<CRsNode> GetRsNode() override { return std::make_shared<CDBRsNode>(definition_, item_, parentKey_); }

    CSmartPtr<CLevelNode> GetNextLevelNode() override
    {
        if (!definition_)
            return nullptr;
        const long parent = infoOf(definition_.get(), item_).parent;
        long count = 0;
        // When the call fails and leaves the count at 0, the loop does not run and there is no
        // sibling.
        definition_->GetItemCount(&count);
        bool metSelf = false;
        for (long position = 0; position < count; ++position) {
            // Items are known by id, not by position, so each position is translated first. With
            // ids 0, 4 and 7, the last two under 0, item 4 leads to 7 and 7 to null.
            long item = 0;
            if (FAILED(definition_->GetItemId(position, &item)))
                continue;
            if (metSelf && infoOf(definition_.get(), item).parent == parent && item != item_)
                return std::make_shared<CDBLevelNode>(definition_, item, parentKey_);
            if (item == item_)
                metSelf = true;
        }
        return nullptr;
    }

private:
    com::ComPtr<IFlgDbDefinition> definition_;
    long item_;
    long parentKey_;
};

CSmartPtr<CLevelNode> CDBRsNode::GetFirstChildLevelNode(const RsPtr& recordset)
{
    if (!definition_)
        return nullptr;
    // The key field's name comes from the item's own definition, its value from the caller's
    // current row.
    const long key = keyOfRow(recordset, infoOf(definition_.get(), item_).key);
    long count = 0;
    definition_->GetItemCount(&count);
    for (long position = 0; position < count; ++position) {
        long item = 0;
        if (FAILED(definition_->GetItemId(position, &item)))
            continue;
        // An item that is its own parent is left out, as in the live object's tree.
        if (item != item_ && infoOf(definition_.get(), item).parent == item_)
            return std::make_shared<CDBLevelNode>(definition_, item, key);
    }
    return nullptr;
}

} // namespace

// ---- sources

CObjTestRsSource::CObjTestRsSource(com::ComPtr<IFlgDataSetup> setup) : m_pSetup(std::move(setup))
{
}

CSmartPtr<CLevelNode> CObjTestRsSource::GetFirstLevelNode()
{
    // Definition 0 is the root. The node is made even over a null setup; the failure then shows as
    // an exception from GetRs, not as a null root.
    return std::make_shared<CObjLevelNode>(m_pSetup, 0, 0);
}

HRESULT CObjTestRsSource::GetRsCount(long& count)
{
    if (!m_pSetup)
        return E_FAIL;
    return m_pSetup->GetDataDefCount(&count);
}

HRESULT CObjTestRsSource::GetRsContent(long position, RsPtr& recordset)
{
    if (!m_pSetup)
        return E_FAIL;
    com::ComPtr<IFlgDataSet> data;
    const HRESULT query = m_pSetup->QueryInterface(IFlgDataSet::iid, data.putVoid());
    // An object without IFlgDataSet is an ordinary failure for the caller; any other failed query
    // raises.
    if (query == E_NOINTERFACE)
        return E_FAIL;
    com::check(query);
    com::ComPtr<IDispatch> dispatch;
    const HRESULT hr = data->GetRecordset(position, dispatch.put());
    if (FAILED(hr))
        return hr;
    recordset = ado::recordsetOf(dispatch.get());
    // The call may succeed and still return something that is not a recordset.
    return recordset ? S_OK : E_NOINTERFACE;
}

CDBTestRsSource::CDBTestRsSource(com::ComPtr<IFlgDataFactory> factory, std::string objectName)
    : m_strObjectName(std::move(objectName)), m_pFactory(std::move(factory))
{
    const HRESULT hr =
        com::createInstance(CLSID_FlgDbDefinition, nullptr, IFlgDbDefinition::iid, m_pDefinition.putVoid());
    // E_NOINTERFACE is let through: the source then exists without a definition, and ValidateDbObj
    // answers E_FAIL.
    if (FAILED(hr) && hr != E_NOINTERFACE)
        throw com::ComError(hr);
}

// Initialises the definition on first use; the methods below call it before they touch
// m_pDefinition. Only success is remembered, so after a failure the next call tries again.
HRESULT CDBTestRsSource::ValidateDbObj()
{
    if (m_bInitialized)
        return S_OK;
    if (!m_pDefinition)
        return E_FAIL;
    const HRESULT hr = m_pDefinition->Init(m_pFactory.get(), m_strObjectName.c_str());
    m_bInitialized = SUCCEEDED(hr);
    return hr;
}

CSmartPtr<CLevelNode> CDBTestRsSource::GetFirstLevelNode()
{
    // CObjTest::Compare reports a null root as a missing recordset on that side.
    if (FAILED(ValidateDbObj()))
        return nullptr;
    return std::make_shared<CDBLevelNode>(m_pDefinition, 0, 0);
}

HRESULT CDBTestRsSource::GetRsCount(long& count)
{
    const HRESULT hr = ValidateDbObj();
    return FAILED(hr) ? hr : m_pDefinition->GetItemCount(&count);
}

HRESULT CDBTestRsSource::GetRsContent(long position, RsPtr& recordset)
{
    HRESULT hr = ValidateDbObj();
    if (FAILED(hr))
        return hr;
    long item = 0;
    // The caller counts positions, while GetItemRecordset takes an id. Unlike the nodes' GetRs,
    // this returns failures as codes and sets no filter.
    if (FAILED(hr = m_pDefinition->GetItemId(position, &item)))
        return hr;
    com::ComPtr<IUnknown> object;
    if (FAILED(hr = m_pDefinition->GetItemRecordset(item, object.put())))
        return hr;
    recordset = ado::recordsetOf(object.get());
    return recordset ? S_OK : E_NOINTERFACE;
}

} // namespace qx::controls
