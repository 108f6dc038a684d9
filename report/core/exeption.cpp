/*
 * Builds the messages of the engine's errors and throws them. Message joins a code with its entry
 * in a text table; err_exeption stores the result for what(), and basic_exeption appends the
 * caller's comment to it. The throw helpers go through the constructor that uses the shared Polish
 * table, so bad index 7 reads "err 10:Zły indeks tablicy 7".
 */
#include "report/core/exeption.h"

#include "report/core/decimal_text.h"

namespace qx::report {

namespace {

// The position in this list is the error code, so entries must stay in step with ov_error_code.
// The trailing spaces separate a text from the comment added after it.
constexpr const char* kErrorTexts[] = {
    "Nieznany błąd",
    "Brak leksemu ",
    "Powtórna deklaracja ",
    "Brak pamięci ",
    "Niezgodność typów ",
    "Zły rodzaj symbolu ",
    "Niezadeklarowany symbol ",
    "Niezgodność z deklaracją ",
    "Nieznana operacja ",
    "Nieznany rejestr ",
    "Zły indeks tablicy ",
    "Zły rozmiar tablicy ",
    "Nieznany moduł ",
    "Nieznany typ ",
    "Zła liczba parametrów ",
    "Funkcja nie zwraca wartości: ",
    "Zły numer funkcji zewnętrznej: ",
    "Nieznany alias ",
    "Item nie istnieje ",
    "Nieprawidłowy parametr ",
    "Oczekiwany leksem: ",
    "Nieoczekiwany leksem: ",
    "Oczekiwany symbol ",
    "Zły typ ",
    "Zła zmienna sterująca ",
    "Błąd otwierania tabeli ",
    "Błąd ustawiania indeksu ",
    "Błąd ustawiania porządku ",
    "Błąd przejścia do rekordu ",
    "Błąd skipowania ",
    "Błąd przy odczycie liczby rekordów ",
    "Błąd przy wykonywaniu Seek ",
    "Uszkodzony plik raportu ",
};

std::string Message(unsigned code, const string_array* texts)
{
    const std::string number = detail::UnsignedText(code);
    if (!texts)
        return "error " + number;
    const auto index = static_cast<long long>(code);
    // Checked before Element is called, so an unknown code still yields a message.
    if (index < texts->GetFirstIndex() || index > texts->GetLastIndex())
        return "error " + number + ":";
    return "err " + number + ":" + std::string(texts->Element(static_cast<int>(code)).View());
}

} // namespace

const string_array& ErrorTexts()
{
    static const string_array texts = [] {
        string_array table;
        for (const char* text : kErrorTexts)
            table.Insert(ov_string(text), -1);
        return table;
    }();
    return texts;
}

void exeption::Delete()
{
    // With the flag set the object must come from new, and nothing may touch it after this call.
    if (m_autoDelete)
        delete this;
}

err_exeption::err_exeption(unsigned code, const string_array* texts)
    : m_code(code), m_texts(texts), m_what(Message(code, texts))
{
}

unsigned err_exeption::GetError(ov_string* out) const
{
    // Rebuilt from the table, so the comment that basic_exeption adds to what() is absent here.
    if (out)
        *out = ov_string(std::string_view(Message(m_code, m_texts)));
    return m_code;
}

basic_exeption::basic_exeption(unsigned code) : err_exeption(code, nullptr) {}

basic_exeption::basic_exeption(unsigned code, const ov_string& comment)
    : err_exeption(code, &ErrorTexts()), m_comment(comment)
{
    if (!comment.IsEmpty())
        m_what += std::string(comment.View());
}

void throw_basic_exeption(unsigned code, const ov_string& comment)
{
    throw basic_exeption(code, comment);
}

void ThrowBadArrayIndex(int index)
{
    throw_basic_exeption(ovErrBadArrayIndex, ov_string(index));
}

void ThrowBadArraySize(int count)
{
    throw_basic_exeption(ovErrBadArraySize, ov_string(count));
}

} // namespace qx::report
