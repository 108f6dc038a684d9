#pragma once
// The error log: every error of the error repository, appended as one record to a text file named
// after the program ("<program>Err.log") in the program's XDG state folder, for inspection after the
// fact. UTF-8, lines ended by a line feed.

#include "platform/base/guid.h"
#include "platform/base/hresult.h"

#include <filesystem>
#include <string>
#include <string_view>

struct IUnknown;

namespace qx::app {

// The log of the running program: ~/.local/state/velmora-qx/<program>Err.log.
std::filesystem::path errorLogPath();
// "<folder>/<program file name without its extension>Err.log".
std::filesystem::path errorLogPathFor(const std::filesystem::path& folder, const std::filesystem::path& program);

// A line of 47 asterisks, "Komputer: <computer>, aplikacja: <application>, BŁĄD:", an empty line,
// the entry, the asterisk line and an empty line. Bytes that are no UTF-8 are written as \xFF.
std::string errorLogRecord(std::string_view computer, std::string_view application, std::string_view entry);

// Appends the record in one write, so records of processes sharing the log never mix. A log that
// cannot be written loses the record silently; false then.
bool appendToErrorLog(const std::filesystem::path& file, std::string_view record);

// An error repository's entry: the text, the error and its source's class identifier, the detail.
std::string errorEntry(std::string_view text, HRESULT error, REFGUID source, std::string_view detail);

// A failure and its cause into the host's error repository (which shows it and writes this log), or,
// for a program without a host or a host that keeps no repository, straight into the running
// program's own log.
void logError(IUnknown* host, std::string_view text, HRESULT error, std::string_view cause);

} // namespace qx::app
