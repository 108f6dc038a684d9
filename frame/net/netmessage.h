#pragma once
// The message writer: stores one news message of the online services, with its attachments, in the
// office database. A message the database already holds (by the service's identifier) is kept as it
// is, so a run that offers the same messages again stores nothing twice.

#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/com/oleauto.h"

#include <optional>
#include <string>
#include <vector>

namespace qx::frame {

struct INetMessage : IUnknown {
    static constexpr IID iid = qx::base::guid("{AAB6ACD7-1712-4308-9B9B-06A325A24ADF}");

    virtual HRESULT Add(long id, long senderType, const char* senderNip, const char* senderUser, const char* recipient,
                        long category, const char* title, const char* text, DATE date) = 0;
    virtual HRESULT AddAttachment(const char* name, const char* url) = 0;
    // The message and its attachments in one transaction on the ADO connection.
    virtual HRESULT Save(IDispatch* connection) = 0;
};

inline constexpr CLSID CLSID_NetMessage = qx::base::guid("{71F5BAA3-B475-4143-B565-FBCD6EBF0985}");

class CNetMessage : public qx::com::Implements<INetMessage> {
public:
    static constexpr CLSID clsid = CLSID_NetMessage;

    HRESULT Add(long id, long senderType, const char* senderNip, const char* senderUser, const char* recipient,
                long category, const char* title, const char* text, DATE date) override;
    HRESULT AddAttachment(const char* name, const char* url) override;
    HRESULT Save(IDispatch* connection) override;

private:
    using Text = std::optional<std::string>;
    struct Attachment {
        Text name;
        Text url;
    };

    bool m_bAdded = false;
    long m_nId = 0;
    long m_nSenderType = 0;
    Text m_strSenderNip, m_strSenderUser, m_strRecipient, m_strTitle, m_strText;
    long m_nCategory = 0;
    DATE m_dDate = 0;
    std::vector<Attachment> m_attachments;
};

} // namespace qx::frame
