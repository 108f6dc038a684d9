#pragma once
// What the dictionary edits share when they open a dictionary's windows through its COM objects:
// the host's data factory with its instance (tips at the edit) and the program's name, the wait
// cursor, the focus given back after a modal window, and a new entry added through its record
// object.

#include "controls/core/export.h"
#include "interfaces/data.h"
#include "interfaces/host.h"
#include "interfaces/services.h"
#include "platform/com/com_ptr.h"
#include "platform/com/variant.h"

#include <QtCore/QPointer>

#include <string>

class QWidget;

namespace qx::controls {

class QV_EXPORT DictionaryHost {
public:
    IFlgDataFactory* Factory() const { return m_pDataFactory.get(); }
    void SetFactory(IFlgDataFactory* factory) { m_pDataFactory = factory; }
    explicit operator bool() const { return m_pDataFactory != nullptr; }
    qx::com::ComPtr<IFlgInstance> Instance() const;
    // The host's text 0; empty when it has none.
    std::string ProgramName() const;
    // Shows the failure's description as a tip at the edit and answers the failure.
    HRESULT Tip(QWidget* edit, HRESULT hr, IUnknown* object, REFIID iid, const std::string& title) const;

private:
    qx::com::ComPtr<IFlgDataFactory> m_pDataFactory;
};

// The application's wait cursor for the life of the object.
class QV_EXPORT WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Remembers the window that has the focus; Restore gives it back, or to the nearest visible
// window above it when it is hidden now.
class QV_EXPORT FocusKeeper {
public:
    FocusKeeper();
    void Restore() const;

private:
    QPointer<QWidget> m_remembered;
};

// A new entry of a dictionary: the record object of the class is made a new entry with the
// context and its edit dialog shown. S_OK with the entry when the user saved it; a failure has
// been shown as a tip with the title; any other result (cancelled) changes nothing.
QV_EXPORT HRESULT NewDictionaryEntry(const DictionaryHost& host, QWidget* edit, const CLSID& clsid,
                                     const qx::com::Variant& context, const std::string& title,
                                     qx::com::ComPtr<IUnknown>& entry);
// The entry's key and its name on one line.
QV_EXPORT void EntryKeyAndName(IUnknown* entry, qx::com::Variant& key, std::string& name);

} // namespace qx::controls
