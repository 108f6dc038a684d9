#pragma once
// A data object's recordsets as a tree walked level by level: a level is one data definition
// under one row of its parent (or the root definition), its recordset holds exactly the rows of
// that definition that belong to that row. Two sources build the tree: a live data object through
// its IFlgDataSetup and IFlgDataSet, and the outside database definition component for an object
// name. The nodes are made one step at a time and shared through CSmartPtr.

#include "controls/core/export.h"
#include "interfaces/data.h"
#include "platform/ado/recordset.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"

#include <memory>
#include <string>

namespace qx::controls {

template <class T>
using CSmartPtr = std::shared_ptr<T>;
using RsPtr = std::shared_ptr<qx::ado::Recordset>;

class CLevelNode;
class CRsNode;

class QV_EXPORT CTestRsSource {
public:
    virtual ~CTestRsSource() = default;
    // The root level; null when there is none.
    virtual CSmartPtr<CLevelNode> GetFirstLevelNode() = 0;
    virtual HRESULT GetRsCount(long& count) = 0;
    // The whole, unfiltered recordset of the definition at the position.
    virtual HRESULT GetRsContent(long position, RsPtr& recordset) = 0;
};

class QV_EXPORT CLevelNode {
public:
    virtual ~CLevelNode() = default;
    virtual CSmartPtr<CRsNode> GetRsNode() = 0;
    // The next level under the same parent row; null after the last.
    virtual CSmartPtr<CLevelNode> GetNextLevelNode() = 0;
};

class QV_EXPORT CRsNode {
public:
    virtual ~CRsNode() = default;
    // The level's recordset, filtered to the parent row.
    virtual HRESULT GetRs(RsPtr& recordset) = 0;
    // The first child level of the row on which the recordset stands; null when it has none.
    // A key that is no 32-bit integer (NULL among them) raises.
    virtual CSmartPtr<CLevelNode> GetFirstChildLevelNode(const RsPtr& recordset) = 0;
    virtual HRESULT GetTableName(std::string& name) = 0;
    virtual HRESULT GetKeyField(std::string& name) = 0;
    virtual HRESULT GetLinkField(std::string& name) = 0;
};

// Over a live data object. The nodes hold their own reference to it.
class QV_EXPORT CObjTestRsSource : public CTestRsSource {
public:
    explicit CObjTestRsSource(qx::com::ComPtr<IFlgDataSetup> setup);

    CSmartPtr<CLevelNode> GetFirstLevelNode() override;
    HRESULT GetRsCount(long& count) override;
    HRESULT GetRsContent(long position, RsPtr& recordset) override;

private:
    qx::com::ComPtr<IFlgDataSetup> m_pSetup;
};

inline constexpr CLSID CLSID_FlgDbDefinition = qx::base::guid("{E18C8DA6-EE56-4809-B99A-3D190D0DFDCB}");

// The outside database definition component: the definitions of an object found by its name,
// items standing for data definitions.
// The slots keep the component's numbering (IUnknown is 0 to 2); the system uses 7 and 9 to 14.
struct IFlgDbDefinition : IUnknown {
    static constexpr IID iid = qx::base::guid("{85D6ADEA-0CAA-4B1C-B483-D0A26F91C2A1}");
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT Reserved4() = 0;
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT Reserved6() = 0;
    // The object whose data a template stores (may be null), and the template's name.
    virtual HRESULT SetItem(IUnknown* item) = 0;
    virtual HRESULT Reserved8() = 0;
    virtual HRESULT SetName(const char* name) = 0;
    virtual HRESULT GetItemRecordset(long item, IUnknown** recordset) = 0;
    virtual HRESULT Init(IFlgDataFactory* factory, const char* objectName) = 0;
    virtual HRESULT GetItemId(long position, long* item) = 0;
    // Any out pointer may be null.
    virtual HRESULT GetItemInfo(long item, qx::com::Bstr* table, long* parent, qx::com::Bstr* key,
                                qx::com::Bstr* link) = 0;
    virtual HRESULT GetItemCount(long* count) = 0;
};

// Over the database definition component; no deliverable makes one. The component is created by
// the constructor (a failure other than a missing interface raises) and initialised for the
// object on first use, again after a failed try.
class QV_EXPORT CDBTestRsSource : public CTestRsSource {
public:
    CDBTestRsSource(qx::com::ComPtr<IFlgDataFactory> factory, std::string objectName);

    CSmartPtr<CLevelNode> GetFirstLevelNode() override;
    HRESULT GetRsCount(long& count) override;
    HRESULT GetRsContent(long position, RsPtr& recordset) override;

private:
    HRESULT ValidateDbObj();

    qx::com::ComPtr<IFlgDbDefinition> m_pDefinition;
    std::string m_strObjectName;
    bool m_bInitialized = false;
    qx::com::ComPtr<IFlgDataFactory> m_pFactory;
};

} // namespace qx::controls
