/*
 * Creates a dictionary record through COM, runs its edit dialog and shows failures as tips at the
 * edit that asked. NewDictionaryEntry goes through creation, New and Edit in that order and stops
 * at the first failure; EntryKeyAndName can then read the key and name of the entry it gave back.
 * The factory held by DictionaryHost serves New and also leads to the instance that shows the
 * tips.
 */
#include "controls/cells/dictionaryops.h"

#include "controls/cells/sensesub.h"
#include "controls/core/errorinfo.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace qx::controls {

qx::com::ComPtr<IFlgInstance> DictionaryHost::Instance() const
{
    return m_pDataFactory ? m_pDataFactory.tryAs<IFlgInstance>() : qx::com::ComPtr<IFlgInstance>();
}

std::string DictionaryHost::ProgramName() const
{
    if (auto instance = Instance())
        if (auto text = instance.tryAs<IFlgText>()) {
            qx::com::Bstr name;
            if (SUCCEEDED(text->GetText(0, &name)) && name.c_str())
                return name.c_str();
        }
    return {};
}

HRESULT DictionaryHost::Tip(QWidget* edit, HRESULT hr, IUnknown* object, REFIID iid, const std::string& title) const
{
    const CGetErrorInfo error(hr, object, iid);
    if (auto instance = Instance())
        instance->ShowTip(title.c_str(), error.Description().c_str(), edit);
    return hr;
}

// Qt keeps override cursors on a stack, so this set needs exactly one restore, the destructor's.
WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

FocusKeeper::FocusKeeper() : m_remembered(QApplication::focusWidget()) {}

void FocusKeeper::Restore() const
{
    // The QPointer is null once the remembered widget is deleted; then no focus is set.
    QWidget* w = m_remembered;
    while (w && !w->isVisible())
        w = w->parentWidget();
    if (w)
        w->setFocus();
}

HRESULT NewDictionaryEntry(const DictionaryHost& host, QWidget* edit, const CLSID& clsid,
                           const qx::com::Variant& context, const std::string& title, qx::com::ComPtr<IUnknown>& entry)
{
    const WaitCursor wait;
    const FocusKeeper focus;
    qx::com::ComPtr<IUnknown> object;
    HRESULT hr = object.createInstance(clsid);
    if (FAILED(hr))
        return host.Tip(edit, hr, nullptr, GUID_NULL, title);
    // An object without the record's interface is a failed creation as well.
    auto item = object.tryAs<IFlgItem>(&hr);
    if (!item)
        return host.Tip(edit, hr, nullptr, GUID_NULL, title);
    hr = item->New(host.Factory(), context);
    if (FAILED(hr))
        return host.Tip(edit, hr, item.get(), IFlgItem::iid, title);
    auto view = item.as<IFlgItemView>();
    hr = view->Edit(nullptr, host.Instance().get());
    focus.Restore();
    // S_FALSE counts as success for FAILED, so a saved entry is told by S_OK alone; otherwise
    // entry keeps its old value.
    if (hr == S_OK)
        entry = object;
    else if (FAILED(hr))
        host.Tip(edit, hr, view.get(), IFlgItemView::iid, title);
    return hr;
}

void EntryKeyAndName(IUnknown* entry, qx::com::Variant& key, std::string& name)
{
    qx::com::ComPtr<IUnknown> object(entry);
    object.as<IFlgData>()->GetKey(&key);
    qx::com::Bstr text;
    object.as<IFlgText>()->GetText(0, &text);
    name = OneLine(text.c_str() ? text.c_str() : "");
}

} // namespace qx::controls
