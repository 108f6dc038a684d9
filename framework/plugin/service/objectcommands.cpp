/*
 * Carries out record commands on a list's current row and keeps the list in step with announced
 * changes. OnObjectCommand finds the command's range, reads the row's id where one is needed and
 * goes through a wrapper such as EditItem to Run, which creates the item object, prepares it and
 * calls its view. Run does not change the list's rows; that happens when a notice reaches
 * OnObjectChanged. Both ways use m_aItem, by position for commands and by class for notices.
 */
#include "framework/plugin/service/objectcommands.h"

#include "framework/plugin/service/comflgservice.h"
#include "framework/plugin/service/flgutil.h"
#include "platform/com/com_error.h"

#include <QtWidgets/QApplication>

namespace qx::flg {

using qx::com::ComPtr;
using qx::com::Variant;

namespace {

// The first command of the range `command` lies in.
UINT rangeStart(UINT command) { return command - (command - ID_OBJECT_ADD) % kObjectCommandRange; }

} // namespace

bool CFlgGridViewCommOpHelper::IsItemClass(REFCLSID clsid) const
{
    return std::any_of(m_aItem.begin(), m_aItem.end(), [&](const ItemEntry& entry) { return entry.clsid == clsid; });
}

bool CFlgGridViewCommOpHelper::IsWatchedClass(REFCLSID clsid) const
{
    return std::find(m_arrWatched.begin(), m_arrWatched.end(), clsid) != m_arrWatched.end();
}

HRESULT CFlgGridViewCommOpHelper::ShowError(QWidget* owner, HRESULT hr, IUnknown* object, REFIID iid)
{
    return FlgShowComError(m_view.Instance(), owner, hr, object, iid);
}

HRESULT CFlgGridViewCommOpHelper::ShowError(const qx::controls::TipAnchor& owner, HRESULT hr, IUnknown* object, REFIID iid)
{
    return FlgShowComError(m_view.Instance(), owner, hr, object, iid);
}

void CFlgGridViewCommOpHelper::ShowMessage(QWidget* owner, const std::string& text)
{
    FlgMessageBox(m_view.Instance(), owner, text);
}

// The work has two stages: IFlgItem prepares the record, then IFlgItemView edits, shows, prints or
// deletes it. A failure to create the object is thrown; a failed call of either stage is shown to
// the user and its code returned.
HRESULT CFlgGridViewCommOpHelper::Run(Operation operation, UINT command, const Variant& id, Variant* newKey)
{
    // Indexed by the operation's numeric value, so the order here must match the enumeration.
    static constexpr UINT firstOf[] = {ID_OBJECT_ADD, ID_OBJECT_ADDCOPY, ID_OBJECT_DELETE,
                                       ID_OBJECT_EDIT, ID_OBJECT_SHOW, ID_OBJECT_PRINT};
    const UINT first = firstOf[static_cast<int>(operation)];
    if (command < first || command >= first + kObjectCommandRange) return E_INVALIDARG;
    // The offset in the range picks the class: ID_OBJECT_EDIT + 1 uses m_aItem[1], the same entry
    // as ID_OBJECT_ADD + 1, so one position means one class in every range.
    const ItemEntry& entry = m_aItem[command - first];
    FlgWaitCursor wait;
    ComPtr<IFlgDataFactory> factory;
    if (IFlgInstance* instance = m_view.Instance()) {
        const HRESULT hr = instance->QueryInterface(IFlgDataFactory::iid, factory.putVoid());
        // A host without a data factory is accepted, and the item then gets a null factory; other
        // failures are raised.
        if (FAILED(hr) && hr != E_NOINTERFACE) qx::com::throwComError(hr);
    }
    ComPtr<IUnknown> object;
    if (const HRESULT hr = qx::com::createInstance(entry.clsid, nullptr, IID_IUnknown, object.putVoid()); FAILED(hr))
        qx::com::throwComErrorWithInfo(hr);
    HRESULT queried = S_OK;
    const auto item = object.tryAs<IFlgItem>(&queried);
    if (!item) {
        if (queried != E_NOINTERFACE) qx::com::throwComError(queried);
        return E_FAIL;
    }
    // What the command says points where it was given: at the title's link clicked, else beside
    // the control acted in, which for a key or a menu in the list is its current row.
    QWidget* link = m_view.MessageAnchor(nullptr);
    const qx::controls::TipAnchor owner =
        link ? qx::controls::TipAnchor{link, std::nullopt} : qx::controls::TipAnchorIn(m_list.ListWindow());
    HRESULT hr = S_OK;
    // Add, AddCopy and Edit go on only when the first stage gives S_OK: an S_FALSE is returned
    // without a message and no editor opens. For Delete, Show and Print any success code of Load
    // will do.
    bool needsExactSuccess = true;
    switch (operation) {
    case Operation::Add: hr = item->New(factory.get(), entry.param); break;
    case Operation::AddCopy: hr = item->NewCopy(factory.get(), id); break;
    case Operation::Edit: hr = item->Load(factory.get(), id); break;
    default:
        hr = item->Load(factory.get(), id);
        needsExactSuccess = false;
    }
    if (FAILED(hr)) return ShowError(owner, hr, item.get(), IFlgItem::iid);
    if (needsExactSuccess && hr != S_OK) return hr;

    const auto itemView = item.as<IFlgItemView>();
    IUnknown* parent = m_view.Service() ? static_cast<IFlgServiceView*>(m_view.Service()) : nullptr;
    IFlgInstance* instance = m_view.Instance();
    switch (operation) {
    case Operation::Delete: hr = itemView->Delete(parent, instance); break;
    case Operation::Show: hr = itemView->Show(parent, instance); break;
    case Operation::Print: hr = itemView->Print(parent, instance); break;
    default: hr = itemView->Edit(parent, instance);
    }
    if (FAILED(hr)) {
        if (needsExactSuccess) return ShowError(owner, hr, item.get(), IFlgItem::iid);
        return ShowError(owner, hr, itemView.get(), IFlgItemView::iid);
    }
    // The key is asked for after Edit has succeeded, and only for the adding operations; the
    // others start from an id the caller already has.
    if (newKey && (operation == Operation::Add || operation == Operation::AddCopy))
        item.as<IFlgDataSet>()->GetKey(newKey);
    return hr;
}

HRESULT CFlgGridViewCommOpHelper::AddItem(UINT command, Variant* newKey)
{
    return Run(Operation::Add, command, Variant(), newKey);
}

HRESULT CFlgGridViewCommOpHelper::AddItemCopy(const Variant& id, UINT command, Variant* newKey)
{
    return Run(Operation::AddCopy, command, id, newKey);
}

HRESULT CFlgGridViewCommOpHelper::DeleteItem(const Variant& id, UINT command)
{
    return Run(Operation::Delete, command, id, nullptr);
}

HRESULT CFlgGridViewCommOpHelper::EditItem(const Variant& id, UINT command)
{
    return Run(Operation::Edit, command, id, nullptr);
}

HRESULT CFlgGridViewCommOpHelper::ShowItem(const Variant& id, UINT command)
{
    return Run(Operation::Show, command, id, nullptr);
}

HRESULT CFlgGridViewCommOpHelper::PrintItem(const Variant& id, UINT command)
{
    return Run(Operation::Print, command, id, nullptr);
}

void CFlgGridViewCommOpHelper::OnObjectCommand(UINT command)
{
    // A view's own word for a command (a link, a menu of its own) ends here as well when the view
    // does not answer it.
    if (!m_view.RecordCommands().containsId(command)) return;
    Variant key;
    // Rounds down to the range's first command: were a range 16 long, ID_OBJECT_ADD + 35 would
    // give ID_OBJECT_ADD + 32. The cases below match only if each range begins a whole multiple of
    // kObjectCommandRange after ID_OBJECT_ADD.
    const UINT first = rangeStart(command);
    if (first == ID_OBJECT_ADD) {
        AddItem(command, &key);
        return;
    }
    Variant id;
    // All but Add work on an existing record, so without a current row the command ends silently.
    if (!m_list.GetID(id)) return;
    switch (first) {
    case ID_OBJECT_ADDCOPY: AddItemCopy(id, command, &key); break;
    case ID_OBJECT_DELETE: DeleteItem(id, command); break;
    case ID_OBJECT_EDIT: EditItem(id, command); break;
    case ID_OBJECT_SHOW: ShowItem(id, command); break;
    case ID_OBJECT_PRINT: PrintItem(id, command); break;
    default: break;
    }
}

// For an item class, kind 0 asks for a refresh, 1 places an added record, 2 an edited one and 3
// removes a deleted one; other kinds change nothing. A class that is both an item and watched
// takes only the item path.
HRESULT CFlgGridViewCommOpHelper::OnObjectChanged(REFCLSID clsid, long kind, const Variant& id)
{
    // While the service's refresh is off, this method ignores the notice and keeps nothing of it.
    if (m_view.Service() && !m_view.Service()->IsRefreshActive()) return 0;
    if (IsItemClass(clsid)) {
        bool placed = true;
        switch (kind) {
        case 0: m_view.RequestListRefresh(m_list); break;
        case 1: placed = m_list.PostAdd(id); break;
        case 2: placed = m_list.PostEdit(id); break;
        case 3: placed = m_list.PostDel(id); break;
        default: break;
        }
        if (!placed) ShowMessage(m_list.ListWindow(), "Pozycja nie będzie widoczna przy aktualnym filtrze.");
        return 0;
    }
    if (clsid == GUID_NULL || IsWatchedClass(clsid)) m_view.RequestListRefresh(m_list);
    return 0;
}

} // namespace qx::flg
