#pragma once
// Every open service of the main window in the order in which they were last brought to the front
// (the head the oldest, the tail the newest), and a position in that order: the service shown now.
// It is at once the set of live services, the back and forward history and the list saved in the
// profile ("Lista\00" … "Lista\14": CLSID, Nazwa, Kontekst, Aktywny) that a new login reopens. The
// queue owns its records; at most fifteen stay once a service has been brought to the front.

#include "frame/window/service.h"

#include <functional>
#include <list>
#include <memory>

namespace qx::base {
class Profile;
}

namespace qx::ui {
class CommandUpdate;
}

namespace qx::frame {

class CRtServiceQueue {
public:
    static constexpr int kLimit = 15;
    static constexpr const char* kListKey = "Lista";

    CRtServiceQueue() = default;
    ~CRtServiceQueue();
    CRtServiceQueue(const CRtServiceQueue&) = delete;
    CRtServiceQueue& operator=(const CRtServiceQueue&) = delete;

    // The host objects new services receive (not owned).
    void SetHost(IFlgInstance* instance, IUnknown* host);

    // The newest record the record's IsSame accepts; null when none.
    CRtService* Find(REFCLSID clsid, const qx::com::Variant& context) const;
    // A new record created at once, not put into the queue; null when creation fails or the host
    // is missing.
    std::unique_ptr<CRtService> CreateService(IFlgFrame* frame, REFCLSID clsid, const qx::com::Variant& context);
    // The record, its object created when it had none; null when that fails (the record stays).
    CRtService* EnsureCreated(IFlgFrame* frame, CRtService* record);

    // Makes the record the newest and current: the forward history is cut, the oldest go beyond
    // fifteen (their windows destroyed). A record of the queue moves; a new one is taken over.
    void BringToFront(CRtService* record);
    void BringToFront(std::unique_ptr<CRtService> record);
    // Moves the current position to the record without reordering.
    void SetCurrent(CRtService* record);
    CRtService* GetCurrent() const { return m_pCurrent; }

    // The record n + 1 steps back (toward the oldest) or forward; the end it walks past otherwise.
    CRtService* GetBack(int n) const;
    CRtService* GetForward(int n) const;
    bool CanGoBack() const;
    bool CanGoForward() const;

    // Unlinks the current record (the position moves to the previous one, else the next) and hands
    // it to the caller.
    std::unique_ptr<CRtService> RemoveCurrent();
    std::unique_ptr<CRtService> Remove(CRtService* record);
    // Every window destroyed through its view, newest first, and every record deleted.
    void RemoveAll();

    // Tells every service, oldest first.
    void RefreshAll(REFGUID clsid, long change, const qx::com::Variant& id);

    // Fills the drop-down list the update object stands on with "%d. %s" entries, nearest first,
    // from the update's id on.
    void FillBackMenu(qx::ui::CommandUpdate& update) const;
    void FillForwardMenu(qx::ui::CommandUpdate& update) const;

    // Writes the list under "Lista" (nothing when empty).
    void SaveList(qx::base::Profile& profile) const;
    // Appends the saved records that `restorable` accepts (registered and configured), not created.
    void LoadList(const qx::base::Profile& profile, const std::function<bool(REFCLSID)>& restorable);

    bool Empty() const { return m_records.empty(); }
    int Count() const { return static_cast<int>(m_records.size()); }
    // Oldest first.
    std::vector<CRtService*> Records() const;

private:
    using Records_ = std::list<std::unique_ptr<CRtService>>;
    Records_::iterator Position(const CRtService* record);
    Records_::const_iterator Position(const CRtService* record) const;
    void SetPosition(Records_::iterator position);
    static void DestroyAndDelete(std::unique_ptr<CRtService> record);
    void FillHistoryMenu(qx::ui::CommandUpdate& update, bool back) const;

    Records_ m_records;
    Records_::iterator m_current = m_records.end();
    CRtService* m_pCurrent = nullptr;
    IFlgInstance* m_pInstance = nullptr;
    IUnknown* m_pHost = nullptr;
};

} // namespace qx::frame
