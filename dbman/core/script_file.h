#pragma once
// Script files for the runner: plain text (UTF-8), or enciphered (".enc" in any case): the
// scrambler's text form of windows-1250 text, with "$" standing for each line break.

#include "dbman/core/events.h"
#include "platform/ado/connection.h"
#include "sql/schema.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qx::dbman {

// The script of a file, named after the file. Throws qx::base::Error: kScriptNotFound when the file
// cannot be read, E_FAIL naming the file for an enciphered file that does not decode (no part of it
// is run then).
sql::SchemaScript loadScriptFile(const std::filesystem::path& path);

// A running script's progress as the events' percentages (none without events).
class EventsProgress : public sql::ScriptProgress {
public:
    explicit EventsProgress(CDbEvents* events) : events_(events) {}
    void scriptProgress(long percent) override;

private:
    CDbEvents* events_;
};

// Runs a script file on the connection batch by batch, its progress to the events. Answers
// kScriptNotFound when the file cannot be opened, nothing run; a failing batch, or an enciphered file
// that does not decode, throws as loadScriptFile and sql::runScript do.
HRESULT RunScript(const std::filesystem::path& path, CDbEvents* events, ado::Connection& connection);

// The text of an enciphered script; nothing when it is damaged.
std::optional<std::string> decodeEncipheredScript(std::string_view cipher);

} // namespace qx::dbman
