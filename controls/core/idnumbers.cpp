/*
 * The number checks settle length and character class before they index by position, so the
 * weighted sum and the check digit read only characters that exist. PESEL, REGON and NIP share
 * that sum and differ in their weights and in how the remainder is matched. The postal code and
 * e-mail checks look at the shape of the text alone.
 */
#include "controls/core/idnumbers.h"

#include "platform/base/textcase.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

namespace qx::controls {

namespace {

// Each table is one shorter than its number: the digit right after the weighted ones is the check
// digit.
constexpr std::array<int, 10> peselWeights{1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
constexpr std::array<int, 8> regon9Weights{8, 9, 2, 3, 4, 5, 6, 7};
constexpr std::array<int, 9> nipWeights{6, 5, 7, 2, 3, 4, 5, 6, 7};

// True for an empty text as well, so callers have to test the length themselves.
bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool allZeros(std::string_view digits)
{
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

int digit(std::string_view text, std::size_t pos) { return text[pos] - '0'; }

int weightedSum(std::string_view digits, std::span<const int> weights)
{
    int sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i)
        sum += digit(digits, i) * weights[i];
    return sum;
}

// The check digit of the REGON numbers: the remainder modulo 11, with 10 counted as 0.
bool regonCheckDigitMatches(std::string_view digits, std::span<const int> weights)
{
    // For "123456785" the sum is 192, and 192 % 11 = 5 equals the ninth digit.
    return weightedSum(digits, weights) % 11 % 10 == digit(digits, weights.size());
}

bool dashesAt(std::string_view text, std::initializer_list<std::size_t> positions)
{
    // Positions are not checked against the length, so the caller tests the size first.
    return std::all_of(positions.begin(), positions.end(), [&](std::size_t pos) { return text[pos] == '-'; });
}

} // namespace

bool PoprawnyPESEL(std::string_view text)
{
    // The outer % 10 turns 10 into 0 when the sum is a multiple of ten; a sum ending in 7 asks for
    // 3.
    return text.size() == 11 && allDigits(text) && (10 - weightedSum(text, peselWeights) % 10) % 10 == digit(text, 10);
}

bool PoprawnyREGON(std::string_view text)
{
    return text.size() == 9 && allDigits(text) && regonCheckDigitMatches(text, regon9Weights);
}

bool PoprawnyNIP(std::string_view text, bool verify)
{
    constexpr std::size_t plainLength = 10;
    constexpr std::size_t longLength = 13;
    // The prefix is tried first, since "PL " and ten digits has no dashes and would fail the next
    // branch.
    if (text.size() == longLength && base::equalNoCase(text.substr(0, 3), "pl "))
        text.remove_prefix(3);
    else if (text.size() == longLength && !dashesAt(text, {3, 7, 10}) && !dashesAt(text, {3, 6, 9}))
        return false;
    else if (text.size() != plainLength && text.size() != longLength)
        return false;

    // Without the check a NIP is still ten digits: a caller that waives it must not store letters.
    std::string digits(text);
    // A dash too many leaves fewer than ten characters, so the size test below refuses it.
    std::erase(digits, '-');
    if (digits.size() != plainLength || !allDigits(digits))
        return false;
    if (!verify)
        return true;
    // A remainder of 10 is never a check digit, and the zeros only carry theirs without being a
    // number: neither is issued.
    return weightedSum(digits, nipWeights) % 11 == digit(digits, 9) && !allZeros(digits);
}

bool PoprawnyKodPocztowy(std::string_view text, int required)
{
    if (text.empty())
        return required == 0;
    if (text.size() != 6 || text[2] != '-')
        return false;
    std::string digits(text);
    // A second dash, as in "0--950", leaves four digits and fails.
    std::erase(digits, '-');
    return digits.size() == 5 && allDigits(digits);
}

bool PoprawnyAdresEmail(std::string_view text)
{
    const auto at = text.find('@');
    if (at == std::string_view::npos || at == 0 || text.find('@', at + 1) != std::string_view::npos)
        return false;
    if (text.find_first_of(" \t\r\n") != std::string_view::npos)
        return false;
    const std::string_view domain = text.substr(at + 1);
    if (domain.find('.') == std::string_view::npos)
        return false;
    // No empty label: not ".pl", "biuro.", "biuro..pl".
    return !domain.starts_with('.') && !domain.ends_with('.') && domain.find("..") == std::string_view::npos;
}

} // namespace qx::controls
