/*
 * Collects one message in memory and writes it with its attachments in a single transaction. Add
 * starts a message, AddAttachment appends to it, and Save stores the whole; the latter two answer
 * E_UNEXPECTED until Add has run. Save keeps the collected data, so the object can save again or
 * take the next message through Add.
 */
#include "frame/net/netmessage.h"

#include "frame/net/netsql.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"
#include "platform/com/oledatetime.h"

namespace qx::frame {

namespace {

// RETURNING yields a row only when the message was really inserted; an existing nwi_Id yields
// none, and Save relies on that difference.
constexpr const char* kInsertMessage =
    "INSERT INTO net_Wiadomosc (nwi_Id, nwi_NadawcaTyp, nwi_NadawcaNIP, nwi_NadawcaUzytkownik, nwi_Odbiorca, "
    "nwi_Kategoria, nwi_Tytul, nwi_Tresc, nwi_Data) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
    "ON CONFLICT (nwi_Id) DO NOTHING RETURNING nwi_Id";
constexpr const char* kInsertAttachment =
    "INSERT INTO net_Zalacznik (nza_IdWiadomosci, nza_Nazwa, nza_Adres) VALUES (?, ?, ?)";

// Keeps null apart from empty text: null is later bound as SQL NULL, "" as an empty string.
std::optional<std::string> textOf(const char* text)
{
    if (!text) return std::nullopt;
    return std::string(text);
}

} // namespace

HRESULT CNetMessage::Add(long id, long senderType, const char* senderNip, const char* senderUser, const char* recipient,
                         long category, const char* title, const char* text, DATE date)
{
    m_bAdded = true;
    m_nId = id;
    m_nSenderType = senderType;
    m_strSenderNip = textOf(senderNip);
    m_strSenderUser = textOf(senderUser);
    m_strRecipient = textOf(recipient);
    m_nCategory = category;
    m_strTitle = textOf(title);
    m_strText = textOf(text);
    m_dDate = date;
    // Without this the previous message's attachments would be saved under the new identifier.
    m_attachments.clear();
    return S_OK;
}

HRESULT CNetMessage::AddAttachment(const char* name, const char* url)
{
    if (!m_bAdded) return E_UNEXPECTED;
    m_attachments.push_back({textOf(name), textOf(url)});
    return S_OK;
}

HRESULT CNetMessage::Save(IDispatch* connection)
{
    if (!m_bAdded) return E_UNEXPECTED;
    const auto database = connection ? qx::ado::connectionOf(connection) : nullptr;
    if (!database) return E_POINTER;
    return qx::com::guarded([&] {
        // Outside the try, so a transaction that fails to begin is not rolled back.
        database->beginTrans();
        try {
            const auto inserted = RunBound(database, kInsertMessage,
                                           {BoundInt(m_nId), BoundInt(m_nSenderType), BoundText(m_strSenderNip),
                                            BoundText(m_strSenderUser), BoundText(m_strRecipient), BoundInt(m_nCategory),
                                            BoundText(m_strTitle), BoundText(m_strText),
                                            BoundTime(qx::com::OleDateTime(m_dDate))});
            // Saving message 7 with two attachments twice writes one message row and two
            // attachment rows: the second insert returns no row, so the loop is skipped.
            if (inserted && !inserted->eof())
                for (const Attachment& attachment : m_attachments)
                    RunBound(database, kInsertAttachment,
                             {BoundInt(m_nId), BoundText(attachment.name), BoundText(attachment.url)});
            database->commitTrans();
        } catch (...) {
            database->rollbackTrans();
            throw;
        }
    });
}

} // namespace qx::frame
