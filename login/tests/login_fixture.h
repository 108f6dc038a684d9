#pragma once
// What the login's tests share: a host that hands the login its session values and the product's
// real database objects, a wizard whose pages answer from a script, and company databases on the
// test run's server copied from one made once per run.

#include "interfaces/host.h"
#include "interfaces/login.h"
#include "interfaces/testing/datafactorystandin.h"
#include "login/manager/loginwizard.h"
#include "platform/ado/connection.h"
#include "platform/com/object.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qx::login::testing {

// The host's session as the login reads and writes it, with the host's own connection, and the
// product's objects of the plug-in dbman.
class TestHost
    : public com::Implements<IFlgLoginInfo, interfaces::testing::DataFactoryStandIn, ILoginParams2, IFlgErrorRepository> {
public:
    std::string server, sqlLogin, sqlPassword, database, companyName, userName, userPassword, furtherText;
    std::vector<std::string> loggedErrors; // "<text>: <detail>" of each error the login logged
    long userId = 0, serverOnly = 0, windowsAuth = 0, outcome = -1, sampleData = -1;
    std::shared_ptr<ado::Connection> hostConnection;
    // The rights the user lacks, as the login handed them over; -1 before.
    long missingRights = -1;

    // IFlgLoginInfo
    HRESULT put_Server(const char* v) override { return set(server, v); }
    HRESULT put_SqlLogin(const char* v) override { return set(sqlLogin, v); }
    HRESULT put_SqlPassword(const char* v) override { return set(sqlPassword, v); }
    HRESULT put_Database(const char* v) override { return set(database, v); }
    HRESULT put_CompanyName(const char* v) override { return set(companyName, v); }
    HRESULT put_UserName(const char* v) override { return set(userName, v); }
    HRESULT put_UserPassword(const char* v) override { return set(userPassword, v); }
    HRESULT put_UserId(long v) override { return set(userId, v); }
    HRESULT put_FurtherText(const char* v) override { return set(furtherText, v); }
    HRESULT put_FurtherNumber(long v) override { return set(serverOnly, v); }
    HRESULT put_WindowsAuth(long v) override { return set(windowsAuth, v); }
    HRESULT put_SecondNumber(long v) override { return set(outcome, v); }
    HRESULT get_Server(com::Bstr* v) override { return get(server, v); }
    HRESULT get_SqlLogin(com::Bstr* v) override { return get(sqlLogin, v); }
    HRESULT get_SqlPassword(com::Bstr* v) override { return get(sqlPassword, v); }
    HRESULT get_Database(com::Bstr* v) override { return get(database, v); }
    HRESULT get_CompanyName(com::Bstr* v) override { return get(companyName, v); }
    HRESULT get_UserName(com::Bstr* v) override { return get(userName, v); }
    HRESULT get_UserPassword(com::Bstr* v) override { return get(userPassword, v); }
    HRESULT get_UserId(long* v) override { return get(userId, v); }
    HRESULT get_FurtherText(com::Bstr* v) override { return get(furtherText, v); }
    HRESULT get_FurtherNumber(long* v) override { return get(serverOnly, v); }
    HRESULT get_WindowsAuth(long* v) override { return get(windowsAuth, v); }
    HRESULT LoadRights(IUnknown* recordset) override;
    HRESULT get_ConfigurationLocation(com::Bstr* v) override { return get(std::string("/opt/quillon"), v); }
    HRESULT get_SecondNumber(long* v) override { return get(outcome, v); }
    HRESULT put_ThirdNumber(long v) override { return set(sampleData, v); }
    HRESULT get_ThirdNumber(long* v) override { return get(sampleData, v); }
    HRESULT put_McpFlag(long) override { return S_OK; }
    HRESULT get_McpFlag(long* v) override { return get(0L, v); }
    HRESULT put_ArchiveOnExit(long) override { return S_OK; }
    HRESULT get_ArchiveOnExit(long* v) override { return get(0L, v); }

    // IFlgDataFactory: only the connection.
    HRESULT SetConnection(IDispatch* connection) override;
    HRESULT GetDefaultConnection(IDispatch** connection) override;

    // ILoginParams2: one object of each per host, from the plug-in's classes.
    HRESULT GetDbCreator(IDbCreator2** out) override;
    HRESULT GetDbValidator(IDbValidator2** out) override;
    HRESULT GetSrvManager(ISrvManager2** out) override;
    HRESULT Reserved6() override { return E_NOTIMPL; } // also IFlgErrorRepository's
    HRESULT GetProgInfo(IProgInfo2** out) override;
    HRESULT GetUsersManager(IUsersManager2** out) override;

    // IFlgErrorRepository: the errors logged, nothing shown.
    HRESULT GetRecordset(IDispatch**) override { return E_NOTIMPL; }
    HRESULT AddError(const char* text, HRESULT, REFGUID, const char* detail) override
    {
        loggedErrors.push_back(std::string(text ? text : "") + ": " + (detail ? detail : ""));
        return S_OK;
    }
    HRESULT Reserved5() override { return E_NOTIMPL; }

private:
    static HRESULT set(std::string& field, const char* value)
    {
        field = value ? value : "";
        return S_OK;
    }
    static HRESULT set(long& field, long value)
    {
        field = value;
        return S_OK;
    }
    static HRESULT get(const std::string& field, com::Bstr* value)
    {
        *value = field.empty() ? com::Bstr() : com::Bstr(field);
        return S_OK;
    }
    static HRESULT get(long field, long* value)
    {
        *value = field;
        return S_OK;
    }

    com::ComPtr<IDbCreator2> creator_;
    com::ComPtr<IDbValidator2> validator_;
    com::ComPtr<ISrvManager2> srvManager_;
    com::ComPtr<IProgInfo2> progInfo_;
    com::ComPtr<IUsersManager2> usersManager_;
};

// A product of many company databases: the product's own answers otherwise. `listed`: its databases
// are the program's (else marked by a type no database of the server has); `mayCreate`: a new one
// may be made.
class ProductOfManyCompanies : public com::Implements<IProgInfo2> {
public:
    ProductOfManyCompanies(com::ComPtr<IProgInfo2> product, bool listed, bool mayCreate);
    HRESULT GetProgName(com::Bstr* name) override;
    HRESULT GetVersions(long* v1, long* v2, long* v3, long* v4, com::Bstr* version, com::Bstr* dbVersion,
                        com::Bstr* versionName) override;
    HRESULT GetProgramVer(com::Bstr* version) override;
    HRESULT GetVerFlag(long* flag) override;
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT CanRun(IDispatch* connection, com::Bstr* message) override;
    HRESULT GetPdmType(com::Bstr* type) override;
    HRESULT CanCreateNewPdm(VARIANT_BOOL* allowed) override;
    HRESULT SinglePdm(VARIANT_BOOL* single) override;
    HRESULT GetSinglePdmDbName(com::Bstr*, com::Bstr*) override { return E_NOTIMPL; }
    HRESULT DemoDataEvailable(long* available) override;
    HRESULT GetPermissionsSQL(long userId, com::Bstr* sql) override;

private:
    com::ComPtr<IProgInfo2> product_;
    bool listed_;
    bool mayCreate_;
};

// A host of such a product.
class HostOfManyCompanies : public TestHost {
public:
    bool listed = false;
    bool mayCreate = false;
    HRESULT GetProgInfo(IProgInfo2** out) override;
};

// A wizard whose pages answer from a script, in order; a page the script did not expect gives up.
class ScriptedWizard : public LoginWizard {
public:
    using Answer = std::function<StepEnd(WizardValues&)>;

    bool Exists() const override { return exists; }
    StepEnd SelectServer() override { return page("serwer"); }
    StepEnd SelectServerEx() override { return page("serwer i hasło"); }
    StepEnd SelectDatabase() override { return page("podmiot"); }
    StepEnd SelectUser() override { return page("operator"); }
    StepEnd ShowUpgrade() override { return page("aktualizacja"); }
    StepEnd ShowError(const std::string& title, const std::string& text, const std::string& cause = {}) override;
    void ShowStatus(const std::string& text, int) override { statuses.push_back(text); }
    void ShowLoginHeader(const std::string& server, const std::string& company, const std::string& version) override
    {
        header = {server, company, version};
    }
    void ShowCompanyLabel(bool) override {}
    long MessageBox(const std::string& text, long) override;
    bool AskServerKeyHeld() const override { return ctrlHeld; }
    void ProcessStarted() override { ++processes; }
    void PercentComplete(long) override {}
    void SecondPercentComplete(long) override {}
    void ProcessCompleted() override {}

    // What the user does on the next page, question or error page (in the order they come).
    void Next(const std::string& expectedPage, Answer answer = {});
    void GiveUp(const std::string& expectedPage);

    std::deque<std::pair<std::string, Answer>> script;
    std::deque<long> answers; // of the questions
    std::vector<std::string> pages;     // every page shown, errors as "błąd: <title>"
    std::vector<std::string> errorTexts;
    std::vector<std::string> errorCauses; // of each error page, the cause it was given
    std::vector<std::string> questions;
    std::vector<std::string> statuses;
    std::vector<std::string> header;
    bool exists = true;
    bool ctrlHeld = false;
    int processes = 0;

private:
    StepEnd page(const std::string& name);
};

// The folder of a run's profile of the module.
std::filesystem::path profileFile();

// A company database of the program made once per run (by the product's creator), copied under a
// new unique name for each test; dropped when the object goes, with the upgrade's safety copies.
class CompanyDatabase {
public:
    CompanyDatabase();
    ~CompanyDatabase();
    CompanyDatabase(const CompanyDatabase&) = delete;
    CompanyDatabase& operator=(const CompanyDatabase&) = delete;

    const std::string& name() const { return name_; }
    std::shared_ptr<ado::Connection> connect() const;
    void exec(const std::string& sql) const;
    std::string scalar(const std::string& sql) const;
    // A program user with a scrambled password; the head user (1) is "Szef".
    void addUser(long id, const std::string& surname, const std::string& firstName, const std::string& password) const;
    void setPassword(long id, const std::string& password) const;
    // As a database of an older program that had not run the newest script yet.
    void makeOlder() const;

private:
    std::string name_;
};

// The socket folder of the test server, which names it without being "(local)".
std::string serverBySocket();

// A login role of the test server with a password, dropped at the end.
class TestRole {
public:
    TestRole();
    ~TestRole();
    std::string name;
    std::string password = "Hasło 'z' \"cudzysłowem\"";
};

} // namespace qx::login::testing
