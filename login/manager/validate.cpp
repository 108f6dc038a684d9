// The structure of the company database: checked by the product's validator and, when it is older
// than the program, upgraded after the user agreed and gave the head user's password (at once on a
// silent login, which has nobody to ask).

#include "framework/plugin/service/adviseholder.h"
#include "login/manager/loginengine.h"
#include "login/manager/results.h"
#include "login/manager/steps.h"
#include "platform/ado/com_objects.h"
#include "platform/base/error.h"
#include "platform/base/format.h"
#include "platform/com/com_error.h"

namespace qx::login {

using detail::CallFailure;
using detail::require;

// False means no answer was obtained: the wizard is not shown, or its page was left by something
// other than Next. Both out parameters then keep the caller's values. On true both are set, and
// the caller has to look at each, since Next alone neither confirms the upgrade nor proves the
// password.
bool CLoginEngine::AskUpgrade(const std::string& dbVersion, bool& confirmed, bool& passwordRight)
{
    if (!WizardShown())
        return false;
    auto& values = wizard_->values;
    values.upgradeQuestion = base::format("Wersja bazy danych (%s) jest starsza od wersji programu (%s).\n"
                                          "Konieczna jest aktualizacja.",
                                          dbVersion.c_str(), state_.programVersion.c_str());
    values.upgradeConfirmed = false;
    values.headPassword.clear();
    if (wizard_->ShowUpgrade() != StepEnd::Next)
        return false;
    confirmed = values.upgradeConfirmed;
    // Only a password the users manager confirms counts; S_FALSE (a wrong one) does not.
    passwordRight = usersManager_ && SUCCEEDED(usersManager_->Init(ado::wrapConnection(connection_).get())) &&
                    usersManager_->IsMainUserPasswordCorrect(values.headPassword.c_str()) == S_OK;
    // Wiped on the way out as well as before the page, so the typed password does not stay in the
    // wizard's shared values once it has been checked.
    values.headPassword.clear();
    return true;
}

// Words the failure for the status line and, on an interactive login, for the error page, then
// hands the code back unchanged so that ValidateDatabase can return it as its own result.
// upgradeText is used for kUpgradeFailed alone; the other branches build on the description.
long CLoginEngine::ReportValidationFailure(HRESULT code, const std::string& description,
                                           const std::string& upgradeText)
{
    std::string title = "Nieprawidłowa struktura.";
    const std::string& why = description;
    std::string text;
    if (code == kDatabaseLocked) {
        text = "Nie można przeprowadzić aktualizacji.\n" + why;
    } else if (code == kHeadPasswordWrong) {
        title = "Nieprawidłowe hasło.";
        text = why;
    } else if (code == kUpgradeFailed) {
        title = "Nieudana aktualizacja";
        text = upgradeText;
    } else {
        text = "Struktura bazy danych '" + state_.dbName + "' jest nieprawidłowa" + (why.empty() ? "" : ".\n" + why);
    }
    Status(text);
    if (interactive_)
        ShowError(title, text);
    return code;
}

long CLoginEngine::ValidateDatabase(bool interactive)
{
    interactive_ = interactive;
    // A refused server version is returned as it is, without ReportValidationFailure, so this
    // method adds no text of its own for it.
    const HRESULT version = ServerVersionCheck();
    if (FAILED(version))
        return version;
    Status("Kontrola struktury bazy danych...");
    // Before the structure's own failures: a type the program cannot tell goes to the road's caller.
    const std::string type = PdmType();
    std::string upgradeText;
    try {
        const auto connection = ado::wrapConnection(connection_);
        com::Bstr company;
        // A missing validator is turned into E_POINTER here, so it takes the same road through the
        // catch below as a failed Validate and is not dereferenced further down.
        require(validator_ ? validator_->Validate(connection.get(), state_.server.c_str(), state_.dbName.c_str(),
                                                  state_.programVersion.c_str(), state_.sqlLogin.c_str(),
                                                  state_.sqlPassword.c_str(), type.c_str(), &company)
                           : E_POINTER);
        state_.companyName = company.str();
        VARIANT_BOOL needed = VARIANT_FALSE, beta = VARIANT_FALSE;
        com::Bstr current;
        require(validator_->IsUpgradeNeeded(connection.get(), state_.dbVersion.c_str(), &needed, &beta, &current));
        if (needed) {
            // Set before the questions, so the outcome stays 2 even when the user then declines or
            // the upgrade fails.
            state_.databaseOutcome = 2;
            if (interactive_) {
                if (beta && AskApplication("Program pracuje w wersji BETA.\nWersja bazy danych jest starsza od "
                                           "wersji programu. Konieczna jest aktualizacja.\nPo jej aktualizacji "
                                           "niemożliwa będzie praca z programem w wersji RTM.\nCzy kontynuować?",
                                           kMbYesNo | kMbIconQuestion | kMbDefButton2) != kIdYes)
                    throw CallFailure(E_FAIL, {});
                // The order decides which failure is told: an upgrade not confirmed ends as
                // kUpgradeNotConfirmed even if the password was wrong too, and kHeadPasswordWrong
                // is reached only after a confirmation.
                bool confirmed = false, passwordRight = false;
                if (!AskUpgrade(current.str(), confirmed, passwordRight) || !confirmed)
                    throw CallFailure(kUpgradeNotConfirmed, {});
                if (!passwordRight)
                    throw CallFailure(kHeadPasswordWrong, {});
            }
            const flg::CAdviseHolder advised(validator_.get(), EventSink(), IDbLoginEvents2::iid);
            com::Bstr message;
            const HRESULT upgraded = validator_->UpdateDb(
                connection.get(), state_.server.c_str(), state_.sqlLogin.c_str(), state_.sqlPassword.c_str(),
                state_.windowsAuth ? VARIANT_TRUE : VARIANT_FALSE, state_.dbName.c_str(), state_.companyName.c_str(),
                state_.dbVersion.c_str(), &message);
            // Copied out before require() can throw. upgradeText is declared outside the try so
            // that the catch can still pass the validator's message on.
            upgradeText = message.str();
            require(upgraded);
        }
    } catch (const base::Error& e) {
        return ReportValidationFailure(e.hr(), e.what(), upgradeText);
    }
    Status(base::format("Struktura podmiotu '%s' jest prawidłowa", state_.companyName.c_str()));
    return kGoOn;
}

} // namespace qx::login
