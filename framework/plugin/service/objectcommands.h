#pragma once
// The six object commands a list of a service may offer on its rows (add, add as a copy, delete,
// edit, show, print), as far as its view answers them: the row's record object is created by class
// and driven through IFlgItem and IFlgItemView; change notifications keep the list in step
// afterwards. The list itself is reached through CFlgListAccess, which the grid view gives over its
// grid container.

#include "interfaces/services.h"
#include "platform/com/variant.h"

#include <array>
#include <vector>

namespace qx::controls {
struct TipAnchor;
}

class QWidget;

namespace qx::flg {

class CFlgServiceView;

// What the object commands need of their list.
class CFlgListAccess {
public:
    virtual ~CFlgListAccess() = default;
    // The current row's identifier; false without a current row.
    virtual bool GetID(qx::com::Variant& id) = 0;
    // The list read again, standing on the row; false when the row is not in it (its condition).
    virtual bool PostAdd(const qx::com::Variant& id) = 0;
    virtual bool PostEdit(const qx::com::Variant& id) = 0;
    // Takes the deleted record's row out, wherever the list stands; false when it has none.
    virtual bool PostDel(const qx::com::Variant& id) = 0;
    virtual void RefreshGrid() = 0;
    virtual QWidget* ListWindow() = 0;
};

class CFlgGridViewCommOpHelper {
public:
    // One entry per command of a range: the record class and the parameter a new record gets.
    struct ItemEntry {
        CLSID clsid = GUID_NULL;
        qx::com::Variant param = std::int32_t{0};
    };

    CFlgGridViewCommOpHelper(CFlgServiceView& view, CFlgListAccess& list) : m_view(view), m_list(list) {}
    virtual ~CFlgGridViewCommOpHelper() = default;

    virtual bool IsItemClass(REFCLSID clsid) const;
    virtual HRESULT AddItem(UINT command, qx::com::Variant* newKey);
    virtual HRESULT AddItemCopy(const qx::com::Variant& id, UINT command, qx::com::Variant* newKey);
    virtual HRESULT DeleteItem(const qx::com::Variant& id, UINT command);
    virtual HRESULT EditItem(const qx::com::Variant& id, UINT command);
    virtual HRESULT ShowItem(const qx::com::Variant& id, UINT command);
    virtual HRESULT PrintItem(const qx::com::Variant& id, UINT command);
    // Keeps the list in step with a change the host announced; returns 0.
    virtual HRESULT OnObjectChanged(REFCLSID clsid, long kind, const qx::com::Variant& id);

    void SetWatchedClasses(const std::vector<CLSID>& classes) { m_arrWatched = classes; }
    bool IsWatchedClass(REFCLSID clsid) const;
    HRESULT ShowError(QWidget* owner, HRESULT hr, IUnknown* object, REFIID iid);
    void ShowMessage(QWidget* owner, const std::string& text);

    // An object command the view answers, for its current row where it needs one; any other does
    // nothing.
    void OnObjectCommand(UINT command);

    std::array<ItemEntry, 16> m_aItem;
    std::vector<CLSID> m_arrWatched;

private:
    enum class Operation { Add, AddCopy, Delete, Edit, Show, Print };
    HRESULT ShowError(const qx::controls::TipAnchor& owner, HRESULT hr, IUnknown* object, REFIID iid);
    HRESULT Run(Operation operation, UINT command, const qx::com::Variant& id, qx::com::Variant* newKey);

    CFlgServiceView& m_view;
    CFlgListAccess& m_list;
};

} // namespace qx::flg
