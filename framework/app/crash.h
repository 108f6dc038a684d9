#pragma once
// Crash handling. A fatal signal (or an exception nobody caught, which ends in SIGABRT) on any thread
// writes a report (program, signal, UTC time, backtrace) to the folder "Velmora QX" of the user's
// data folder, named "<program>_<year>_<month>_<day>_<hour>_<minute>_<second>.txt" in UTC without
// leading zeros ("…-2.txt", "…-3.txt" when other reports of that second exist: a report is never
// overwritten), tells the registered handler where it is, leaves a line about the fault in the system
// log, and ends the process with exit code 1, also when a further fault comes inside that work.
// Everything that runs after the fault is async-signal-safe: no allocation, no locks, no stdio.

#include <cstddef>
#include <ctime>
#include <filesystem>

namespace qx::app {

class IExceptionHandler {
public:
    // The report's path; empty when no report could be written. Runs inside the signal handler.
    virtual void OnUnhandledException(const char* reportPath) = 0;

protected:
    ~IExceptionHandler() = default;
};

// Remembers the handler (not counted); a later call replaces it.
void SetCrashHandler(IExceptionHandler* handler);
// Installs the handlers of the fatal signals; again when a library may have replaced them. Prepares
// the report's folder and name first, so that nothing needs to be prepared after the fault.
void RtInstallCrashFilter();

// The socket of the system log ("/dev/log" unless set; the tests give their own).
void SetSystemLogSocket(const char* path);

std::filesystem::path crashReportFolder();
// "<folder>/<program>_<year>_<month>_<day>_<hour>_<minute>_<second>.txt" for a time in seconds since
// the epoch, with "-<serial>" before ".txt" from the second report of a second on; truncated to the
// buffer. Async-signal-safe.
void formatCrashReportPath(char* buffer, std::size_t capacity, const char* folder, const char* program,
                           std::time_t utc, unsigned serial = 1);

} // namespace qx::app
