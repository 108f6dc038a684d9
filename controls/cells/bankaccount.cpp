/*
 * Brings a typed account number to one form, capitals without spaces and with a country prefix,
 * then tests it and returns the code of the first test that fails. Characters and length come
 * before the remainder and the sort code, because those two helpers index and cut the string
 * without checks of their own. A separate lookup turns a result code into its Polish message.
 */
#include "controls/cells/bankaccount.h"

#include "platform/base/ascii.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace qx::controls {

namespace {

constexpr std::size_t nrbLength = 26;

// IBAN lengths of the countries of the European payment area and a few beyond, by the registry
// of ISO 13616.
struct IbanCountry {
    const char* code;
    std::size_t length;
};
constexpr IbanCountry ibanCountries[] = {
    {"AD", 24}, {"AT", 20}, {"BE", 16}, {"BG", 22}, {"CH", 21}, {"CY", 28}, {"CZ", 24}, {"DE", 22},
    {"DK", 18}, {"EE", 20}, {"ES", 24}, {"FI", 18}, {"FO", 18}, {"FR", 27}, {"GB", 22}, {"GI", 23},
    {"GL", 18}, {"GR", 27}, {"HR", 21}, {"HU", 28}, {"IE", 22}, {"IS", 26}, {"IT", 27}, {"LI", 21},
    {"LT", 20}, {"LU", 20}, {"LV", 21}, {"MC", 27}, {"MT", 31}, {"NL", 18}, {"NO", 15}, {"PL", 28},
    {"PT", 25}, {"RO", 24}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"UA", 29}, {"VA", 22},
};

const struct {
    HRESULT hr;
    const char* text;
} messages[] = {
    {E_BANK_IBAN_LENGTH, "Nieprawidłowa długość rachunku w standardzie IBAN."},
    {E_BANK_SORT_CODE, "Nieprawidłowy numer rozliczeniowy banku."},
    {E_BANK_NOT_IN_TABLE, "Nie istnieje bank o podanym numerze rozliczeniowym w tabeli banków."},
    {E_BANK_SORT_CODE_LENGTH, "Niepoprawna długość numeru rozliczeniowego banku."},
    {E_BANK_CHECKSUM, "Niewłaściwa suma kontrolna dla rachunku bankowego."},
    {E_BANK_EMPTY, "Numer rachunku bankowego nie może być pusty."},
    {E_BANK_IBAN_CHARACTERS, "Numer rachunku w standardzie IBAN może zawierać tylko cyfry i spacje."},
    {E_BANK_LENGTH, "Numer rachunku ma niepoprawną długość."},
};

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

// The IBAN with its first four characters moved to the end, letters as 10 to 35, modulo 97.
int ibanRemainder(std::string_view iban)
{
    // Needs at least four characters, otherwise substr throws; CheckBankAccount has tested the
    // length by then.
    const std::string moved = std::string(iban.substr(4)) + std::string(iban.substr(0, 4));
    int remainder = 0;
    for (char c : moved) {
        const int value = qx::base::isAsciiDigit(c) ? c - '0' : c - 'A' + 10;
        // A letter takes two decimal places, a digit one: with remainder 3, the letter P (25)
        // gives 325, and 325 % 97 is 34. Reducing at each step keeps the value below 9700, so a
        // long number cannot overflow the int.
        remainder = (value >= 10 ? remainder * 100 : remainder * 10) + value;
        remainder %= 97;
    }
    return remainder;
}

// The eighth digit of a Polish sort code checks the seven before it.
bool sortCodeValid(std::string_view code)
{
    static constexpr int weights[] = {3, 9, 7, 1, 3, 9, 7};
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += (code[i] - '0') * weights[i];
    // For the digits 1234567 the sum is 164, so the eighth must be 10 - 4 = 6. The outer % 10
    // turns 10 into 0 when the sum ends in 0.
    return (10 - sum % 10) % 10 == code[7] - '0';
}

} // namespace

HRESULT CheckBankAccount(std::string_view text)
{
    std::string compact;
    for (char c : text)
        if (c != ' ')
            compact += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (compact.empty())
        return E_BANK_EMPTY;
    const bool withCountry = compact.size() >= 2 && isUpper(compact[0]) && isUpper(compact[1]);
    // Without two leading letters the number is taken as Polish, so 26 digits become a
    // 28-character IBAN and go through the same checks.
    std::string iban = withCountry ? compact : "PL" + compact;
    const bool polish = iban.compare(0, 2, "PL") == 0;
    // Polish numbers get digits only, which sortCodeValid relies on when it subtracts '0'.
    const auto allowed = [polish](char c) { return qx::base::isAsciiDigit(c) || (!polish && isUpper(c)); };
    if (!std::all_of(iban.begin() + 2, iban.end(), allowed))
        return E_BANK_IBAN_CHARACTERS;
    if (!withCountry) {
        if (compact.size() != nrbLength)
            return E_BANK_LENGTH;
    } else {
        const auto country = std::find_if(std::begin(ibanCountries), std::end(ibanCountries),
                                          [&](const IbanCountry& c) { return iban.compare(0, 2, c.code) == 0; });
        // A country outside the table passes with 15 to 34 characters. Testing for the end first
        // also keeps the iterator from being dereferenced when nothing was found.
        if (country == std::end(ibanCountries) ? iban.size() < 15 || iban.size() > 34 : iban.size() != country->length)
            return E_BANK_IBAN_LENGTH;
    }
    // Letters are still possible here in a foreign number, but never as the two check digits.
    if (!qx::base::isAsciiDigit(iban[2]) || !qx::base::isAsciiDigit(iban[3]) || ibanRemainder(iban) != 1)
        return E_BANK_CHECKSUM;
    if (polish && !sortCodeValid(std::string_view(iban).substr(4, 8)))
        return E_BANK_SORT_CODE;
    return S_OK;
}

std::string BankAccountMessage(HRESULT hr)
{
    for (const auto& m : messages)
        if (m.hr == hr)
            return m.text;
    // Reached for every code the table lacks, S_OK included.
    return "Nieprawidłowy numer rachunku";
}

} // namespace qx::controls
