#pragma once
// The stand-ins of the five sibling programs, one automation library for all: a starter, told the
// program user, the company database and the program code, starts a program; for automation
// (mode 6) the program lives in this process and works on the company database (sim/companydb);
// for the user (mode 2) it also opens the program's window in a process of its own
// (qx_sim_program), which takes the passwords on its standard input, never on its command line.
//
// What each program offers follows the programs' kinds: the sales program only its personnel; the
// two bookkeeping programs tax declarations, ledger printouts, personnel and parameters, with a
// working period; the two payroll programs tax and ZUS declarations, personnel and parameters.
// Every program hands out the company data. A program that is not installed cannot start:
// QX_SIM_PROGRAMS lists the codes of the installed ones (default: all five).

#include "plugins/clients/bulk/siblingqx.h"
#include "platform/com/error_info.h"

#include <functional>
#include <string>

namespace qx::sim {

struct ProgramKind {
    long code;           // the starter's program code
    unsigned flag;       // the office's program flag
    const char* name;    // shown in texts and the window
    bool workingPeriod;  // answers IOkresQX
    bool taxes;          // IDeklaracjeQX
    bool zus;            // IDeklaracjeZUSQX
    bool ledger;         // IWydrukiKsiegoweQX
    unsigned parameterRows; // bit (row - 17) for each parameter set of rows 17 to 23
    GUID parameters;     // identifier of its parameters object
};

// The kind of a starter code; nullptr for an unknown code.
const ProgramKind* programKind(long code);

// Codes of the installed programs as a set of office flags; tests change it.
unsigned installedPrograms();
void setInstalledPrograms(unsigned flags);

// The values of the parameter set of row 17 to 23 (0 for another row).
long parameterCount(long row);

// What a parameter set's edit window returns: 0 when its user confirms the values. The stand-in
// confirms at once; a test may play the user's part instead (an empty function gives that back).
using EditWindowAnswer = std::function<long()>;
void setParameterWindow(EditWindowAnswer answer);
long parameterWindowAnswer();

// A program could not start: no program of that code, or it is not installed.
inline constexpr HRESULT E_QX_PROGRAM_MISSING = static_cast<HRESULT>(0x800401F5u);
// The program was closed; its objects answer nothing more.
inline constexpr HRESULT E_QX_PROGRAM_CLOSED = static_cast<HRESULT>(0x8004131Bu);

struct StarterSettings {
    std::string user;
    std::string password;
    std::string server;
    std::string database;
    bool windowsAuth = true;
    std::string sqlLogin;
    std::string sqlPassword;
    long code = 0;
};

// What the program's objects learn from their starter.
struct IStarterSettingsQX : IUnknown {
    static constexpr IID iid = base::guid("{6C1D0E92-4B7A-4F38-8E25-0A93D7B6C4F1}");

    virtual const StarterSettings& Settings() = 0;
};

class CStarterQX : public com::Implements<com::SupportsErrorInfo<entara::IStarterQX>, entara::IStarterQX,
                                          IStarterSettingsQX> {
public:
    static constexpr CLSID clsid = entara::CLSID_StarterQX;

    HRESULT put_Uzytkownik(const char* user) override;
    HRESULT put_Haslo(const char* password) override;
    HRESULT put_Serwer(const char* server) override;
    HRESULT put_Baza(const char* database) override;
    HRESULT put_AutWindows(long windowsAuth) override;
    HRESULT put_SQLUzytkownik(const char* login) override;
    HRESULT put_SQLHaslo(const char* password) override;
    HRESULT get_Program(long* code) override;
    HRESULT put_Program(long code) override;
    HRESULT Uruchom(long mode, entara::IProgramQX** program) override;
    HRESULT Start(long reserved, long mode, entara::IProgramRunQX** run) override;

    const StarterSettings& Settings() override { return m_settings; }

private:
    // The program of the code when it is installed; else nothing, with the error information set.
    const ProgramKind* InstalledKind();

    StarterSettings m_settings;
    // The last run that made a company's database, for a payroll part added to it.
    com::ComPtr<entara::IProgramRunQX> m_lastRun;
};

// The arguments of the program window's process for the settings; the passwords go on its
// standard input, one a line (program user's, then SQL).
std::vector<std::string> windowArguments(const StarterSettings& settings);

} // namespace qx::sim
