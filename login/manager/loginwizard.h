#pragma once
// What the login engine asks of the wizard it drives. The engine puts the values of a step into
// `values`, runs the step (the wizard shows the page and waits), and reads the user's answers back
// from `values` after Next. Without a wizard window every step ends at once without a choice, so a
// silent login never waits for anybody. The login wizard dialog implements it; tests script it.

#include "platform/ado/recordset.h"

#include <memory>
#include <string>

namespace qx::login {

struct WizardValues {
    std::shared_ptr<ado::Recordset> serverList;   // "Name" of each server offered
    std::shared_ptr<ado::Recordset> databaseList; // "Id", "Name", "FullName" of the company databases
    std::shared_ptr<ado::Recordset> operatorList; // "Nazwa" (and "Haslo") of the operators

    std::string server;
    std::string sqlLogin;
    std::string sqlPassword;
    bool windowsAuth = false;

    bool canCreateNew = false; // a new company database may be made
    bool createNew = false;    // the user asked for a new one
    std::string companyName;
    std::string dbName;

    std::string operatorName;
    std::string operatorPassword;
    bool operatorChange = false; // the focus starts on the list of operators

    std::string upgradeQuestion;
    bool upgradeConfirmed = false; // the box "Przeprowadź aktualizację bazy" was ticked at Next
    std::string headPassword;      // typed on the upgrade page
};

// How a page ended: Next, or without a choice (the user gave up, or the window is gone).
enum class StepEnd { Next, GaveUp };

class LoginWizard {
public:
    virtual ~LoginWizard() = default;

    // False once the window is gone: every step then ends at once.
    virtual bool Exists() const = 0;

    virtual StepEnd SelectServer() = 0;
    virtual StepEnd SelectServerEx() = 0;
    // The company name and database name of the choice come back in `values`; `createNew` tells a
    // new company database from a chosen one.
    virtual StepEnd SelectDatabase() = 0;
    virtual StepEnd SelectUser() = 0;
    virtual StepEnd ShowUpgrade() = 0;
    // The error page: a title and a text; Next goes on.
    // The cause, when not empty, is shown after the text where the page has room for it.
    virtual StepEnd ShowError(const std::string& title, const std::string& text, const std::string& cause = {}) = 0;
    // A status line, shown for at least `pauseMilliseconds` where a person watches.
    virtual void ShowStatus(const std::string& text, int pauseMilliseconds) = 0;
    virtual void ShowLoginHeader(const std::string& server, const std::string& company, const std::string& version) = 0;
    virtual void ShowCompanyLabel(bool shown) = 0;
    // A question with the style bits of a message box; the button pressed (IDYES 6, IDNO 7, ...).
    virtual long MessageBox(const std::string& text, long flags) = 0;
    // Ctrl held down while the login starts asks for the server page.
    virtual bool AskServerKeyHeld() const = 0;

    // Progress of long database work.
    virtual void ProcessStarted() = 0;
    virtual void PercentComplete(long percent) = 0;
    virtual void SecondPercentComplete(long percent) = 0;
    virtual void ProcessCompleted() = 0;

    WizardValues values;
};

} // namespace qx::login
