/*
 * Keeps the services as a history, oldest first, with a current record from which back and forward
 * steps count. Bringing a record to the front drops what lay ahead of the current one, appends the
 * record and trims the oldest beyond kLimit, much like a browser history. The list owns its
 * records; Remove and RemoveCurrent hand ownership to the caller, while other removals go through
 * DestroyAndDelete. SaveList and LoadList carry the records to the next run without their objects,
 * which EnsureCreated makes on demand.
 */
#include "frame/window/servicequeue.h"

#include "platform/base/format.h"
#include "platform/base/guid.h"
#include "platform/base/profile.h"
#include "platform/com/com_error.h"
#include "platform/ui/commandupdate.h"
#include "platform/ui/menu.h"

#include <QtWidgets/QMenu>

namespace qx::frame {

namespace {

std::string slotKey(int slot)
{
    // Slot 3 becomes "03" under the list key, so the slots sort in order.
    return qx::base::format("%s\\%02d", CRtServiceQueue::kListKey, slot);
}

} // namespace

CRtServiceQueue::~CRtServiceQueue()
{
    RemoveAll();
}

void CRtServiceQueue::SetHost(IFlgInstance* instance, IUnknown* host)
{
    m_pInstance = instance;
    m_pHost = host;
}

CRtServiceQueue::Records_::iterator CRtServiceQueue::Position(const CRtService* record)
{
    return std::find_if(m_records.begin(), m_records.end(), [&](const auto& r) { return r.get() == record; });
}

CRtServiceQueue::Records_::const_iterator CRtServiceQueue::Position(const CRtService* record) const
{
    return std::find_if(m_records.begin(), m_records.end(), [&](const auto& r) { return r.get() == record; });
}

void CRtServiceQueue::SetPosition(Records_::iterator position)
{
    // m_current and m_pCurrent name the same record and must change together: Remove compares with
    // the pointer, navigation uses the iterator.
    m_current = position;
    m_pCurrent = position == m_records.end() ? nullptr : position->get();
}

CRtService* CRtServiceQueue::Find(REFCLSID clsid, const qx::com::Variant& context) const
{
    // Searches from the newest back, so among equal records the latest in the list is found.
    for (auto record = m_records.rbegin(); record != m_records.rend(); ++record)
        if ((*record)->IsSame(clsid, context)) return record->get();
    return nullptr;
}

std::unique_ptr<CRtService> CRtServiceQueue::CreateService(IFlgFrame* frame, REFCLSID clsid,
                                                           const qx::com::Variant& context)
{
    if (!m_pHost || !m_pInstance) return nullptr;
    // The new record is not in the list yet; the caller owns it until it passes it to
    // BringToFront.
    auto record = std::make_unique<CRtService>(clsid, context);
    if (FAILED(record->Create(frame, m_pInstance, m_pHost))) return nullptr;
    return record;
}

CRtService* CRtServiceQueue::EnsureCreated(IFlgFrame* frame, CRtService* record)
{
    if (!record) return nullptr;
    if (record->IsCreated()) return record;
    return SUCCEEDED(record->Create(frame, m_pInstance, m_pHost)) ? record : nullptr;
}

void CRtServiceQueue::DestroyAndDelete(std::unique_ptr<CRtService> record)
{
    // The window must go while the view is still there, since the record's destructor only
    // releases the interfaces. A record without a window is just released.
    if (record && record->GetWindow()) record->Destroy();
}

// With A B C D and B current, bringing D to the front gives A B D. Bringing B itself gives A B:
// RemoveCurrent makes A current, and the overload then drops D and C as lying ahead of it.
void CRtServiceQueue::BringToFront(CRtService* record)
{
    const auto position = Position(record);
    if (position == m_records.end()) return;
    if (position == m_current) {
        // The current record moves: the position stays with its neighbour, as when it is removed.
        BringToFront(RemoveCurrent());
        return;
    }
    auto owned = std::move(*position);
    m_records.erase(position);
    BringToFront(std::move(owned));
}

void CRtServiceQueue::BringToFront(std::unique_ptr<CRtService> record)
{
    if (!record) return;
    if (m_current != m_records.end())
        while (std::prev(m_records.end()) != m_current) {
            // Each record leaves the list before its window is destroyed, so a call back into the
            // queue no longer finds it.
            auto forward = std::move(m_records.back());
            m_records.pop_back();
            DestroyAndDelete(std::move(forward));
        }
    m_records.push_back(std::move(record));
    SetPosition(std::prev(m_records.end()));
    // The new record is current and last by now, so trimming from the front does not reach it.
    while (static_cast<int>(m_records.size()) > kLimit) {
        auto oldest = std::move(m_records.front());
        m_records.pop_front();
        DestroyAndDelete(std::move(oldest));
    }
}

void CRtServiceQueue::SetCurrent(CRtService* record)
{
    const auto position = Position(record);
    if (position != m_records.end()) SetPosition(position);
}

// n counts from zero and stops at the oldest record: in A B C D with D current, 0 gives C, 1 gives
// B and 9 gives A. At the oldest record the result is that record itself, not null.
CRtService* CRtServiceQueue::GetBack(int n) const
{
    if (m_current == m_records.end()) return nullptr;
    auto position = Records_::const_iterator(m_current);
    for (int step = 0; step <= n && position != m_records.begin(); ++step) --position;
    return position->get();
}

CRtService* CRtServiceQueue::GetForward(int n) const
{
    if (m_current == m_records.end()) return nullptr;
    auto position = Records_::const_iterator(m_current);
    for (int step = 0; step <= n && std::next(position) != m_records.end(); ++step) ++position;
    return position->get();
}

bool CRtServiceQueue::CanGoBack() const
{
    return m_current != m_records.end() && m_current != m_records.begin();
}

bool CRtServiceQueue::CanGoForward() const
{
    return m_current != m_records.end() && std::next(m_current) != m_records.end();
}

std::unique_ptr<CRtService> CRtServiceQueue::RemoveCurrent()
{
    if (m_current == m_records.end()) return nullptr;
    auto record = std::move(*m_current);
    const auto next = m_records.erase(m_current);
    // The left neighbour becomes current; if the first record was removed, its successor does, or
    // end() when the list is now empty.
    if (next != m_records.begin()) SetPosition(std::prev(next));
    else SetPosition(next);
    return record;
}

std::unique_ptr<CRtService> CRtServiceQueue::Remove(CRtService* record)
{
    if (record && record == m_pCurrent) return RemoveCurrent();
    const auto position = Position(record);
    if (position == m_records.end()) return nullptr;
    auto owned = std::move(*position);
    // m_current must stay valid when another element is erased, which holds for the iterators of a
    // std::list but not for those of a vector or deque.
    m_records.erase(position);
    return owned;
}

void CRtServiceQueue::RemoveAll()
{
    // Cleared first, so that m_pCurrent does not point to a record that is being destroyed.
    SetPosition(m_records.end());
    while (!m_records.empty()) {
        auto newest = std::move(m_records.back());
        m_records.pop_back();
        DestroyAndDelete(std::move(newest));
    }
    m_current = m_records.end();
}

void CRtServiceQueue::RefreshAll(REFGUID clsid, long change, const qx::com::Variant& id)
{
    // Records without an object answer S_OK and do nothing; one service's failure does not keep
    // the others from being refreshed.
    for (const auto& record : m_records) record->Refresh(clsid, change, id);
}

// Lists the nearest record first under consecutive ids from update.id, so the entry at offset n is
// the record GetBack(n) or GetForward(n) returns. In A B C D with C current, the back menu reads
// "1. B", "2. A" and the forward menu "1. D".
void CRtServiceQueue::FillHistoryMenu(qx::ui::CommandUpdate& update, bool back) const
{
    QMenu* menu = update.menu;
    if (!menu) return;
    while (qx::ui::menuItemCount(menu) > 0) qx::ui::deleteMenuItem(menu, 0);
    if (m_current == m_records.end()) return;
    int item = 0;
    UINT id = update.id;
    const auto add = [&](const CRtService& record) {
        qx::ui::insertCommand(menu, item, id++, qx::base::format("%d. %s", item + 1, record.Caption().c_str()));
        ++item;
    };
    auto record = Records_::const_iterator(m_current);
    if (back) {
        while (record != m_records.begin()) add(**--record);
    } else {
        while (++record != m_records.end()) add(**record);
    }
    update.enableChanged = true;
}

void CRtServiceQueue::FillBackMenu(qx::ui::CommandUpdate& update) const
{
    FillHistoryMenu(update, true);
}

void CRtServiceQueue::FillForwardMenu(qx::ui::CommandUpdate& update) const
{
    FillHistoryMenu(update, false);
}

void CRtServiceQueue::SaveList(qx::base::Profile& profile) const
{
    // An empty queue writes nothing, so the list saved earlier stays.
    if (m_records.empty()) return;
    qx::base::Profile::Batch batch(profile);
    auto record = m_records.begin();
    // Runs over every slot up to kLimit, not just the used ones, so that records of a longer list
    // saved before do not come back.
    for (int slot = 0; slot < kLimit; ++slot) {
        const std::string key = slotKey(slot);
        if (record == m_records.end()) {
            // Names compare without case: this empties "CLSID" and marks the slot free.
            profile.writeBinary(key, "clsid", {});
            continue;
        }
        const CRtService& service = **record;
        const auto bytes = qx::base::guidBytes(service.Clsid());
        profile.writeBinary(key, "CLSID", bytes);
        profile.writeString(key, "Nazwa", service.Caption());
        profile.writeInt(key, "Aktywny", record == m_current ? 1 : 0);
        // A context that is not text is not kept: an older slot's text must not come back as it.
        if (service.Context().vt() == VT_BSTR) profile.writeString(key, "Kontekst", service.Context().toText());
        else profile.deleteValue(key, "Kontekst");
        ++record;
    }
    batch.commit();
}

void CRtServiceQueue::LoadList(const qx::base::Profile& profile, const std::function<bool(REFCLSID)>& restorable)
{
    for (int slot = 0; slot < kLimit; ++slot) {
        const std::string key = slotKey(slot);
        const auto bytes = profile.readBinary(key, "CLSID");
        // A class id has 16 bytes; an emptied slot fails this test. Reading goes on after it, so a
        // gap does not end the list.
        if (!bytes || bytes->size() != 16) continue;
        const CLSID clsid = qx::base::guidFromBytes(bytes->data());
        if (!restorable(clsid)) continue;
        // Only the record is made here, with its context as text; the service object follows in
        // EnsureCreated.
        auto record = std::make_unique<CRtService>(profile.readString(key, "Nazwa"), clsid,
                                                   qx::com::Variant(profile.readString(key, "Kontekst")));
        const bool active = profile.readInt(key, "Aktywny", 0) != 0;
        m_records.push_back(std::move(record));
        if (active) SetPosition(std::prev(m_records.end()));
    }
    // If no restored slot was marked active, for example because restorable refused its class, the
    // last record becomes current.
    if (!m_records.empty() && m_current == m_records.end()) SetPosition(std::prev(m_records.end()));
}

std::vector<CRtService*> CRtServiceQueue::Records() const
{
    std::vector<CRtService*> records;
    for (const auto& record : m_records) records.push_back(record.get());
    return records;
}

} // namespace qx::frame
