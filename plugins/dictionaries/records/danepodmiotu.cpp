/*
 * Holds the company's own data as one record with its phone and fax numbers in a second recordset.
 * The phone methods put a dialog between reading and writing: it works on a PhoneEntry, and the
 * rows change only when it is confirmed. Together they keep one primary number for each kind,
 * phones and faxes apart, which Telefon and Faks then hand out. Validation checks the tax number
 * each time and the address only after UstawWymagane has asked for it.
 */
#include "plugins/dictionaries/records/danepodmiotu.h"

#include "controls/core/idnumbers.h"
#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/base/textcase.h"
#include "platform/com/com_error.h"
#include "plugins/dictionaries/common/classes.h"
#include "plugins/dictionaries/dialogs/danepodmiotudlg.h"

#include <string_view>
#include <utility>

namespace qx::dellora {

using qx::com::Bstr;
using qx::com::Variant;

namespace {

// The phones of the company data are those of owner kind 905 (the record's lock type): the register
// is shared with other owners. Their columns come in the order of the phones' list, which shows the
// rows as they stand, field by field; the owner's kind last.
constexpr FLG_DATA_DEF kDanePodmiotuDefinitions[] = {
    {0, 0, 0, "DanePodmiotu", "qpd__Podmiot", "qpd_Id", "", "*", "", 0, 0},
    {1, 1, 0, "Telefony", "qtel__Ewid", "qtel_Id", "qtel_IdObiektu",
     "qtel_Id, qtel_IdObiektu, qtel_Faks, qtel_Rodzaj, qtel_Nazwa, qtel_Numer, qtel_Podstawowy, qtel_TypObiektu",
     "qtel_TypObiektu = 905", 0, 1},
};

// One check that a text is filled in: the column to read, the control the error is attached to and
// the message. OnValidate reports the first empty one and stops.
struct RequiredText {
    const char* column;
    long control;
    const char* message;
};

// The checks of the address when the caller asks for a full one, in the order they are reported.
constexpr RequiredText kRequiredTexts[] = {
    {"qpd_NazwaFirmy", kCtlNazwaFirmy, "Należy podać pełną nazwę podmiotu."},
    {"qpd_Ulica", kCtlUlica, "Należy podać nazwę ulicy."},
    {"qpd_Kod", kCtlKod, "Należy podać kod pocztowy."},
};

// The texts by the labels of the dialogs that show them, for a refusal of a text whose control the
// dialog in sight does not hold (the numbers are entered in a dialog of their own).
constexpr std::pair<std::string_view, const char*> kFieldLabels[] = {
    {"qpd_NazwaFirmy", "Nazwa pełna"},    {"qpd_Ulica", "Ulica"},      {"qpd_NrDomu", "Nr domu"},
    {"qpd_NrLokalu", "Nr lokalu"},        {"qpd_Kod", "Kod pocztowy"}, {"qpd_Miejscowosc", "Miejscowość"},
    {"qpd_Poczta", "Poczta"},             {"qpd_Skrytka", "Skrytka pocztowa"}, {"qpd_LicNIP", "NIP"},
    {"qpd_Regon", "REGON"},               {"qpd_WWW", "Strona www"},   {"qpd_Email", "Adres e-mail"},
    {"qtel_Nazwa", "Nazwa"},              {"qtel_Numer", "Numer"},
};

long phoneKey(qx::ado::Recordset& rows) { return rows.fields()["qtel_Id"].value().converted(VT_I4).get<VT_I4>(); }
// Splits the register into its two kinds; the primary flag, the kinds present and the numbers
// handed out are all worked out within one kind.
bool isFax(qx::ado::Recordset& rows) { return rows.fields()["qtel_Faks"].value().converted(VT_BOOL).get<VT_BOOL>() != 0; }
// A row whose flag was never set counts as not primary, so the NULL is tested before the
// conversion.
bool isPrimary(qx::ado::Recordset& rows)
{
    const Variant value = rows.fields()["qtel_Podstawowy"].value();
    return !value.isNull() && value.converted(VT_BOOL).get<VT_BOOL>() != 0;
}

// Makes the row with the key current; false when there is none.
bool findPhone(qx::ado::Recordset& rows, long id)
{
    // An empty recordset has no first row to move to, so moveFirst would fail.
    if (rows.recordCount() == 0) return false;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        if (phoneKey(rows) == id) return true;
    return false;
}

} // namespace

CCoQvDanePodmiotu::CCoQvDanePodmiotu()
{
    SetDefinitions(kDanePodmiotuDefinitions, static_cast<long>(std::size(kDanePodmiotuDefinitions)));
    m_nLockType = kLockDanePodmiotu;
    // Of the rights, just the one for editing is set here.
    m_nRightEdit = kRightDanePodmiotu;
}

IUnknown* CCoQvDanePodmiotu::findInterface(REFIID iid)
{
    // IDispatch is answered here before the base class is asked, so automation callers reach this
    // record's own interface.
    if (iid == IQvDanePodmiotu::iid || iid == IDispatch::iid) return static_cast<IQvDanePodmiotu*>(this);
    return CComFlgObject::findInterface(iid);
}

// The column name is compared without regard to case; a column missing from the table gives an
// empty text.
std::string CCoQvDanePodmiotu::FieldLabel(const char* column)
{
    for (const auto& [name, label] : kFieldLabels)
        if (qx::base::equalNoCase(name, column)) return label;
    return {};
}

int CCoQvDanePodmiotu::DoModal(QWidget* parent)
{
    CDPSheet sheet(this, parent);
    return sheet.DoModal();
}

// The dialog sees only the entry, never the recordset. The caller copies the answer into a row
// after IDOK, so a cancelled dialog leaves nothing to undo.
int CCoQvDanePodmiotu::RunPhoneDialog(PhoneEntry& entry)
{
    CTelFaxDlg dialog(entry, m_pPhoneParent);
    return dialog.DoModal();
}

// Stops at the first failed check, so one error is added at a time and the order of the checks
// decides which one the user sees.
HRESULT CCoQvDanePodmiotu::OnValidate()
{
    return qx::com::guarded([&]() -> HRESULT {
        const std::string nip = TextOf(*this, kDanePodmiotu, "qpd_LicNIP");
        const auto fail = [&](long dialog, long control, const char* message) {
            AddError(dialog, control, message, E_FAIL);
            return E_FAIL;
        };
        if (nip.empty()) return fail(kDlgDanePodmiotu, kCtlNIP, "NIP nie może być pusty.");
        // The form alone: ten digits, grouped or prefixed as the office writes them.
        if (!qx::controls::PoprawnyNIP(nip, false))
            return fail(kDlgDanePodmiotu, kCtlNIP, "Podany NIP nie jest prawidłowy.");
        // Without a demand for the full address a valid NIP is enough to save the record.
        if (!m_bRequired) return S_OK;
        for (const RequiredText& required : kRequiredTexts)
            if (TextOf(*this, kDanePodmiotu, required.column).empty())
                return fail(kDlgDanePodst, required.control, required.message);
        // An empty code was already refused in the loop above, so this message is about a code
        // that is filled in but malformed.
        if (!qx::controls::PoprawnyKodPocztowy(TextOf(*this, kDanePodmiotu, "qpd_Kod"), 1))
            return fail(kDlgDanePodst, kCtlKod, "Podany kod pocztowy nie jest prawidłowy.");
        if (TextOf(*this, kDanePodmiotu, "qpd_Miejscowosc").empty())
            return fail(kDlgDanePodst, kCtlMiejscowosc, "Należy podać nazwę miejscowości.");
        // Zero and negative ids count as no choice.
        if (LongOf(*this, kDanePodmiotu, "qpd_IdWojewodztwo") <= 0)
            return fail(kDlgDanePodst, kCtlWojewodztwo, "Należy wybrać województwo.");
        return S_OK;
    });
}

// Tells which kinds occur among the phones other than the one with the key `except`. If phone 5 is
// the only fax, leaving out 5 reports no faxes. UsunTelefon leaves out the phone to be removed;
// the add and edit methods pass 0 instead of a phone's key.
void CCoQvDanePodmiotu::KindsPresent(PhoneEntry& entry, long except)
{
    entry.faxesExist = entry.phonesExist = false;
    // A read-only clone has a position of its own, so the caller's current row doesn't move.
    const auto rows = Rows(kTelefony)->clone(qx::ado::adLockReadOnly);
    for (; !rows->eof(); rows->moveNext()) {
        if (phoneKey(*rows) == except) continue;
        (isFax(*rows) ? entry.faxesExist : entry.phonesExist) = true;
    }
}

// Takes the primary flag from the numbers of one kind except `keep`. If fax 3 was primary and fax
// 7 has just become so, a call with true and 7 clears 3 and leaves the phones alone. It walks the
// shared recordset itself and leaves it past the last row, so callers must finish writing their
// own row first.
void CCoQvDanePodmiotu::ClearPrimary(bool fax, long keep)
{
    const auto rows = Rows(kTelefony);
    if (rows->recordCount() == 0) return;
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        if (phoneKey(*rows) == keep || isFax(*rows) != fax || !isPrimary(*rows)) continue;
        rows->fields()["qtel_Podstawowy"].setValue(Variant(false));
        rows->update();
    }
}

// The dialog runs before any row exists, so cancelling returns S_FALSE with the list unchanged.
// `id` is set only when a number was added.
HRESULT CCoQvDanePodmiotu::DodajTelefonUI(long* id)
{
    if (!id) return E_INVALIDARG;
    return qx::com::guarded([&]() -> HRESULT {
        PhoneEntry entry;
        KindsPresent(entry, 0);
        if (RunPhoneDialog(entry) != IDOK) return S_FALSE;
        // The first number of a kind is its primary one, whatever the dialog said.
        const bool kindExists = entry.fax ? entry.faxesExist : entry.phonesExist;
        // With two phones and no fax in the list, a first fax entered as not primary still becomes
        // primary; a third phone keeps what the dialog answered.
        entry.primary = !kindExists || entry.primary;
        Variant key;
        qx::com::check(AddChildRow(kTelefony, Rows(kDanePodmiotu)->fields()["qpd_Id"].value(), &key));
        const auto rows = Rows(kTelefony);
        // The owner's kind must be written explicitly: the definition of the phones selects by it,
        // and a row without it wouldn't be among the company's phones at the next load.
        rows->fields()["qtel_TypObiektu"].setValue(static_cast<std::int32_t>(kLockDanePodmiotu));
        rows->fields()["qtel_Faks"].setValue(Variant(entry.fax));
        rows->fields()["qtel_Nazwa"].setValue(entry.name);
        rows->fields()["qtel_Numer"].setValue(entry.number);
        rows->fields()["qtel_Rodzaj"].setValue(static_cast<std::int32_t>(entry.kind));
        rows->fields()["qtel_Podstawowy"].setValue(Variant(entry.primary));
        rows->update();
        *id = key.converted(VT_I4).get<VT_I4>();
        // Comes after the update and needs the new key; without that key the number just added
        // would lose its flag along with the others.
        if (entry.primary) ClearPrimary(entry.fax, *id);
        return S_OK;
    });
}

// Copies the row into an entry, lets the dialog change it and writes it back on IDOK. The kinds
// are counted with this phone included, so its own kind is always reported as present. An unknown
// key gives E_FAIL before any dialog opens.
HRESULT CCoQvDanePodmiotu::EdytujTelefonUI(long id)
{
    return qx::com::guarded([&]() -> HRESULT {
        const auto rows = Rows(kTelefony);
        if (!findPhone(*rows, id)) return E_FAIL;
        PhoneEntry entry;
        entry.fax = isFax(*rows);
        entry.primary = isPrimary(*rows);
        entry.name = rows->fields()["qtel_Nazwa"].value().toText();
        entry.number = rows->fields()["qtel_Numer"].value().toText();
        entry.kind = rows->fields()["qtel_Rodzaj"].value().converted(VT_I4).get<VT_I4>();
        // The dialog keeps a primary number primary and of its kind; the row takes what it answers.
        KindsPresent(entry, 0);
        if (RunPhoneDialog(entry) != IDOK) return S_FALSE;
        // Makes the phone current again, since the dialog ran in between and the writes below go
        // to the current row.
        findPhone(*rows, id);
        rows->fields()["qtel_Faks"].setValue(Variant(entry.fax));
        rows->fields()["qtel_Podstawowy"].setValue(Variant(entry.primary));
        rows->fields()["qtel_Nazwa"].setValue(entry.name);
        rows->fields()["qtel_Numer"].setValue(entry.number);
        rows->fields()["qtel_Rodzaj"].setValue(static_cast<std::int32_t>(entry.kind));
        rows->update();
        if (entry.primary) ClearPrimary(entry.fax, id);
        // ClearPrimary may have left the recordset past its end; going to the first row gives
        // later readers a current one.
        rows->moveFirst();
        return S_OK;
    });
}

// A primary number can go only as the last of its kind. With phones 1 (primary) and 2, removing 1
// is refused with kPrimaryPhoneKept; once 2 is gone, 1 can be removed as well. Faxes don't count
// towards the phones, nor the other way round.
HRESULT CCoQvDanePodmiotu::UsunTelefon(long id)
{
    return qx::com::guarded([&]() -> HRESULT {
        const auto rows = Rows(kTelefony);
        if (!findPhone(*rows, id)) return E_FAIL;
        if (isPrimary(*rows)) {
            PhoneEntry others;
            KindsPresent(others, id);
            // KindsPresent searched a clone, so the current row is still the phone found above and
            // its kind can be read here.
            if (isFax(*rows) ? others.faxesExist : others.phonesExist) return kPrimaryPhoneKept;
        }
        return DeleteRow(kTelefony, Variant(static_cast<std::int32_t>(id)));
    });
}

// Shared by the plain text getters below, which differ only in the column they name.
HRESULT CCoQvDanePodmiotu::Column(const char* column, Bstr* value)
{
    if (!value) return E_INVALIDARG;
    return qx::com::guarded([&] { *value = Bstr(TextOf(*this, kDanePodmiotu, column)); });
}

HRESULT CCoQvDanePodmiotu::NazwaPelna(Bstr* value) { return Column("qpd_NazwaFirmy", value); }
HRESULT CCoQvDanePodmiotu::Adres(Bstr* value) { return Column("qpd_Adres", value); }
HRESULT CCoQvDanePodmiotu::Kod(Bstr* value) { return Column("qpd_Kod", value); }
HRESULT CCoQvDanePodmiotu::Miejscowosc(Bstr* value) { return Column("qpd_Miejscowosc", value); }
HRESULT CCoQvDanePodmiotu::NIP(Bstr* value) { return Column("qpd_LicNIP", value); }
HRESULT CCoQvDanePodmiotu::Email(Bstr* value) { return Column("qpd_Email", value); }

// The record stores only the id, so the name is looked up in the database on each call. S_FALSE,
// with `value` untouched, means that no id is set or that the id has no name in the table.
HRESULT CCoQvDanePodmiotu::Wojewodztwo(Bstr* value)
{
    if (!value) return E_INVALIDARG;
    return qx::com::guarded([&]() -> HRESULT {
        const Variant id = Rows(kDanePodmiotu)->fields()["qpd_IdWojewodztwo"].value();
        if (id.isNull() || id.isEmpty()) return S_FALSE;
        qx::flg::CFlgScalarQuery query(interfaces::RequireOfficeConnection(DataFactory()), qx::ado::adVarChar, 255);
        const Variant name = query.Execute("SELECT qwoj_Nazwa FROM qsl_Wojewodztwo WHERE qwoj_Id = ?",
                                           {Variant(static_cast<std::int32_t>(id.converted(VT_I4).get<VT_I4>()))});
        if (name.isEmpty() || name.isNull()) return S_FALSE;
        *value = Bstr(name.toText());
        return S_OK;
    });
}

// Prefers the number marked primary and falls back to the first of its kind in row order. Phones
// 111 and 222 with 222 primary give 222; with neither marked they give 111. If several were
// marked, the last would win. Without a number of the kind the result is S_FALSE and `value` isn't
// touched.
HRESULT CCoQvDanePodmiotu::PrimaryNumber(bool fax, Bstr* value)
{
    if (!value) return E_INVALIDARG;
    return qx::com::guarded([&]() -> HRESULT {
        const auto rows = Rows(kTelefony)->clone(qx::ado::adLockReadOnly);
        std::optional<std::string> first;
        std::optional<std::string> primary;
        for (; !rows->eof(); rows->moveNext()) {
            if (isFax(*rows) != fax) continue;
            const std::string number = rows->fields()["qtel_Numer"].value().toText();
            if (!first) first = number;
            if (isPrimary(*rows)) primary = number;
        }
        if (!first) return S_FALSE;
        *value = Bstr(primary ? *primary : *first);
        return S_OK;
    });
}

HRESULT CCoQvDanePodmiotu::Telefon(Bstr* value) { return PrimaryNumber(false, value); }
HRESULT CCoQvDanePodmiotu::Faks(Bstr* value) { return PrimaryNumber(true, value); }

// Any value but 0 turns on the address checks for the validations that follow, until the next call
// changes it.
HRESULT CCoQvDanePodmiotu::UstawWymagane(long required)
{
    m_bRequired = required != 0;
    return S_OK;
}

} // namespace qx::dellora
