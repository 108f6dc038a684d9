#include "platform/base/error.h"

#include <cerrno>
#include <cstring>

namespace qx::base {

namespace {

struct ErrnoEntry {
    int errnoValue;
    std::uint32_t win32Error;
    const char* text;
};

// Win32 codes: 2 file not found, 3 path not found, 5 access denied, 19 write protect, 23 CRC (I/O),
// 80 file exists, 112 disk full, 223 file too large, 206 filename too long, 4 too many open files, 14 out of memory,
// 267 directory name invalid, 87 invalid parameter, 32 sharing violation, 145 directory not empty,
// 193 bad executable format, 1921 cannot resolve file name.
constexpr ErrnoEntry errnoTable[] = {
    {ENOENT, 2, "plik lub folder nie istnieje"},
    {ENOTDIR, 3, "element ścieżki nie jest folderem"},
    {EACCES, 5, "brak uprawnień"},
    {EPERM, 5, "operacja niedozwolona"},
    {EROFS, 19, "system plików jest tylko do odczytu"},
    {EIO, 23, "błąd wejścia-wyjścia"},
    {EEXIST, 80, "plik już istnieje"},
    {ENOSPC, 112, "brak miejsca na dysku"},
    {EDQUOT, 112, "przekroczony przydział miejsca na dysku"},
    {EFBIG, 223, "plik przekracza dopuszczalny rozmiar"},
    {ENAMETOOLONG, 206, "zbyt długa nazwa pliku"},
    {EMFILE, 4, "zbyt wiele otwartych plików"},
    {ENFILE, 4, "zbyt wiele otwartych plików w systemie"},
    {ENOMEM, 14, "brak pamięci"},
    {EISDIR, 267, "wskazany plik jest folderem"},
    {EINVAL, 87, "nieprawidłowy argument"},
    {EBUSY, 32, "zasób jest zajęty"},
    {ENOTEMPTY, 145, "folder nie jest pusty"},
    {ENOEXEC, 193, "plik nie jest programem"},
    {ELOOP, 1921, "zbyt wiele dowiązań symbolicznych"},
};

const ErrnoEntry* findErrno(int errnoValue)
{
    for (const auto& entry : errnoTable)
        if (entry.errnoValue == errnoValue) return &entry;
    return nullptr;
}

} // namespace

HRESULT hresultFromErrno(int errnoValue)
{
    const ErrnoEntry* entry = findErrno(errnoValue);
    return entry ? HRESULT_FROM_WIN32(entry->win32Error) : E_FAIL;
}

std::string describeErrno(std::string_view what, int errnoValue)
{
    std::string text(what);
    text += ": ";
    if (const ErrnoEntry* entry = findErrno(errnoValue)) {
        text += entry->text;
    } else {
        // strerrorname_np is locale-free; the number identifies rarer causes well enough for the log.
        const char* name = strerrorname_np(errnoValue);
        text += "błąd systemowy " + std::to_string(errnoValue);
        if (name) text += std::string(" (") + name + ")";
    }
    return text;
}

Error systemError(std::string_view what, int errnoValue)
{
    return Error(hresultFromErrno(errnoValue), describeErrno(what, errnoValue));
}

} // namespace qx::base
