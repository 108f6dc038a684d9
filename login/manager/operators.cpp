// The operator (program user) who starts work, and the password step with its three attempts.

#include "login/manager/loginengine.h"
#include "login/manager/results.h"
#include "login/manager/steps.h"
#include "platform/ado/com_objects.h"
#include "platform/base/error.h"
#include "platform/base/textcase.h"
#include "platform/com/com_error.h"

#include <cctype>

namespace qx::login {

namespace {

constexpr int kPasswordAttempts = 3;
constexpr const char* kWrongPassword = "Nieprawidłowe hasło!";
constexpr const char* kSecurityUnreadable = "Nie można pobrać informacji o zabezpieczeniach!";

// The casts matter: std::isspace is undefined for negative values, which the bytes of Polish
// letters have where char is signed. Text of blanks alone comes back empty.
std::string trimmed(const std::string& text)
{
    std::size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

// A database null reads as empty text, so a null "Haslo" counts as no password.
std::string fieldText(ado::Recordset& list, const char* field)
{
    const auto value = list.fields()[field].value();
    return value.isNull() ? std::string() : value.toText();
}

} // namespace

// True means that one operator is settled in state_ and the page may be skipped; false makes
// CheckPassword show it. A missing users manager throws instead, which ends the step.
bool CLoginEngine::LoadOperators()
{
    Status("Pobieranie informacji o operatorach...");
    const auto connection = ado::wrapConnection(connection_);
    if (!usersManager_)
        throw detail::CallFailure(E_POINTER, {});
    usersManager_->Init(connection.get());
    com::ComPtr<IDispatch> found;
    const HRESULT listed = usersManager_->GetUserNamePwdList(found.put());
    if (FAILED(listed))
        return false;
    operatorList_ = ado::recordsetOf(found.get());
    auto* list = operatorList_.get();
    const long count = list ? list->recordCount() : 0;
    // A lone operator is taken without asking when no name is held. A different name already held
    // is not replaced: the answer is false and the user chooses.
    if (count == 1) {
        list->moveFirst();
        const std::string name = trimmed(fieldText(*list, "Nazwa"));
        if (state_.operatorName.empty())
            state_.operatorName = name;
        else if (!base::equalNoCase(state_.operatorName, name))
            return false;
        state_.operatorHasPassword = !fieldText(*list, "Haslo").empty();
        return true;
    }
    if (state_.operatorName.empty() || count == 0)
        return false;
    // Compared here rather than through a Find criterion, which an apostrophe in a name would break.
    for (list->moveFirst(); !list->eof(); list->moveNext()) {
        const std::string name = fieldText(*list, "Nazwa");
        if (base::equalNoCase(name, state_.operatorName)) {
            // The list's spelling replaces the one held: "ADMIN" becomes "Admin" if the list has
            // it so.
            state_.operatorName = name;
            state_.operatorHasPassword = !fieldText(*list, "Haslo").empty();
            return true;
        }
    }
    return false;
}

bool CLoginEngine::SelectOperatorStep(bool showPage)
{
    // The page is skipped when a name is held and the operator either has no password or one is
    // already held. Otherwise a wizard window is needed, and without it the step fails.
    if (!state_.operatorName.empty() && !showPage &&
        (!state_.operatorHasPassword || !state_.operatorPassword.empty()))
        return true;
    if (!WizardShown())
        return false;
    auto& values = wizard_->values;
    values.operatorList = operatorList_;
    values.operatorName = state_.operatorName;
    // The page asks for the password afresh: the one held may be another user's or a wrong one.
    values.operatorPassword.clear();
    values.operatorChange = state_.operatorChange;
    ShowLoginHeader(state_.server, state_.companyName);
    if (wizard_->SelectUser() != StepEnd::Next)
        return false;
    RememberLastUsed(kLastOperator, values.operatorName);
    state_.operatorName = values.operatorName;
    state_.operatorPassword = values.operatorPassword;
    // The typed password now lives in state_, where CheckPassword reads it; no copy stays in the
    // wizard's values.
    values.operatorPassword.clear();
    return true;
}

long CLoginEngine::CheckPassword(bool showPage)
{
    bool found = false;
    try {
        found = LoadOperators();
    } catch (const std::exception& e) {
        ShowError(kSecurityUnreadable, "");
        const auto* error = dynamic_cast<const base::Error*>(&e);
        return error ? error->hr() : E_FAIL;
    }
    const auto connection = ado::wrapConnection(connection_);
    for (int attempt = 1; attempt <= kPasswordAttempts; ++attempt) {
        // From the second attempt the page is forced, because state_ still holds the refused
        // password and the step would pass it again. A silent login therefore gets one attempt:
        // the second finds no window and ends with E_FAIL.
        if (!SelectOperatorStep(!found || showPage || attempt > 1))
            return E_FAIL;
        usersManager_->Init(connection.get());
        long id = -1;
        const HRESULT identified = usersManager_->GetUserID(state_.operatorName.c_str(), &id);
        if (FAILED(identified)) {
            std::string cause;
            try {
                // Called for its exception, whose text gives the log entry its cause. The loop
                // then goes on, so a failed lookup uses up an attempt like a wrong password.
                detail::require(identified);
            } catch (const detail::CallFailure& failure) {
                cause = failure.what();
            }
            LogError(kSecurityUnreadable, identified, cause);
        }
        // Only a name that is one user's has a right password (not one of several users of that
        // name, nor nobody's): never another user's identifier.
        if (identified == S_OK) {
            // Set before the password is checked, so the identifier counts only once this method
            // has returned kGoOn.
            state_.operatorId = id;
            // Compared with S_OK itself: S_FALSE is also a success code and would pass a SUCCEEDED
            // test.
            if (usersManager_->IsPasswordCorrect(id, state_.operatorPassword.c_str()) == S_OK)
                return kGoOn;
        }
        if (attempt < kPasswordAttempts) {
            ShowError(kWrongPassword, "Wprowadzono nieprawidłowe hasło.\nSpróbuj ponownie.");
        } else {
            ShowError(kWrongPassword, "Trzykrotnie wprowadzono nieprawidłowe hasło.\nProgram zakończy pracę.");
        }
    }
    return E_FAIL;
}

} // namespace qx::login
