#pragma once
// Whether the office database is to be archived when the program closes, and the sentence about the
// last archive that the question to the user begins with. The archive parameters are read once, into
// a recordset kept without its connection.

#include "interfaces/office.h"
#include "platform/ado/recordset.h"
#include "platform/com/object.h"
#include "platform/com/oledatetime.h"

#include <memory>

namespace qx::dellora {

// Whole days from the last archive to today: today counts from its midnight while the last archive
// keeps its time of day, and the difference is cut towards zero (yesterday 15:00 gives 0).
long DaysSinceArchive(const qx::com::OleDateTime& lastArchive, const qx::com::OleDateTime& today);
// "Ostatnia archiwizacja została przeprowadzona dnia 05-03-2006." and its forms.
std::string LastArchiveSentence(const qx::com::Variant& lastArchive, const qx::com::Variant& user);

class CCoBackupOnExit : public qx::com::ObjectRoot, public IBackupOnExit {
public:
    static constexpr CLSID clsid = CLSID_CoBackupOnExit;

    HRESULT ReadParameters(IDispatch* connection) override;
    HRESULT GetArchiveOnExit(BOOL* archive) override;
    HRESULT GetConfirmArchive(qx::com::Bstr* message, BOOL* confirm) override;

    // The local date and time; tests fix it.
    virtual qx::com::OleDateTime Now() const { return qx::com::OleDateTime::now(); }

protected:
    IUnknown* findInterface(REFIID iid) override;

private:
    bool HasRow();
    std::shared_ptr<qx::ado::Recordset> m_pParameters;
};

} // namespace qx::dellora
