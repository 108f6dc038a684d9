/*
 * Keeps one client of the office database as an editable record: its own row plus child rows for
 * contacts, features and processes. Loading decodes the stored password and marks the basic
 * contact, and the dialog methods then edit the working rows. Validation refuses missing or
 * duplicate data and drops unchecked entries. The second data stage puts the basic contact's key
 * and the encoded password into the saved row, and the third compares the client's time point with
 * the one in its company database. Most methods share the cursors of the working recordsets, so a
 * search also selects the row that later reads and writes touch.
 */
#include "plugins/clients/records/podmiot.h"

#include "interfaces/login.h"
#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/com/activation.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "interfaces/adminqx.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/storedpassword.h"
#include "controls/core/idnumbers.h"
#include "platform/base/format.h"
#include "platform/base/textcase.h"


#include <algorithm>
#include <cctype>
#include <chrono>
#include <vector>

namespace qx::entara {

using com::Bstr;
using com::ComPtr;
using com::Variant;

namespace {

// The first entry is the client's own row, the other three are child tables tied to it by the
// column that holds the client's key. The braces add a Boolean mark to the rows, which the code
// below sets and reads. Methods repeat these column names as literals, so a rename must be made in
// both places.
const FLG_DATA_DEF kDefinitions[] = {
    {kDefKontrahent, 0, 0, "Kontrahent", "qkh__Kontrahent", "qkh_Id", "", "*", "", 0, 0},
    {kDefOsoby, 1, 0, "Osoby", "qkh_OsobaKontakt", "qpk_Id", "qpk_IdKontrahent", "*,{qpk_Podstawowa#adBoolean#1}", "",
     0, 1},
    {kDefCechy, 1, 0, "Cechy", "qkh_Cecha", "qck_Id", "qck_IdKontrahent", "*,{qck_Checked#adBoolean#1}", "", 1, 1},
    {kDefAtrybuty, 1, 0, "Atrybuty", "qkh_Atrybut", "qak_Id", "qak_IdKontrahent", "*,{qak_Checked#adBoolean#1}", "",
     1, 1},
};

// An ADO recordset has both ends set at once only when it holds no rows. One end alone means that
// the cursor has run past the rows, which moveFirst can mend.
bool isEmptyRecordset(ado::Recordset& rows) { return rows.bof() && rows.eof(); }

// A Boolean mark: true or false only when it holds that value; an empty mark is neither.
std::optional<bool> mark(ado::Recordset& rows, const char* column)
{
    const Variant value = rows.fields()[column].value();
    if (value.vt() != VT_BOOL)
        return std::nullopt;
    // VARIANT_TRUE is -1, not 1, so the value is compared with VARIANT_FALSE instead of with true.
    return value.get<VT_BOOL>() != VARIANT_FALSE;
}

// Null and empty values become an empty string, so callers need only one test for missing text.
std::string textOf(const Variant& value) { return value.isNull() || value.isEmpty() ? std::string() : value.toText(); }

// The company data in the order the company-database object gives it.
using TextMember = HRESULT (IFirmaQX::*)(Bstr*);
// Pairs a getter of the company object with the client column that receives its text, so that
// Synchronizuj can copy all the texts in one loop.
struct CompanyText {
    TextMember member;
    const char* column;
};
// The order matters: qkh_Nazwa has to come before qkh_NazwaPelna, because an empty full name is
// replaced by the short name that the loop has just written.
const CompanyText kCompanyTexts[] = {
    {&IFirmaQX::get_Nazwa, "qkh_Nazwa"},
    {&IFirmaQX::get_NazwaPelna, "qkh_NazwaPelna"},
    {&IFirmaQX::get_NIP, "qkh_NIP"},
    {&IFirmaQX::get_Adres, "qkh_Adres"},
    {&IFirmaQX::get_Miejscowosc, "qkh_Miejscowosc"},
    {&IFirmaQX::get_Kod, "qkh_Kod"},
    {&IFirmaQX::get_Wojewodztwo, "qkh_Wojewodztwo"},
    {&IFirmaQX::get_Panstwo, "qkh_Panstwo"},
    {&IFirmaQX::get_UrzadSkarbowy, "qkh_UrzadSkarbowy"},
    {&IFirmaQX::get_Telefon, "qkh_Telefon"},
    {&IFirmaQX::get_EMail, "qkh_EMail"},
};

DATE now() { return com::OleDateTime::now().value(); }

// A Polish company's NIP carries its check digit. A foreign company's tax number follows its own
// country's rules, so only its form is looked at: letters and digits, grouped by blanks, dashes or
// dots. The company database may leave it empty.
bool acceptableNip(std::string_view nip, std::string_view country)
{
    if (nip.empty())
        return true;
    // A missing country counts as Poland, so the check digit is then required as well.
    if (country.empty() || base::equalNoCase(country, "Polska"))
        return controls::PoprawnyNIP(nip, true);
    // The cast keeps bytes above 127 from reaching isalnum as negative numbers, for which its
    // behaviour is undefined.
    const auto alphanumeric = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    const auto separator = [](char c) { return c == ' ' || c == '-' || c == '.'; };
    // At least one digit is needed and no other sign is allowed: for a foreign country "DE
    // 123-456" passes, "DE/123" fails on the slash and "---" fails for want of a digit.
    return std::any_of(nip.begin(), nip.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           std::all_of(nip.begin(), nip.end(), [&](char c) { return alphanumeric(c) || separator(c); });
}

// The names of the client's columns as the client dialog and list show them, for a refusal of a field
// when no control of the dialog shows it.
const std::pair<std::string_view, const char*> kFieldLabels[] = {
    {"qkh_Nazwa", "Nazwa"},
    {"qkh_NazwaPelna", "Pełna nazwa"},
    {"qkh_NIP", "NIP"},
    {"qkh_Adres", "Adres"},
    {"qkh_Kod", "Kod pocztowy"},
    {"qkh_Miejscowosc", "Miejscowość"},
    {"qkh_Wojewodztwo", "Województwo"},
    {"qkh_Panstwo", "Państwo"},
    {"qkh_UrzadSkarbowy", "Urząd skarbowy"},
    {"qkh_Telefon", "Telefon"},
    {"qkh_EMail", "E-mail"},
    {"qkh_Serwer", "Serwer"},
    {"qkh_BazaPodmiotu", "Baza danych"},
    {"qkh_SQLUzytkownik", "Użytkownik serwera"},
    {"qkh_Uwagi", "Uwagi"},
    {"qpk_Nazwisko", "Osoba kontaktowa"},
    {"qpk_EMail", "E-mail osoby kontaktowej"},
    {"qpk_TelefonPodst", "Telefon osoby kontaktowej"},
    {"qpk_TelefonDodat", "Dodatkowy telefon osoby kontaktowej"},
};

} // namespace

// Gives the base object the table of rows, the lock type and the four rights that belong to
// clients; the base class gets them from here and not from overridden methods.
CCoPodmiot::CCoPodmiot()
{
    SetDefinitions(kDefinitions, static_cast<long>(std::size(kDefinitions)));
    m_nLockType = kLockClient;
    m_nRightAdd = kRightClientAdd;
    m_nRightEdit = kRightClientEdit;
    m_nRightDelete = kRightClientDelete;
    m_nRightShow = kRightClientShow;
}

// Answers for the client's own interface first and leaves all others to the base class.
IUnknown* CCoPodmiot::findInterface(REFIID iid)
{
    if (iid == IPodmiot::iid)
        return static_cast<IPodmiot*>(this);
    return CComFlgObject::findInterface(iid);
}

// Gives an empty pointer both when there is no data factory and when the factory does not offer
// IFlgInstance.
ComPtr<IFlgInstance> CCoPodmiot::HostInstance() const
{
    return DataFactory() ? ComPtr<IUnknown>(DataFactory()).tryAs<IFlgInstance>() : ComPtr<IFlgInstance>();
}

std::shared_ptr<ado::Recordset> CCoPodmiot::ClientRow()
{
    // The data factory leaves the working rows past their end after it went through them.
    auto row = Rows(kDefKontrahent);
    // An empty recordset is returned as it is, since moveFirst fails on one without rows. A cursor
    // that already stands on the row is not moved.
    if (!isEmptyRecordset(*row) && (row->eof() || row->bof()))
        row->moveFirst();
    return row;
}

std::string CCoPodmiot::Text(const char* field) { return textOf(ClientRow()->fields()[field].value()); }

// Shared body of the text getters. A null column gives an empty string and not an error; only a
// null out pointer is refused as an invalid argument.
HRESULT CCoPodmiot::GetText(const char* field, Bstr* out)
{
    if (!out)
        return E_INVALIDARG;
    return com::guarded([&] {
        *out = Bstr(Text(field));
        return S_OK;
    });
}

HRESULT CCoPodmiot::GetDatabase(Bstr* database) { return GetText("qkh_BazaPodmiotu", database); }
HRESULT CCoPodmiot::GetServer(Bstr* server) { return GetText("qkh_Serwer", server); }
HRESULT CCoPodmiot::GetSQLUser(Bstr* user) { return GetText("qkh_SQLUzytkownik", user); }
HRESULT CCoPodmiot::GetSQLPass(Bstr* password) { return GetText("qkh_SQLHaslo", password); }

// Unlike the other users of this mark, which read an empty one as a server login, this getter
// fails and leaves the caller's variable untouched.
HRESULT CCoPodmiot::GetLoginSecure(VARIANT_BOOL* loginSecure)
{
    if (!loginSecure)
        return E_INVALIDARG;
    return com::guarded([&] {
        const auto secure = mark(*ClientRow(), "qkh_SQLAutWindows");
        if (!secure)
            return E_FAIL;
        *loginSecure = *secure ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

// Opens the client's company database through the administration object and copies the company
// data into the working row. Nothing is saved here. A failing call ends the copy, and the columns
// written before it keep their new values.
HRESULT CCoPodmiot::Synchronizuj()
{
    return com::guarded([&] {
        auto& fields = ClientRow()->fields();
        const auto admin = ComPtr<IAdminQX>::create(CLSID_AdminQX);
        com::check(admin->put_Serwer(Text("qkh_Serwer").c_str()), admin.get(), IAdminQX::iid);
        if (mark(*ClientRow(), "qkh_SQLAutWindows").value_or(false)) {
            com::check(admin->put_AutWindows(1), admin.get(), IAdminQX::iid);
        } else {
            // The user and password are passed on only for a server login. The password can go as
            // it stands in the working row, because OnLoad has decoded it.
            com::check(admin->put_AutWindows(0), admin.get(), IAdminQX::iid);
            com::check(admin->put_Uzytkownik(Text("qkh_SQLUzytkownik").c_str()), admin.get(), IAdminQX::iid);
            com::check(admin->put_Haslo(Text("qkh_SQLHaslo").c_str()), admin.get(), IAdminQX::iid);
        }
        ComPtr<IFirmyQX> companies;
        com::check(admin->get_Firmy(companies.put()), admin.get(), IAdminQX::iid);
        ComPtr<IFirmaQX> company;
        com::check(companies->Otworz(Text("qkh_BazaPodmiotu").c_str(), company.put()), companies.get(), IFirmyQX::iid);
        for (const CompanyText& text : kCompanyTexts) {
            Bstr value;
            com::check((company.get()->*text.member)(&value), company.get(), IFirmaQX::iid);
            // The string may come back as a null pointer, from which a std::string must not be
            // built.
            std::string written = value.c_str() ? value.c_str() : "";
            if (written.empty() && std::string_view(text.column) == "qkh_NazwaPelna")
                written = Text("qkh_Nazwa");
            fields[text.column].setValue(Variant(written));
        }
        long form = 0;
        com::check(company->get_FormaKsieg(&form), company.get(), IFirmaQX::iid);
        fields["qkh_FormaKsieg"].setValue(Variant(std::int32_t(form)));
        com::check(company->get_FormaKdrPl(&form), company.get(), IFirmaQX::iid);
        fields["qkh_FormaKdrPl"].setValue(Variant(std::int32_t(form)));
        return S_OK;
    });
}

// A new client goes through the wizard and an existing one through the dialog. CheckDuplicate
// picks its control by the same state, so the two choices have to stay in step.
int CCoPodmiot::DoModal(QWidget* parent)
{
    return State() == flg::FLG_STATE_NEW ? RunNewClientWizard(parent) : RunClientDialog(parent);
}

// The basic contact is stored as a key in the client's row, so the marks on the contact rows are
// rebuilt from it here. Without an integer key the marks are left alone. From here on the working
// row holds the decoded password, which the getters and the link check rely on; OnDataStage2
// encodes it again for the saved row only.
HRESULT CCoPodmiot::OnLoad(const Variant&)
{
    auto& fields = ClientRow()->fields();
    const Variant basic = fields["qkh_IdOsobaKontakt"].value();
    if (basic.vt() == VT_I4)
        SetBasicContact(basic);
    fields["qkh_SQLHaslo"].setValue(Variant(DecodeStoredPassword(Text("qkh_SQLHaslo"))));
    return S_OK;
}

// Judges the number by the country in the same row. OnValidate does not ask this question, so the
// answer is left to the caller.
bool CCoPodmiot::IsNipAcceptable()
{
    return acceptableNip(Text("qkh_NIP"), Text("qkh_Panstwo"));
}

HRESULT CCoPodmiot::OnValidate()
{
    // Both required texts are checked before either result is looked at, so a client that lacks
    // both is checked for both in one go.
    const HRESULT name =
        CheckRequiredText("qkh_Nazwa", kDlgPodmiot, kCtlNazwa, "Proszę podać nazwę.", kDefKontrahent, E_FAIL);
    const HRESULT database = CheckRequiredText("qkh_BazaPodmiotu", kDlgPodmiotBaza, kCtlBazaPodmiotu,
                                               "Proszę podać nazwę bazy danych.", kDefKontrahent, E_FAIL);
    // A refused client still returns S_OK here, as it does after a duplicate is found below; the
    // duplicate's refusal is carried by the error list.
    if (FAILED(name) || FAILED(database))
        return S_OK;
    auto& fields = ClientRow()->fields();
    std::string fullName = Text("qkh_NazwaPelna");
    // Each line break becomes one blank, so "Jan\r\nSpółka" turns into "Jan Spółka". A lone \n
    // stays. Every pass removes one pair, so the loop ends.
    for (std::size_t at; (at = fullName.find("\r\n")) != std::string::npos;)
        fullName.replace(at, 2, " ");
    fields["qkh_NazwaPelna"].setValue(Variant(fullName));
    // The list may already hold errors, so only its growth during the duplicate check counts as a
    // refusal.
    const std::size_t errorsBefore = Errors()->size();
    CheckDuplicate();
    if (Errors()->size() != errorsBefore)
        return S_OK;
    // Pruning comes last because it deletes rows: a client refused above keeps its unchecked
    // entries for the next attempt.
    PruneUnchecked(kDefCechy, "qck_Checked");
    PruneUnchecked(kDefAtrybuty, "qak_Checked");
    return S_OK;
}

// Looks for another client with the same server and database, ignoring case, and adds an error if
// there is one. The normalised server name is written back first, so the name that is compared is
// also the one that gets saved.
void CCoPodmiot::CheckDuplicate()
{
    auto& fields = ClientRow()->fields();
    const Variant id = fields["qkh_Id"].value();
    std::string server = Text("qkh_Serwer");
    if (NormalizeServerName(server))
        fields["qkh_Serwer"].setValue(Variant(server));
    // The three values fill the question marks in order. The client's own key is excluded, or
    // every saved client would be its own duplicate; a key that is not a 32-bit integer is passed
    // as 0.
    flg::CFlgScalarQuery query(interfaces::RequireOfficeConnection(DataFactory()), ado::adInteger, -1);
    // The stored server names were normalised the same way when they were written.
    const Variant other = query.Execute(
        "SELECT qkh_Id FROM qkh__Kontrahent WHERE upper(qkh_Serwer) = upper(?) AND upper(qkh_BazaPodmiotu) = upper(?)"
        " AND qkh_Id <> ? LIMIT 1",
        {Variant(server), Variant(Text("qkh_BazaPodmiotu")),
         Variant(std::int32_t(id.vt() == VT_I4 ? id.get<VT_I4>() : 0))});
    if (other.isEmpty() || other.isNull())
        return;
    const bool isNew = State() == flg::FLG_STATE_NEW;
    AddError(isNew ? kDlgWizardBaza : kDlgPodmiotBaza, isNew ? kCtlWizardBaza : kCtlBazaPodmiotu,
             "Klient z wybranym podmiotem już istnieje.", E_FAIL);
}

void CCoPodmiot::PruneUnchecked(long definition, const char* markColumn)
{
    const auto rows = Rows(definition);
    if (isEmptyRecordset(*rows))
        return;
    const char* key = definition == kDefCechy ? "qck_Id" : "qak_Id";
    // The keys are collected first and the rows deleted afterwards, so that no row disappears
    // under the running cursor. An empty mark is not equal to false, so such a row is kept.
    std::vector<Variant> pruned;
    for (rows->moveFirst(); !rows->eof(); rows->moveNext())
        if (mark(*rows, markColumn) == false)
            pruned.push_back(rows->fields()[key].value());
    for (const Variant& row : pruned)
        com::check(DeleteRow(definition, row));
}

HRESULT CCoPodmiot::OnDataStage2()
{
    return com::guarded([&] {
        // The working rows carry their stored keys by now, the basic contact's included.
        Variant basic = Variant::null();
        // The first contact marked as basic wins. With no marked contact the key stays null, and
        // that null is stored, which clears an earlier choice.
        const auto contacts = Rows(kDefOsoby);
        if (!isEmptyRecordset(*contacts))
            for (contacts->moveFirst(); !contacts->eof(); contacts->moveNext())
                if (mark(*contacts, "qpk_Podstawowa") == true) {
                    basic = contacts->fields()["qpk_Id"].value();
                    break;
                }
        // This is the row as saved, separate from the working row: it takes the encoded password,
        // while the working row keeps the decoded one that UpdateLinkStatus needs in the next
        // stage.
        ComPtr<IDispatch> saved;
        com::check(GetSavedRecordset(kDefKontrahent, saved.put()));
        const auto store = ado::recordsetOf(saved.get());
        store->moveFirst();
        store->fields()["qkh_IdOsobaKontakt"].setValue(basic);
        store->fields()["qkh_SQLHaslo"].setValue(Variant(EncodeStoredPassword(Text("qkh_SQLHaslo"))));
        store->update();
        // The working row gets the same key, so it agrees with the saved row without being loaded
        // again.
        ClientRow()->fields()["qkh_IdOsobaKontakt"].setValue(basic);
        return S_OK;
    });
}

HRESULT CCoPodmiot::OnDataStage3()
{
    return com::guarded([&] {
        UpdateLinkStatus();
        return S_OK;
    });
}

// Records whether the office and the company database agree about this client. It needs the
// client's stored key and the decoded password, so it has to run after the rows are saved.
void CCoPodmiot::UpdateLinkStatus()
{
    ComPtr<IBazaStatus> status;
    com::check(com::createInstance(kBazaStatus.clsid, nullptr, IBazaStatus::iid, status.putVoid()));
    com::check(status->Init(HostInstance().get()), status.get(), IBazaStatus::iid);
    const std::int32_t id = ClientRow()->fields()["qkh_Id"].value().converted(VT_I4).get<VT_I4>();
    const std::string server = Text("qkh_Serwer");
    const VARIANT_BOOL windows =
        mark(*ClientRow(), "qkh_SQLAutWindows").value_or(false) ? VARIANT_TRUE : VARIANT_FALSE;
    const std::string user = Text("qkh_SQLUzytkownik");
    const std::string password = Text("qkh_SQLHaslo");
    const std::string database = Text("qkh_BazaPodmiotu");
    if (State() == flg::FLG_STATE_NEW) {
        // The time is taken once and passed to both sides. Two separate readings of the clock
        // could differ, and the comparison further down would then report a difference for an
        // untouched client.
        const DATE time = now();
        const HRESULT set =
            status->UstawPunktCzasowyQX(server.c_str(), windows, user.c_str(), password.c_str(), database.c_str(), time);
        status->UstawStatusDate(id, FAILED(set) ? kStatusFailed : kStatusAgrees, time);
        return;
    }
    DATE companyTime = 0;
    const HRESULT read = status->PobierzPunktCzasowyQX(server.c_str(), windows, user.c_str(), password.c_str(),
                                                       database.c_str(), &companyTime);
    // A missing time point is not a failed connection, so it goes on to the comparison; any other
    // failure marks the link as failed and ends the check.
    if (FAILED(read) && read != E_TIMEPOINT_MISSING) {
        status->UstawStatus(id, kStatusFailed);
        return;
    }
    long current = 0;
    DATE officeTime = 0;
    com::check(status->PobierzStatusDate(id, &current, &officeTime), status.get(), IBazaStatus::iid);
    // The times must match exactly: equal values mean agreement, and a company time even a second
    // later than the office's means a difference. The status is written only when it changes.
    const long wanted = companyTime == officeTime ? kStatusAgrees : kStatusDiffers;
    if (current != wanted)
        status->UstawStatus(id, wanted);
}

// One row of qrp_RaportSzczegol that names the client is enough to refuse the deletion, hence the
// limit of one.
HRESULT CCoPodmiot::CanDelete()
{
    return com::guarded([&] {
        // The key, not the row: a delete may come to a record that was never read.
        Variant id;
        com::check(GetKey(&id));
        flg::CFlgScalarQuery query(interfaces::RequireOfficeConnection(DataFactory()), ado::adInteger, -1);
        const Variant logged =
            query.Execute("SELECT qrs_Id FROM qrp_RaportSzczegol WHERE qrs_IdKontrahent = ? LIMIT 1", {id});
        return logged.isEmpty() || logged.isNull() ? S_OK : E_CLIENT_IN_LOG;
    });
}

// Hands back a query for the client's full name. Its single question mark stands for the client's
// key, which this method does not fill in.
HRESULT CCoPodmiot::GetObjectTextSql(const Variant&, Bstr* sql)
{
    if (!sql)
        return E_INVALIDARG;
    *sql = Bstr("SELECT qkh_NazwaPelna FROM qkh__Kontrahent WHERE qkh_Id = ?");
    return S_OK;
}

// Column names are compared without regard to case, and an unknown column gives an empty string.
std::string CCoPodmiot::FieldLabel(const char* column)
{
    for (const auto& [name, label] : kFieldLabels)
        if (base::equalNoCase(name, column))
            return label;
    return {};
}

// Returns 0 with the cursor on the matching row, 1 when there are no rows, and E_FAIL when none
// matches. Since 1 is a success code, callers must compare with 0 and not use SUCCEEDED. Values
// that cannot be compared count as different.
HRESULT CCoPodmiot::FindRow(long definition, const char* column, const Variant& value)
{
    return com::guarded([&]() -> HRESULT {
        const auto rows = Rows(definition);
        if (isEmptyRecordset(*rows))
            return 1;
        // Tries the current row first, so a repeated search for the selected entry leaves the
        // cursor where it is.
        if (!rows->eof() && !rows->bof() && com::exactlyEqual(rows->fields()[column].value(), value).value_or(false))
            return 0;
        for (rows->moveFirst(); !rows->eof(); rows->moveNext())
            if (com::exactlyEqual(rows->fields()[column].value(), value).value_or(false))
                return 0;
        return E_FAIL;
    });
}

HRESULT CCoPodmiot::FindContactRow(const Variant& key) { return FindRow(kDefOsoby, "qpk_Id", key); }
HRESULT CCoPodmiot::FindFeatureRow(const Variant& feature) { return FindRow(kDefCechy, "qck_IdCecha", feature); }
HRESULT CCoPodmiot::FindProcessRow(const Variant& process) { return FindRow(kDefAtrybuty, "qak_IdAtrybut", process); }

// Rewrites the mark on every contact, so at most the one with this key stays basic: with contacts
// 5, 6 and 7 and key 6, only 6 is marked. A key that matches none clears them all.
HRESULT CCoPodmiot::SetBasicContact(const Variant& key)
{
    return com::guarded([&] {
        const auto rows = Rows(kDefOsoby);
        if (isEmptyRecordset(*rows))
            return S_OK;
        // The cursor is put back afterwards, because callers may still be working on the row they
        // selected. An empty value means that it stood on no row.
        const Variant position = rows->eof() || rows->bof() ? Variant() : rows->bookmark();
        for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
            const bool basic = com::exactlyEqual(rows->fields()["qpk_Id"].value(), key).value_or(false);
            rows->fields()["qpk_Podstawowa"].setValue(Variant(basic));
        }
        if (!position.isEmpty())
            rows->setBookmark(position);
        return S_OK;
    });
}

HRESULT CCoPodmiot::AddContact(Variant* newKey)
{
    if (!newKey)
        return E_INVALIDARG;
    return com::guarded([&]() -> HRESULT {
        ContactFields contact;
        // The first contact of a client is offered to the dialog as the basic one.
        contact.basic = isEmptyRecordset(*Rows(kDefOsoby));
        if (!RunContactDialog(contact))
            return S_FALSE;
        // The row is added only after the dialog is accepted, so a cancelled dialog leaves neither
        // an empty contact nor a new key behind. The writes below rely on the cursor standing on
        // the added row.
        if (const HRESULT hr = AddRowGetKey(kDefOsoby, newKey); FAILED(hr))
            return hr;
        auto& fields = Rows(kDefOsoby)->fields();
        fields["qpk_Nazwisko"].setValue(Variant(contact.name));
        fields["qpk_EMail"].setValue(Variant(contact.email));
        fields["qpk_TelefonPodst"].setValue(Variant(contact.phone));
        fields["qpk_TelefonDodat"].setValue(Variant(contact.extraPhone));
        if (contact.basic)
            SetBasicContact(*newKey);
        return S_OK;
    });
}

HRESULT CCoPodmiot::EditContact(const Variant& key)
{
    return com::guarded([&]() -> HRESULT {
        if (FindContactRow(key) != 0)
            return S_FALSE;
        auto& fields = Rows(kDefOsoby)->fields();
        ContactFields contact{textOf(fields["qpk_Nazwisko"].value()), textOf(fields["qpk_EMail"].value()),
                              textOf(fields["qpk_TelefonPodst"].value()), textOf(fields["qpk_TelefonDodat"].value()),
                              mark(*Rows(kDefOsoby), "qpk_Podstawowa") == true};
        // The contact is searched for again after the dialog, since the cursor may have moved
        // while it was open; the writes below go to whichever row is current.
        if (!RunContactDialog(contact) || FindContactRow(key) != 0)
            return S_FALSE;
        fields["qpk_Nazwisko"].setValue(Variant(contact.name));
        fields["qpk_EMail"].setValue(Variant(contact.email));
        fields["qpk_TelefonPodst"].setValue(Variant(contact.phone));
        fields["qpk_TelefonDodat"].setValue(Variant(contact.extraPhone));
        if (contact.basic)
            SetBasicContact(key);
        return S_OK;
    });
}

HRESULT CCoPodmiot::DeleteContact(const Variant& key) { return DeleteRow(kDefOsoby, key); }

// Clears the marks but keeps the rows. Until OnValidate prunes them, an entry that is checked
// again gets its old row back with its key.
HRESULT CCoPodmiot::UncheckAll(long definition, const char* markColumn)
{
    return com::guarded([&] {
        const auto rows = Rows(definition);
        if (!isEmptyRecordset(*rows))
            for (rows->moveFirst(); !rows->eof(); rows->moveNext())
                rows->fields()[markColumn].setValue(Variant(false));
        return S_OK;
    });
}

HRESULT CCoPodmiot::UncheckAllFeatures() { return UncheckAll(kDefCechy, "qck_Checked"); }
HRESULT CCoPodmiot::UncheckAllProcesses() { return UncheckAll(kDefAtrybuty, "qak_Checked"); }

// Keeps one row for each value: checking feature 10 twice finds the row of the first call and only
// sets its mark again. In both branches the mark goes to the current row, which is the one FindRow
// stopped at or the one just added.
HRESULT CCoPodmiot::CheckEntry(long definition, const char* column, const char* markColumn, const Variant& value)
{
    return com::guarded([&]() -> HRESULT {
        if (FindRow(definition, column, value) != 0) {
            if (const HRESULT hr = AddRow(definition); FAILED(hr))
                return hr;
            Rows(definition)->fields()[column].setValue(value);
        }
        Rows(definition)->fields()[markColumn].setValue(Variant(true));
        return S_OK;
    });
}

HRESULT CCoPodmiot::CheckFeature(const Variant& feature)
{
    return CheckEntry(kDefCechy, "qck_IdCecha", "qck_Checked", feature);
}

HRESULT CCoPodmiot::CheckProcess(const Variant& process)
{
    return CheckEntry(kDefAtrybuty, "qak_IdAtrybut", "qak_Checked", process);
}

} // namespace qx::entara
