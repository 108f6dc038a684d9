/*
 * Turns client attributes, user, group and feature choices and dates into SQL text, normalizes
 * server names, maps provider errors to messages and deletes folder trees. The condition builders
 * answer an empty string where nothing is to be restricted, and AppendWhere skips such strings, so
 * their results can be chained without checks. The Bstr and W forms only wrap the std::string
 * ones. Error texts are looked up after translation, so GetResultText depends on
 * TranslateProviderError.
 */
#include "plugins/clients/common/helpers.h"

#include "controls/core/errorinfo.h"
#include "controls/grid/recordsetdup.h"
#include "platform/dbsrv/server.h"
#include "platform/base/format.h"
#include "platform/base/machine.h"
#include "platform/base/textcase.h"

#include <array>
#include <system_error>
#include <utility>

namespace qx::entara {

namespace fs = std::filesystem;

// Each form sets its own bit, so forms 1 and 2 give 2 | 16 = 18. A form value outside the tested
// ones sets nothing, and ckNoForms comes back only alone, when neither form set a bit.
unsigned GetClientKindFlags(int bookkeepingForm, int payrollForm)
{
    unsigned flags = 0;
    if (bookkeepingForm == 1 || bookkeepingForm == 2)
        flags |= ckSimpleBooks;
    else if (bookkeepingForm == 3)
        flags |= ckFullLedger;
    if (payrollForm == 2)
        flags |= ckFullPayroll;
    else if (payrollForm == 1)
        flags |= ckSmallPayroll;
    return flags == 0 ? unsigned(ckNoForms) : flags;
}

std::string GetClientKindWhere(unsigned flag)
{
    // The whole value is matched, not its bits: 18 reaches the default, so a caller with several
    // kinds must ask for each flag separately.
    switch (flag) {
    case ckSimpleBooks: return "qkh_FormaKsieg IN (1,2)";
    case ckSmallPayroll: return "qkh_FormaKdrPl=1";
    case ckFullLedger: return "qkh_FormaKsieg=3";
    case ckFullPayroll: return "qkh_FormaKdrPl=2";
    default: return {};
    }
}

std::string GetUserClientsWhere(std::int32_t userId)
{
    if (userId == kNoneId)
        return {};
    // The parentheses keep the OR together when AppendWhere joins another condition with AND,
    // which binds tighter.
    return base::format("(qkh_IdUzytkownik=%d OR qkh_IdUzytkownik IS NULL)", int(userId));
}

com::Bstr GetUserClientsWhereBstr(std::int32_t userId) { return com::Bstr(GetUserClientsWhere(userId)); }

void AppendWhere(std::string& where, std::string_view condition)
{
    if (condition.empty())
        return;
    if (!where.empty())
        where += " AND ";
    where += condition;
}

std::string DateToSql(const com::OleDateTime& date)
{
    // NULL comes without quotes and suits an assigned value; compared with = it would match no
    // row.
    if (!date.isValid())
        return "NULL";
    return "CAST('" + date.format("%Y-%m-%d %H:%M:%S") + "' AS timestamp)";
}

std::string GetGroupFeatureWhere(std::int32_t group, std::int32_t feature)
{
    std::string where;
    // kAnyId matches neither branch and leaves the text empty, so group kAnyId with feature 7
    // yields the feature's subquery alone, without a leading AND.
    if (group == kNoneId)
        where = "qkh_IdGrupa IS NULL";
    else if (group != kAnyId)
        where = base::format("qkh_IdGrupa=%d", int(group));
    if (feature == kNoneId)
        AppendWhere(where, "qkh_Id NOT IN(SELECT DISTINCT qck_IdKontrahent FROM qkh_Cecha)");
    else if (feature != kAnyId)
        AppendWhere(where, base::format("qkh_Id IN(SELECT DISTINCT qck_IdKontrahent FROM qkh_Cecha WHERE qck_IdCecha=%d)",
                                        int(feature)));
    return where;
}

com::Bstr DateToSqlBstr(const com::OleDateTime& date) { return com::Bstr(DateToSql(date)); }

int QuarterFirstMonth(int month)
{
    // Testing from the last quarter down makes the first match the right one: 8 fails the test for
    // 10 and gives 7. Values below 4, zero included, give 1.
    if (month >= 10)
        return 10;
    if (month >= 7)
        return 7;
    if (month >= 4)
        return 4;
    return 1;
}

bool NormalizeServerName(std::string& server, std::string_view computerName)
{
    // Upper-casing comes first so that "(local)" in any letter case is found; the name stays
    // upper-cased even when the result is false.
    server = base::toUpper(server);
    static constexpr std::string_view local = "(LOCAL)";
    const std::string replacement = base::toUpper(computerName);
    bool replaced = false;
    // The search resumes behind the inserted name, so a replacement containing "(LOCAL)" cannot
    // loop forever. With computer "pc1", "(local)\sql" becomes "PC1\SQL".
    for (auto at = server.find(local); at != std::string::npos; at = server.find(local, at + replacement.size())) {
        server.replace(at, local.size(), replacement);
        replaced = true;
    }
    return replaced;
}

bool NormalizeServerName(std::string& server)
{
    return NormalizeServerName(server, base::computerName());
}

bool NormalizeServerNameW(com::Bstr& server)
{
    // A null string is read as empty, because std::string cannot be built from a null pointer.
    std::string text = server.c_str() ? server.c_str() : "";
    const bool replaced = NormalizeServerName(text);
    server = com::Bstr(std::move(text));
    return replaced;
}

bool TestServerLoginDmo(const std::string& server, const std::string& login, const std::string& password,
                        bool windowsAuth)
{
    try {
        // Only whether the call throws matters; what it returns is dropped.
        dbsrv::openServer(server, login, password, windowsAuth);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void BuildChoiceRecordset(ado::Recordset& source, ado::Recordset& destination)
{
    controls::CopyRsFieldDefs(source, destination);
}

HRESULT TranslateProviderError(HRESULT result)
{
    static constexpr std::array<std::pair<HRESULT, HRESULT>, 8> kProviderCodes{{
        {HRESULT(0x80040E38), HRESULT(0x80040F1A)},
        {HRESULT(0x80040E21), HRESULT(0x80040F1B)},
        {HRESULT(0x80040E2F), HRESULT(0x80040F1C)},
        {HRESULT(0x80040E09), HRESULT(0x80040F1D)},
        {HRESULT(0x80040E14), HRESULT(0x80040F34)},
        {HRESULT(0x800A0BCD), HRESULT(0x80040F2F)},
        {HRESULT(0x80040E31), HRESULT(0x80040F1E)},
        {HRESULT(0x80040E97), HRESULT(0x80040F1F)},
    }};
    // Successes and codes that are already the system's own pass through, as does any failure
    // absent from the table.
    if (SUCCEEDED(result) || controls::IsVelError(result))
        return result;
    for (const auto& [provider, own] : kProviderCodes)
        if (provider == result)
            return own;
    return result;
}

std::string GetResultText(HRESULT result)
{
    static constexpr std::array<std::pair<HRESULT, const char*>, 4> kTexts{{
        {S_OK, "Operacja zakończona pomyślnie."},
        {E_FAIL, "Operacja zakończona niepowodzeniem."},
        {HRESULT(0x80041328),
         "Nie można nawiązać połączenia z bazą danych podmiotu. Proszę wyedytować klienta quillona i sprawdzić "
         "parametry lokalizacji bazy danych podmiotu na zakładce Baza danych."},
        {HRESULT(0x80040F19), "Nie można edytować wybranego obiektu, gdyż jest on używany w programie Velmora QX."},
    }};
    // The fixed texts are matched against the untranslated code and win over the error
    // description. S_OK is the only success listed, so S_FALSE goes on to the lookup below.
    for (const auto& [code, text] : kTexts)
        if (code == result)
            return text;
    const HRESULT translated = TranslateProviderError(result);
    std::string description = controls::CGetErrorInfo(translated, nullptr, GUID_NULL).Description();
    // Trailing line breaks go before the emptiness test, so a description made only of them also
    // falls back to the number.
    while (!description.empty() && (description.back() == '\r' || description.back() == '\n'))
        description.pop_back();
    // The number shown is the translated one: 0x80040E14 without a description appears as
    // 0x80040F34.
    if (description.empty())
        return base::format("Błąd 0x%X.", unsigned(translated));
    return description;
}

bool RemoveDirectoryTree(const fs::path& folder)
{
    std::error_code error;
    // Write and search permission on the folder is what lets its entries go.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow, error);
    // Opening the iterator overwrites the error of the permission change, so that failure alone
    // does not stop the removal. A failed listing ends the loop and leaves the verdict to the
    // final remove.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        // is_directory follows links, so a link to a folder must be excluded here; it then goes to
        // fs::remove, which deletes the link and not its target.
        const bool isFolder = entry->is_directory(error) && !entry->is_symlink(error);
        if (isFolder ? !RemoveDirectoryTree(entry->path()) : !fs::remove(entry->path(), error))
            return false;
    }
    // The folder must be empty by now. A folder that did not exist gives false, since remove
    // reports that it deleted nothing.
    return fs::remove(folder, error) && !error;
}

} // namespace qx::entara
