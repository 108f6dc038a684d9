#pragma once
// Edits that complete what the user types from the values already standing in one text column of
// a table. After a pause in typing the edit looks up the first value that begins with the typed
// text (case aside), shows it with the completed part selected and remembers its row's
// identifier; Enter commits that identifier as the edit's value and tells the parent (code 9).
// The typed text reaches the database only as a bound parameter, its wildcards taken literally.

#include "controls/core/subclasswnd.h"
#include "platform/com/variant.h"

#include <memory>
#include <string>

class QKeyEvent;

namespace qx::ado {
class Connection;
}

namespace qx::controls {

constexpr UINT DISTINCT_TIMER_ID = 1001;

class QV_EXPORT CVelDistinctSub : public CSubclassWnd {
public:
    explicit CVelDistinctSub(bool autoDelete = true) : CSubclassWnd(autoDelete) {}
    const qx::com::Variant& GetId() const { return m_vId; }
    // Sets the committed identifier alone: no text, no notification.
    void SetId(const qx::com::Variant& id);
    // Starts a new search.
    virtual void Reset() {}
    // Takes the value found for the text typed so far, searching at once when no search has finished.
    virtual void Commit() {}

protected:
    qx::com::Variant m_vId = qx::com::Variant::null();
    qx::com::Variant m_vFoundId = qx::com::Variant::null();
    UINT m_nTimer = 0;
    int m_nTimerDelay = 300;
};

class QV_EXPORT CVelDistStringSub : public CVelDistinctSub {
public:
    explicit CVelDistStringSub(bool autoDelete = false) : CVelDistinctSub(autoDelete) {}

    // The connection (an ADO connection as IDispatch), the identifier and text columns, the table
    // text after FROM and an extra condition after the search's own (both the program's SQL).
    void Init(IDispatch* connection, const char* idField, const char* textField, const char* from, const char* where);
    bool windowProc(QEvent* event) override;
    void Reset() override;
    void Commit() override { OnSetFoundId(m_vFoundId); }

    // The statement of one search and its one parameter.
    std::string GetSQL() const;
    // The statement that reads the row of an identifier (its whole-number value); nothing here uses it.
    std::string GetSQL(const qx::com::Variant& id) const;
    std::string SearchParameter(const std::string& typed) const;
    const qx::com::Variant& FoundId() const { return m_vFoundId; }

protected:
    // One search for the edit's text; on a match the edit shows the value with the completed part
    // selected. A failing statement is no match.
    virtual bool Locate(qx::com::Variant& id, qx::com::Variant& text);
    void Search();
    void OnSetId(const qx::com::Variant& id);
    void OnSetFoundId(const qx::com::Variant& id);

private:
    bool OnKeyDown(QKeyEvent* key);
    // A key that changed the text: restart the search or keep a completion the key matched.
    void AfterChange(const std::string& before, const std::string& after, bool deletion);

    std::shared_ptr<qx::ado::Connection> m_pConn;
    std::string m_strIdField;
    std::string m_strTextField;
    std::string m_strFrom;
    std::string m_strWhere;
    bool m_bExact = false;
};

} // namespace qx::controls
