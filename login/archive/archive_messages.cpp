/*
 * Turns an ArchiveMessage into the text and HRESULT of a failure. One table holds both, so they
 * cannot drift apart: MessageText and MessageResult look up the same entry, and ArchiveError joins
 * their answers into the error a job throws or returns. Code adding a message has to extend the
 * enumeration and this table together.
 */
#include "login/archive/archive_messages.h"

#include "platform/base/hresult.h"

#include <algorithm>
#include <iterator>

namespace qx::archive {

namespace {

struct MessageEntry {
    ArchiveMessage message;
    HRESULT result;
    const char* text;  // %s stands for the file name
};

// Two rules hold for each entry. The text ends with a period, which ArchiveError removes before it
// adds a cause, and it has at most one %s, because MessageText replaces only the first. The order
// of the entries does not matter, as they are found by their message.
constexpr MessageEntry kMessages[] = {
    {ArchiveMessage::UnknownVersion, STG_E_READFAULT,
     "Plik \"%s\" nie został rozpoznany (nieznany numer wersji) lub archiwum zostało uszkodzone."},
    {ArchiveMessage::UnknownSubversion, STG_E_READFAULT,
     "Plik \"%s\" nie został rozpoznany (nieznany numer podwersji) lub archiwum zostało uszkodzone."},
    {ArchiveMessage::TooManyVolumes, E_FAIL, "Nastąpiło przekroczenie limitu woluminów."},
    {ArchiveMessage::WrongPassword, E_ACCESSDENIED, "Podane hasło dostępu do archiwum jest niepoprawne."},
    {ArchiveMessage::NotAnArchive, STG_E_READFAULT,
     "Plik \"%s\" nie jest plikiem archiwum lub archiwum zostało uszkodzone."},
    {ArchiveMessage::NotThisArchive, STG_E_READFAULT, "Plik \"%s\" nie jest woluminem bieżącego archiwum."},
    {ArchiveMessage::Damaged, STG_E_READFAULT,
     "Archiwum zostało uszkodzone i nie można z niego odtworzyć danych.\n\nUszkodzonych archiwów nie da się "
     "naprawić. Należy odtworzyć dane z innej kopii archiwum (innego kompletu woluminów)."},
    {ArchiveMessage::FileExists, STG_E_ACCESSDENIED,
     "Próba utworzenia pliku \"%s\" nie powiodła się.\n\nNa dysku znajduje się już plik o tej samej nazwie."},
    {ArchiveMessage::BadPath, STG_E_PATHNOTFOUND,
     "Próba utworzenia pliku \"%s\" nie powiodła się.\n\nŚcieżka dostępu do pliku jest niepoprawna."},
    {ArchiveMessage::Aborted, E_ABORT, "Operacja na archiwum została przerwana."},
    {ArchiveMessage::NoFilesFound, STG_E_FILENOTFOUND, "Nie znaleziono plików do zarchiwizowania w \"%s\"."},
    {ArchiveMessage::VolumeMissing, STG_E_FILENOTFOUND, "Nie znaleziono woluminu \"%s\"."},
    {ArchiveMessage::VolumeExists, STG_E_ACCESSDENIED,
     "Wolumin \"%s\" już istnieje, a nadpisywanie archiwów jest wyłączone."},
    {ArchiveMessage::VolumeNotCreated, STG_E_WRITEFAULT, "Nie można utworzyć woluminu \"%s\"."},
    {ArchiveMessage::DiskFull, STG_E_MEDIUMFULL, "Brak miejsca na dysku dla woluminu \"%s\"."},
    {ArchiveMessage::UnsafeName, STG_E_INVALIDPARAMETER,
     "Archiwum zawiera plik \"%s\", którego nazwa wskazuje poza folder docelowy; odtwarzanie przerwano."},
    {ArchiveMessage::ArchiveTooLarge, STG_E_MEDIUMFULL,
     "Pliki są zbyt duże, aby zmieścić się w archiwum (plik \"%s\")."},
    {ArchiveMessage::PasswordNotStorable, E_INVALIDARG,
     "Hasło zawiera znaki, których nie można zapisać w archiwum; należy użyć liter polskiego alfabetu, cyfr "
     "i znaków przestankowych."},
    {ArchiveMessage::FileChanged, STG_E_READFAULT,
     "Plik \"%s\" zmienił się w trakcie archiwizacji; należy powtórzyć archiwizację."},
    {ArchiveMessage::NameNotStorable, E_INVALIDARG,
     "Nazwy pliku \"%s\" nie można zapisać w archiwum (zawiera znaki spoza polskiego alfabetu)."},
};

// Returns a reference into the constant table, so it stays valid for the whole run.
const MessageEntry& Find(ArchiveMessage message)
{
    const auto entry = std::find_if(std::begin(kMessages), std::end(kMessages),
                                    [message](const MessageEntry& e) { return e.message == message; });
    // There is no check for a message that was not found: an enumerator without an entry would
    // dereference the end of the table.
    return *entry;
}

} // namespace

std::string MessageText(ArchiveMessage message, std::string_view file)
{
    std::string text = Find(message).text;
    // A plain replacement rather than printf formatting, so a percent sign in a file name stays as
    // it is. A text without a placeholder ignores the name; with an empty name, the quotes around
    // the placeholder remain with nothing between them.
    if (const auto at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, file);
    return text;
}

// The code depends on the message alone; a system error number adds to the text but does not
// change the result.
HRESULT MessageResult(ArchiveMessage message) { return Find(message).result; }

qx::base::Error ArchiveError(ArchiveMessage message, std::string_view file, int systemError)
{
    std::string text = MessageText(message, file);
    if (systemError != 0) {
        // For DiskFull and "a.i01" the text ends in "a.i01" and a period; the period goes, the
        // cause is added, and a new period closes the sentence. Without a system error the text
        // stays whole.
        text.pop_back();  // the period: the cause follows
        text = qx::base::describeErrno(text, systemError) + ".";
    }
    return qx::base::Error(MessageResult(message), text);
}

} // namespace qx::archive
