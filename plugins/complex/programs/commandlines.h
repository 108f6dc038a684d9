#pragma once
// The command lines of the two backup programs: the backup runner started by a scheduled task
// ("-fp <parameter file>"), and the restore launcher started by the main program, which starts the
// main program again afterwards. Switches begin with "-" or "/" and compare without letter case; a
// switch takes the next plain argument as its value (a path, which begins with "/", is one unless it
// names a switch), and a switch given again empties the value first.
// Passwords never travel on a command line: with "/hasla" they come on standard input.

#include "platform/base/hresult.h"

#include <chrono>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

namespace qx::complex {

// The runner's parameter file; empty when none was named.
std::string runnerParameterFile(std::span<const std::string> arguments);

// How a run of the runner ended: 0 done, 2 some databases failed, 3 stopped, 1 anything else.
int runnerExitCode(HRESULT hr);

// "VelQuillonQX" with overwrite, else "VelQuillonQX_<Y>_<m>_<d>_<H>_<M>" in local time.
std::string runnerArchiveName(bool overwrite, std::chrono::system_clock::time_point now);

struct LauncherArguments {
    std::string userId, server, database, sqlLogin, sqlPassword, companyName, authentication, userName,
        userPassword, programPath;
    bool secretsOnInput = false;

    bool windowsAuthentication() const { return authentication == "win"; }
    // "srw", "ta", "brpath" and "db" are required.
    bool complete() const;
    long userIdNumber() const;
};

LauncherArguments parseLauncherArguments(std::span<const std::string> arguments);
// The "hss"/"hsp" lines a starting program wrote on standard input.
void readLauncherSecrets(std::istream& input, LauncherArguments& arguments);

// The main program's arguments for the same login; the passwords go as the lines of `secrets`.
std::vector<std::string> restartArguments(const LauncherArguments& arguments, std::string& secrets);

} // namespace qx::complex
