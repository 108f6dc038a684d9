/*
 * Decides from the stored archive parameters whether an archive is due on exit and whether to ask
 * the user first. ReadParameters must succeed before the other two calls, which otherwise return
 * E_INVALIDARG; both then work on the same disconnected rows and need no database.
 */
#include "plugins/dictionaries/records/backuponexit.h"

#include "platform/ado/com_objects.h"
#include "platform/com/com_error.h"

#include <cmath>

namespace qx::dellora {

using qx::com::OleDateTime;
using qx::com::Variant;

namespace {

constexpr const char* kParametersSql =
    "SELECT pdp_ArchPytaj, pdp_ArchNaZakoncz, pdp_ArchOkresowa, pdp_ArchInterwal, pdp_ArchNaWybrKomp, "
    "pdp_ArchKomputer, pdp_ArchPokazUst, pdp_ArchDataOst, pdp_ArchUzytkOst FROM pd_Parametr";

bool flag(qx::ado::Recordset& rows, const char* field)
{
    return rows.fields()[field].value().converted(VT_BOOL).get<VT_BOOL>() != 0;
}

} // namespace

// An archive made on the 7th at 15:00 is 2.375 days before midnight of the 10th and counts as 2.
// One made earlier today gives a negative fraction, which truncation turns into 0 where rounding
// down would give -1.
long DaysSinceArchive(const OleDateTime& lastArchive, const OleDateTime& today)
{
    OleDateTime midnight;
    midnight.setDate(today.year(), today.month(), today.day());
    return static_cast<long>(std::trunc((midnight - lastArchive).totalDays()));
}

std::string LastArchiveSentence(const Variant& lastArchive, const Variant& user)
{
    if (lastArchive.isNull() || lastArchive.isEmpty()) return "Archiwizacja nigdy nie była przeprowadzona!";
    const OleDateTime date(lastArchive.converted(VT_DATE).get<VT_DATE>());
    const std::string day = date.format("%d-%m-%Y");
    if (user.isNull() || user.isEmpty()) return "Ostatnia archiwizacja została przeprowadzona dnia " + day + ".";
    return "Ostatnia archiwizacja została przeprowadzona dnia " + day + "\nprzez użytkownika " + user.toText() + ".";
}

IUnknown* CCoBackupOnExit::findInterface(REFIID iid)
{
    return qx::com::interfaceFromMap<IBackupOnExit, qx::com::AnsweredBy<IDispatch, IBackupOnExit>>(this, iid);
}

HRESULT CCoBackupOnExit::ReadParameters(IDispatch* connection)
{
    if (!connection) return E_INVALIDARG;
    // Later calls keep the first result, so changed parameters are seen only by a new object.
    if (m_pParameters) return S_OK;
    return qx::com::guarded([&] {
        auto rows = qx::ado::Recordset::create();
        // A client-side cursor holds the rows in memory, which lets them outlive the connection
        // dropped below.
        rows->setCursorLocation(qx::ado::adUseClient);
        rows->open(kParametersSql, qx::ado::connectionOf(connection), qx::ado::adOpenStatic,
                   qx::ado::adLockBatchOptimistic, qx::ado::adCmdText);
        rows->setActiveConnection(nullptr);
        // Stored only once everything has succeeded, so a failed read can be tried again.
        m_pParameters = std::move(rows);
    });
}

// Both ends being true at once means an empty recordset. The parameters must have been read.
bool CCoBackupOnExit::HasRow() { return !(m_pParameters->bof() && m_pParameters->eof()); }

HRESULT CCoBackupOnExit::GetArchiveOnExit(BOOL* archive)
{
    if (!archive || !m_pParameters) return E_INVALIDARG;
    return qx::com::guarded([&]() -> HRESULT {
        // Without parameters no archive was ever set up nor made: one is due.
        if (!HasRow()) {
            *archive = TRUE;
            return S_FALSE;
        }
        auto& rows = *m_pParameters;
        *archive = flag(rows, "pdp_ArchNaZakoncz") ? TRUE : FALSE;
        const Variant last = rows.fields()["pdp_ArchDataOst"].value();
        // The interval can only hold back an archive that is switched on; with no date of a last
        // one it stays due.
        if (*archive && flag(rows, "pdp_ArchOkresowa") && !last.isNull()) {
            const long interval = rows.fields()["pdp_ArchInterwal"].value().converted(VT_I4).get<VT_I4>();
            // With an interval of 7 and a last archive on the 1st at 15:00, the 8th gives 6 and
            // nothing is due; the 9th gives 7 and it is.
            const long days = DaysSinceArchive(OleDateTime(last.converted(VT_DATE).get<VT_DATE>()), Now());
            *archive = days >= interval ? TRUE : FALSE;
        }
        return S_OK;
    });
}

HRESULT CCoBackupOnExit::GetConfirmArchive(qx::com::Bstr* message, BOOL* confirm)
{
    if (!message || !confirm) return E_INVALIDARG;
    *message = qx::com::Bstr();
    if (!m_pParameters) return E_INVALIDARG;
    return qx::com::guarded([&]() -> HRESULT {
        // Without a row the flag stays set and reading it fails: the caller asks nothing and archives nothing.
        *confirm = TRUE;
        auto& rows = *m_pParameters;
        *confirm = flag(rows, "pdp_ArchPytaj") ? TRUE : FALSE;
        // No question is wanted: the call succeeds and the message stays empty.
        if (!*confirm) return S_OK;
        *message = qx::com::Bstr(
            LastArchiveSentence(rows.fields()["pdp_ArchDataOst"].value(), rows.fields()["pdp_ArchUzytkOst"].value()));
        return S_OK;
    });
}

} // namespace qx::dellora
