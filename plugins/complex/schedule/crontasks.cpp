/*
 * Turns scheduled tasks into crontab lines and back, and edits the user's crontab through an
 * outside program. cronLine and parseCronLine are two halves of one format: a change to the tags,
 * the quoting or the order of the parts in one needs its match in the other, or stored tasks stop
 * being recognised. CronTable keeps only the program's path, not the table: Add, Edit and Delete
 * read the lines afresh with Lines, change those of the named task and hand the whole list to
 * Install, so foreign lines go back with the rest. scheduleProblem guards both the sentence for
 * the user and the line for cron.
 */
#include "plugins/complex/schedule/crontasks.h"

#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/format.h"
#include "platform/base/process.h"
#include "platform/base/textcase.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>

namespace qx::complex {

namespace {

namespace fs = std::filesystem;

// The three tags begin with a blank and "#", which /bin/sh takes as the start of a comment, so the
// runner does not get them as arguments. parseCronLine also relies on their shared " # qx-" to
// find where a comment's text ends. kDisabled has its "#" at the very front instead, which turns
// the whole line into a crontab comment.
constexpr std::string_view kTag = " # qx-zadanie: ";
constexpr std::string_view kDisabled = "#wyłączone# ";
constexpr std::string_view kComment = " # qx-opis: ";
constexpr std::string_view kCreator = " # qx-twórca: ";

// A word for /bin/sh that cron passes on as it stands: in single quotes, a quote as '\'' and a
// percent sign escaped, since cron turns a bare one into a line feed.
std::string shellWord(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else if (c == '%')
            out += "\\%";
        else
            out.push_back(c);
    }
    return out + "'";
}

// The word shellWord wrote, from `at`; nullopt when the text is not one.
std::optional<std::string> readShellWord(std::string_view text, std::size_t& at)
{
    std::string word;
    bool any = false;
    while (at < text.size() && text[at] != ' ') {
        if (text[at] == '\'') {
            const std::size_t end = text.find('\'', at + 1);
            if (end == std::string_view::npos) return std::nullopt;
            for (std::size_t i = at + 1; i < end; ++i) {
                // Drops just the backslash that shellWord put before a percent sign; other
                // backslashes inside quotes belong to the text and stay.
                if (text[i] == '\\' && i + 1 < end && text[i + 1] == '%') continue;
                word.push_back(text[i]);
            }
            at = end + 1;
        } else if (text[at] == '\\' && at + 1 < text.size()) {
            word.push_back(text[at + 1]);
            at += 2;
        } else {
            // A bare character outside quotes is something shellWord does not write, so the line
            // was not made by cronLine.
            return std::nullopt;
        }
        any = true;
    }
    // Tells an empty text, written as '' and read back as an empty word, from no word at all.
    if (!any) return std::nullopt;
    return word;
}

void checkTaskName(const std::string& name)
{
    // A line feed would add a crontab line of the name's making (cron ends a line at nothing else);
    // "/" would put the task's parameter file outside its folder.
    if (name.find_first_of("\n/") != std::string::npos)
        throw base::Error(E_INVALIDARG, "Nazwa zadania " + base::inQuotes(name) + " zawiera niedozwolone znaki.");
}

// Both conditions count: a user without a crontab has an empty table, but any other failure must
// not pass for one, since Add would then install a table holding nothing but the new task.
bool isNoCrontab(const base::ProcessResult& result)
{
    return result.exitCode != 0 && result.errors.find("no crontab") != std::string::npos;
}

} // namespace

const char* weekDayName(int day)
{
    static constexpr const char* names[kDaysInWeek] = {"poniedziałek", "wtorek", "środa", "czwartek",
                                                       "piątek",       "sobota", "niedziela"};
    // A day outside 0–6 gives an empty text and not a null pointer, so that callers can build a
    // std::string from the result.
    return day >= 0 && day < kDaysInWeek ? names[day] : "";
}

// Checks the time for every kind, but the week days and the month day just for the kind that uses
// them: a daily schedule with monthDay 0 has no problem.
std::string scheduleProblem(const CronSchedule& schedule)
{
    if (schedule.hour < 0 || schedule.hour > 23 || schedule.minute < 0 || schedule.minute > 59)
        return "Godzina zadania jest niepoprawna.";
    if (schedule.kind == CronSchedule::Kind::weekly &&
        (schedule.weekDays == 0 || schedule.weekDays >= (1u << kDaysInWeek)))
        return "Wybierz co najmniej jeden dzień tygodnia.";
    if (schedule.kind == CronSchedule::Kind::monthly && (schedule.monthDay < 1 || schedule.monthDay > 31))
        return "Dzień miesiąca musi być liczbą od 1 do 31.";
    return {};
}

std::string describeSchedule(const CronSchedule& schedule)
{
    // An invalid schedule is described by its problem, so the caller gets a sentence to show
    // either way.
    if (const std::string problem = scheduleProblem(schedule); !problem.empty())
        return problem;
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", schedule.hour, schedule.minute);
    switch (schedule.kind) {
    case CronSchedule::Kind::daily:
        return std::string("Zadanie będzie uruchamiane codziennie o ") + time + ".";
    case CronSchedule::Kind::weekly: {
        std::string days;
        for (int day = 0; day < kDaysInWeek; ++day)
            if (schedule.weekDays & (1u << day))
                days += (days.empty() ? "" : ", ") + std::string(weekDayName(day));
        return "Zadanie będzie uruchamiane co tydzień (" + days + ") o " + time + ".";
    }
    case CronSchedule::Kind::monthly: {
        std::string text = "Zadanie będzie uruchamiane co miesiąc, dnia " + std::to_string(schedule.monthDay) +
                           ", o " + time + ".";
        // February may have just 28 days, so from 29 on some month can lack the day, and cron then
        // skips that month.
        if (schedule.monthDay > 28)
            text += " W miesiącach, które nie mają tego dnia, nie zostanie uruchomione.";
        return text;
    }
    }
    return {};
}

// The task's comment or creator behind its tag; nothing for an empty one. Both are the program's
// own fixed texts.
std::string described(std::string_view tag, const std::string& text)
{
    return text.empty() ? std::string() : std::string(tag) + text;
}

// Builds, for a weekday task at 16:05 on Monday and Sunday, "5 16 * * 0,1 '<runner>' -fp
// '<parameters>'", then the comment and creator if not empty, and last the name tag. Throws
// E_INVALIDARG for a bad name or schedule before it composes anything.
std::string cronLine(const CronTask& task)
{
    checkTaskName(task.name);
    const CronSchedule& schedule = task.schedule;
    if (const std::string problem = scheduleProblem(schedule); !problem.empty())
        throw base::Error(E_INVALIDARG, problem);
    // At most one of the two fields is ever narrowed. Cron runs a job when either field matches if
    // both are restricted, which no kind of schedule here means.
    std::string monthDay = "*", weekDays = "*";
    if (schedule.kind == CronSchedule::Kind::monthly)
        monthDay = std::to_string(schedule.monthDay);
    if (schedule.kind == CronSchedule::Kind::weekly) {
        // Cron counts from Sunday, 0.
        weekDays.clear();
        // Moves from cron's count to the mask's, where bit 0 is Monday: cron day 0 tests bit (0 +
        // 6) % 7 = 6, Sunday, and cron day 1 tests bit 0. scheduleProblem has made sure that at
        // least one bit is set, so the field cannot end up empty.
        for (int cronDay = 0; cronDay < kDaysInWeek; ++cronDay)
            if (schedule.weekDays & (1u << ((cronDay + 6) % kDaysInWeek)))
                weekDays += (weekDays.empty() ? "" : ",") + std::to_string(cronDay);
    }
    const std::string line = std::to_string(schedule.minute) + " " + std::to_string(schedule.hour) + " " + monthDay +
                             " * " + weekDays + " " + shellWord(task.runner.string()) + " -fp " +
                             shellWord(task.parameters.string()) + described(kComment, task.comment) +
                             described(kCreator, task.creator) + std::string(kTag) + task.name;
    return task.enabled ? line : std::string(kDisabled) + line;
}

// Accepts just the shapes that cronLine can describe; a line with steps, ranges, a set month or
// extra text yields nullopt and is then treated as foreign.
std::optional<CronTask> parseCronLine(const std::string& text)
{
    std::string_view line = text;
    CronTask task;
    if (line.starts_with(kDisabled)) {
        task.enabled = false;
        line.remove_prefix(kDisabled.size());
    }
    // The name runs from the last tag to the end of the line, blanks included. Cutting it off
    // first leaves a rest that must be used up to its last character.
    const std::size_t tag = line.rfind(kTag);
    if (tag == std::string_view::npos) return std::nullopt;
    task.name = std::string(line.substr(tag + kTag.size()));
    line = line.substr(0, tag);
    std::size_t at = 0;
    // The next field up to its blank.
    auto field = [&]() -> std::optional<std::string_view> {
        const std::size_t end = line.find(' ', at);
        if (end == std::string_view::npos || end == at) return std::nullopt;
        const std::string_view value = line.substr(at, end - at);
        at = end + 1;
        return value;
    };
    auto number = [](std::string_view text, int low, int high) -> std::optional<int> {
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
            return std::nullopt;
        return value;
    };
    // The declarators are evaluated from left to right, which gives the fields their crontab
    // order. A failed field() leaves `at` where it was, so those after it fail as well, and
    // testing the last one covers all five.
    const auto minute = field(), hour = field(), monthDay = field(), month = field(), weekDays = field();
    if (!weekDays || *month != "*") return std::nullopt;
    CronSchedule& schedule = task.schedule;
    const auto minuteValue = number(*minute, 0, 59), hourValue = number(*hour, 0, 23);
    if (!minuteValue || !hourValue) return std::nullopt;
    schedule.minute = *minuteValue;
    schedule.hour = *hourValue;
    // A line restricted by both day fields matches no Kind.
    if (*monthDay != "*" && *weekDays != "*") return std::nullopt;
    if (*monthDay != "*") {
        const auto day = number(*monthDay, 1, 31);
        if (!day) return std::nullopt;
        schedule.kind = CronSchedule::Kind::monthly;
        schedule.monthDay = *day;
    } else if (*weekDays != "*") {
        schedule.kind = CronSchedule::Kind::weekly;
        // Goes on while start <= size so that a trailing comma leaves an empty last item, which
        // number() refuses. For "0,1" the items set bits 6 and 0.
        for (std::size_t start = 0; start <= weekDays->size();) {
            const std::size_t comma = std::min(weekDays->find(',', start), weekDays->size());
            // 0 and 7 are both Sunday.
            const auto cronDay = number(weekDays->substr(start, comma - start), 0, 7);
            if (!cronDay) return std::nullopt;
            schedule.weekDays |= 1u << ((*cronDay + 6) % kDaysInWeek);
            start = comma + 1;
        }
    }
    const auto runner = readShellWord(line, at);
    // readShellWord stopped at the blank in front of "-fp", so the separator is compared with both
    // its blanks.
    if (!runner || line.substr(at, 5) != " -fp ") return std::nullopt;
    at += 5;
    const auto parameters = readShellWord(line, at);
    if (!parameters) return std::nullopt;
    // The comment and the creator, each when there is one, in that order.
    for (const auto& [tag, text] : {std::pair{kComment, &task.comment}, std::pair{kCreator, &task.creator}}) {
        if (line.substr(at, tag.size()) != tag) continue;
        // The text ends where the next tag begins, and `at` is left on that tag for the second
        // round to match. With the tag missing, `at` does not move.
        const std::size_t end = line.find(" # qx-", at + tag.size());
        *text = std::string(line.substr(at + tag.size(), end == std::string_view::npos ? end : end - at - tag.size()));
        at = end == std::string_view::npos ? line.size() : end;
    }
    // Leftover text, such as a creator placed before a comment, means that cronLine did not write
    // the line; taking it for a task would lose that text at the next Edit.
    if (at != line.size()) return std::nullopt;
    task.runner = *runner;
    task.parameters = *parameters;
    return task;
}

CronTable::CronTable(fs::path crontabProgram) : program_(std::move(crontabProgram)) {}

// Returns every line of the table without its line feed, a last one lacking it included. A missing
// table gives an empty list, while other failures throw, so that a table that could not be read is
// not overwritten.
std::vector<std::string> CronTable::Lines() const
{
    base::ProcessResult result;
    try {
        const std::vector<std::string> list{"-l"};
        result = base::runProcess(program_, list);
    } catch (const base::Error& e) {
        throw base::Error(e.hr(), "Nie można odczytać harmonogramu zadań: program " + program_.string() +
                                      " nie działa. Zainstaluj pakiet cron.\n" + e.what());
    }
    if (isNoCrontab(result)) return {};
    if (result.exitCode != 0)
        throw base::Error(E_FAIL, "Nie można odczytać harmonogramu zadań (crontab -l): " + result.errors);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = result.output.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(result.output.substr(start, end - start));
    if (start < result.output.size())
        lines.push_back(result.output.substr(start));
    return lines;
}

// Replaces the user's entire crontab with `lines`, fed to the program's standard input, so the
// list must hold the foreign lines too. Each line gets its line feed back here.
void CronTable::Install(const std::vector<std::string>& lines) const
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    const std::vector<std::string> fromInput{"-"};
    const auto result = base::runProcess(program_, fromInput, {.input = text});
    if (result.exitCode != 0)
        throw base::Error(E_FAIL, "Nie można zapisać harmonogramu zadań (crontab): " + result.errors);
}

std::vector<CronTask> CronTable::Tasks() const
{
    std::vector<CronTask> tasks;
    for (const std::string& line : Lines())
        if (auto task = parseCronLine(line))
            tasks.push_back(std::move(*task));
    return tasks;
}

std::optional<CronTask> CronTable::Find(const std::string& name) const
{
    for (CronTask& task : Tasks())
        if (base::equalNoCase(task.name, name))
            return task;
    return std::nullopt;
}

void CronTable::Add(const CronTask& task)
{
    std::vector<std::string> lines = Lines();
    // Compares names with parsed tasks, so a foreign line that merely contains the name does not
    // block it.
    for (const std::string& line : lines)
        if (const auto existing = parseCronLine(line); existing && base::equalNoCase(existing->name, task.name))
            throw base::Error(E_FAIL, "Zadanie " + base::inQuotes(task.name) + " już istnieje.");
    // cronLine throws on a bad name or schedule, at which point nothing has been installed yet.
    lines.push_back(cronLine(task));
    Install(lines);
}

void CronTable::Edit(const CronTask& task)
{
    std::vector<std::string> lines = Lines();
    // The new line takes the place of the first match, which keeps the table's order; the name is
    // stored in the spelling of the new task.
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        const auto existing = parseCronLine(line);
        return existing && base::equalNoCase(existing->name, task.name);
    });
    if (found == lines.end())
        throw base::Error(kTaskNotFound, "Nie ma zadania " + base::inQuotes(task.name) + ".");
    *found = cronLine(task);
    Install(lines);
}

void CronTable::Delete(const std::string& name)
{
    std::vector<std::string> lines = Lines();
    std::vector<fs::path> parameterFiles;
    // Removes each line of the name, should there be several. The predicate also collects the
    // files, which works because std::erase_if calls it exactly once per line.
    std::erase_if(lines, [&](const std::string& line) {
        const auto existing = parseCronLine(line);
        if (!existing || !base::equalNoCase(existing->name, name)) return false;
        parameterFiles.push_back(existing->parameters);
        return true;
    });
    if (parameterFiles.empty())
        throw base::Error(kTaskNotFound, "Nie ma zadania " + base::inQuotes(name) + ".");
    // Comes before the files are removed: if installing fails, the task stays in the table and
    // still has its parameters.
    Install(lines);
    // The task is gone by now; a parameter file that cannot be removed (or was never written) is
    // still a failure of the deletion.
    for (const fs::path& file : parameterFiles) {
        std::error_code error;
        // fs::remove returns false without an error when the file is absent, hence the separate
        // text for an unset `error`.
        if (file.empty() || !fs::remove(file, error))
            throw base::Error(E_UNEXPECTED, "Nie usunięto pliku parametrów zadania " + base::inQuotes(name) + ": " +
                                                (error ? error.message() : std::string("plik nie istnieje")) + ".");
    }
}

// Looks for the daemon by process name under /proc. A folder that cannot be opened yields no
// entries and so false.
bool cronDaemonRunning()
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename().string();
        // The folders named by digits alone are the processes. The test for an empty name is
        // needed because all_of is true for no characters.
        if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        // A process that ended in the meantime has no comm to read; getline then fails and the
        // search goes on.
        if (std::getline(comm, name) && (name == "cron" || name == "crond" || name == "cronie"))
            return true;
    }
    return false;
}

std::string cronDaemonMissingMessage()
{
    return "Usługa harmonogramu zadań (cron) nie działa na tym komputerze: zaplanowana archiwizacja nie zostanie "
           "uruchomiona. Poproś administratora o włączenie usługi cron.";
}

} // namespace qx::complex
