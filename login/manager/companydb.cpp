// The company database of the login: the choice (the program's single one, or one of the list), a
// new one made by the product's creator, and its opening.

#include "framework/plugin/service/adviseholder.h"
#include "login/manager/loginengine.h"
#include "login/manager/results.h"
#include "login/manager/steps.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/error.h"
#include "platform/base/error.h"
#include "platform/base/format.h"
#include "platform/com/com_error.h"
#include "platform/dbsrv/catalog.h"
#include "platform/dbsrv/sessions.h"

namespace qx::login {

namespace {

// Counted in characters, not bytes: a name of exactly 50 characters passes SelectDatabaseStep, one
// of 51 is refused.
constexpr std::size_t kMaxCompanyName = 50;
constexpr const char* kChooseAnother = "Wybierz inny podmiot z listy i spróbuj ponownie.";

// Counts the characters of a UTF-8 text by leaving out its continuation bytes, which have the bits
// 10 on top. "Łódź" takes 7 bytes, three of them continuation bytes, so the result is 4. Calling
// size() instead would refuse Polish names that are short enough.
std::size_t characters(const std::string& text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The text of a failed call: its error information, else the code's own text.
std::string describeFailure(HRESULT code)
{
    // The code is thrown and caught again at once, because the text of the failure can be read
    // only from the exception that require makes. A code that does not make it throw falls through
    // to DescribeCode.
    try {
        detail::require(code);
    } catch (const detail::CallFailure& failure) {
        return failure.what();
    }
    return DescribeCode(code);
}

} // namespace

using detail::CallFailure;
using detail::require;

// Throws when there is no product information or the call fails, so callers run it inside
// com::guarded or a try block of their own.
std::string CLoginEngine::PdmType() const
{
    com::Bstr type;
    require(progInfo_ ? progInfo_->GetPdmType(&type) : E_POINTER);
    return type.str();
}

// Either right is enough. The connection is used without a test, so the caller must have made sure
// there is one, as OpenCompanyDatabase does.
bool CLoginEngine::MayCreateDatabases()
{
    const auto rights = dbsrv::loginRights(*connection_);
    return rights.superuser || rights.createDatabases;
}

// Tells a lost session from an ordinary database error. CreateCompanyDatabase uses it to choose
// its result, OpenConnection to decide whether to close and open anew.
bool CLoginEngine::ConnectionBroken()
{
    if (!connection_ || connection_->state() != ado::adStateOpen)
        return true;
    // The state alone does not show that the server ended the session, so a small statement is
    // sent. An error of another class still means that the server answered, and the connection
    // counts as whole.
    try {
        connection_->executeNoRecords("SELECT 1");
        return false;
    } catch (const ado::DbException& e) {
        return e.errorClass() == ado::ErrorClass::ConnectionLost || e.errorClass() == ado::ErrorClass::ServerUnreachable;
    }
}

HRESULT CLoginEngine::CreateCompanyDatabase(bool interactive)
{
    // Stays false while the database is being made. Failures inside the guarded block come back as
    // its result, so the line after it that sets the flag to true is reached after a failure as
    // well.
    mayClose_ = false;
    interactive_ = interactive;
    const HRESULT result = com::guarded([&] {
        const std::string type = PdmType();
        // The creator reports its progress to the engine's sink while this object lives, which
        // covers both Create and PostCreate.
        const flg::CAdviseHolder advised(creator_.get(), EventSink(), IDbLoginEvents2::iid);
        // Only a company without a database name gets one converted from its own name. It is kept
        // in state_, so OpenCompanyDatabase afterwards opens the same database that is created
        // here.
        if (state_.dbName.empty()) {
            const auto manager = creator_.as<IDbManager2>();
            com::Bstr name;
            require(manager->ConvertPdm2DbName(state_.companyName.c_str(), &name));
            state_.dbName = name.str();
        }
        const auto connection = ado::wrapConnection(connection_);
        require(creator_ ? creator_->Create(connection.get(), state_.dbName.c_str(), state_.companyName.c_str(),
                                            type.c_str(), "true", "nazwa", state_.programVersion.c_str(),
                                            state_.dbVersion.c_str(), state_.sampleData ? VARIANT_TRUE : VARIANT_FALSE)
                         : E_POINTER);
        // Reached only when Create succeeded, as require throws otherwise; it must get the same
        // connection and name.
        require(creator_->PostCreate(connection.get(), state_.dbName.c_str()));
    });
    mayClose_ = true;
    // A lost session replaces the original code, since OpenCompanyDatabase ends the step for it
    // instead of letting the user choose again.
    if (FAILED(result) && ConnectionBroken())
        return kConnectionBroken;
    return result;
}

// Returns the number of companies and keeps the list in databaseList_ for the page. A failure
// gives -1, which must stay distinct from 0: SelectDatabaseStep takes only 0 to mean that there
// are no companies.
long CLoginEngine::ListCompanyDatabases(bool interactive)
{
    interactive_ = interactive;
    try {
        const std::string type = PdmType();
        const flg::CAdviseHolder advised(srvManager_.get(), EventSink(), IDbLoginEvents2::iid);
        com::ComPtr<IDispatch> list;
        require(srvManager_ ? srvManager_->GetVelDatabases(ado::wrapConnection(connection_).get(), type.c_str(),
                                                             "true", list.put(), VARIANT_TRUE)
                            : E_POINTER);
        databaseList_ = ado::recordsetOf(list.get());
        return databaseList_ ? databaseList_->recordCount() : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// A missing validator, a failed call and an exception all count as "no", so a database is accepted
// only when the validator has marked it.
bool CLoginEngine::IsProgramDatabase()
{
    try {
        const std::string type = PdmType();
        long marked = 0;
        if (!validator_ || FAILED(validator_->IsVelPdm(ado::wrapConnection(connection_).get(), state_.dbName.c_str(),
                                                       type.c_str(), &marked)))
            return false;
        return marked != 0;
    } catch (const std::exception&) {
        return false;
    }
}

// Settles which company is meant and whether it is to be made. Returns 1 to go on, 0 when the step
// ended without a choice and E_FAIL when there is nothing to choose or create; callers stop at
// anything not above 0. With choose the page is shown even if a database name is already known.
long CLoginEngine::SelectDatabaseStep(bool choose)
{
    VARIANT_BOOL single = 0;
    if (!progInfo_ || FAILED(progInfo_->SinglePdm(&single)))
        return 0;
    state_.singleDatabase = single != 0;
    if (single) {
        com::Bstr company, database;
        if (FAILED(progInfo_->GetSinglePdmDbName(&company, &database)))
            return 0;
        state_.companyName = company.str();
        // The company's name is taken from the product each time, while a database name that is
        // already set wins over the product's.
        if (state_.dbName.empty())
            state_.dbName = database.str();
        ShowLoginHeader(state_.server, state_.companyName);
        if (CheckDatabaseState(false) >= 0) {
            state_.createNew = false;
            return 1;
        }
        // With nobody to ask, AskApplication answers kIdNo, so no company is created without
        // consent.
        if (AskApplication("Podmiot dla tego programu nie istnieje na serwerze.\nCzy założyć nowy podmiot?",
                           kMbYesNo | kMbIconQuestion) != kIdYes)
            return 0;
        state_.createNew = true;
        return 1;
    }

    if (!choose && !state_.dbName.empty())
        return 1;
    const long count = ListCompanyDatabases(true);
    if (count == 0) {
        VARIANT_BOOL allowed = 0;
        if (SUCCEEDED(progInfo_->CanCreateNewPdm(&allowed)) && allowed) {
            state_.createNew = true;
        } else {
            ShowError("Brak dostępnych podmiotów.", "Aby utworzyć podmiot należy uruchomić program wiodący.");
            return E_FAIL;
        }
    }
    if (!WizardShown())
        return 0;
    // A reference to the wizard's own values: the page's answers are read back through it after
    // each SelectDatabase.
    auto& values = wizard_->values;
    // Asked again here, because the query above runs only when the list is empty.
    VARIANT_BOOL allowed = 0;
    values.canCreateNew = SUCCEEDED(progInfo_->CanCreateNewPdm(&allowed)) && allowed;
    values.databaseList = databaseList_;
    values.createNew = state_.createNew;
    values.companyName = state_.companyName;
    values.dbName = state_.dbName;
    ShowLoginHeader(state_.server, "");
    // The page, and each error page about its answers, comes back however it ended, while the
    // window lives.
    while (WizardShown()) {
        if (wizard_->SelectDatabase() != StepEnd::Next)
            continue;
        RememberLastUsed(kLastCompany, values.companyName);
        state_.createNew = values.createNew;
        state_.companyName = values.companyName;
        state_.dbName = values.dbName;
        // Only a new company needs a name here; an existing one is opened by its database name.
        if (state_.createNew && state_.companyName.empty()) {
            ShowError("Należy podać nazwę podmiotu!", "");
            continue;
        }
        if (characters(state_.companyName) > kMaxCompanyName) {
            ShowError("Nieprawidłowa nazwa podmiotu.\n",
                      base::format("Nazwa podmiotu nie może przekraczać %d znaków.", int(kMaxCompanyName)));
            continue;
        }
        ShowLoginHeader(state_.server, state_.companyName);
        return 1;
    }
    return 0;
}

// Each round settles the company, creates it if asked, opens it and checks that it belongs to the
// program. Only a database that passes all of this gives kGoOn; a refusal is shown and the user
// chooses again.
long CLoginEngine::OpenCompanyDatabase(bool choose)
{
    try {
        for (;;) {
            if (SelectDatabaseStep(choose) <= 0)
                return E_FAIL;
            if (state_.createNew) {
                // Marks the company as newly made; WriteBack hands the value to the host. It goes
                // back to 0 below when the server already has a database of that name, which is
                // then opened instead of created.
                state_.databaseOutcome = 1;
                if (!connection_)
                    throw base::Error(E_POINTER, "Brak połączenia z serwerem.");
                dbsrv::useDatabase(*connection_, "master");
                if (!MayCreateDatabases()) {
                    if (ShowError("Brak uprawnień.", "Bieżący użytkownik SQL nie ma uprawnień do tworzenia baz "
                                                     "danych.\nSkontaktuj się z administratorem, jeżeli jest to "
                                                     "nieprawidłowość."))
                        continue;
                    return kGaveUp;
                }
                const long state = CheckDatabaseState(true);
                if (state >= 0) {
                    state_.databaseOutcome = 0;
                } else {
                    const HRESULT created = CreateCompanyDatabase(true);
                    if (FAILED(created)) {
                        ShowError("Nie udało się założyć podmiotu!", describeFailure(created));
                        if (created == kConnectionBroken)
                            return kConnectionBroken;
                        if (SelectDatabaseStep(true) <= 0)
                            return E_FAIL;
                        continue;
                    }
                    // The new company is settled, so a further round must not open the page for it
                    // again.
                    choose = false;
                }
            }

            // The two special results are compared before the sign is tested: kNoAccessToDatabase
            // is 916, a positive number, and would otherwise pass for an opened database.
            const long opened = OpenConnection(state_.dbName);
            std::string title;
            bool thereButRefused = true; // the database is on the server and cannot be had
            if (opened == kNoAccessToDatabase) {
                title = "Użytkownik nie ma uprawnień do podmiotu.";
            } else if (opened == kDatabaseLocked) {
                title = "Inny program zablokował podmiot na wyłączność.";
            } else if (opened >= 0) {
                if (IsProgramDatabase())
                    return kGoOn;
                title = "Struktura bazy danych jest nieprawidłowa.";
            } else if (CheckDatabaseState(false) >= 0) {
                continue;
            } else {
                title = "Podmiot nie istnieje.";
                thereButRefused = false;
            }
            // A program of one company database whose database is there but keeps being refused has
            // no other to choose: the user may end the step here instead of being asked for ever. A
            // missing one leads to the question whether to make it, which is its way out.
            if (!ShowError(title, kChooseAnother) && state_.singleDatabase && thereButRefused)
                return kGaveUp;
            if (SelectDatabaseStep(true) <= 0)
                return E_FAIL;
        }
    } catch (const base::Error& e) {
        // Keeps the code of the error, such as E_POINTER for the missing connection above; other
        // exceptions have none and become E_FAIL.
        return e.hr();
    } catch (const std::exception&) {
        return E_FAIL;
    }
}

} // namespace qx::login
