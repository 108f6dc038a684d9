#pragma once
// The records of an accounting office's books as a generator makes them: Polish people, companies with
// valid tax numbers and bank accounts, goods and services, amounts, dates and free text. Drawn from a
// seeded generator, every value in a statement of its own (the order in which a call's arguments or
// an operator's operands are evaluated is the compiler's choice), so the same seed gives the same
// records whatever compiler built the program.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qx::bench {

// splitmix64: the standard distributions differ between libraries.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    unsigned Below(unsigned bound) { return static_cast<unsigned>(Next() % bound); }
    unsigned Between(unsigned low, unsigned high) { return low + Below(high - low + 1); }
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    bool Chance(double probability) { return Unit() < probability; }
    // Index below bound, the low ones far more often: a few clients and goods make most of the trade.
    unsigned Skewed(unsigned bound)
    {
        const double u = Unit();
        return static_cast<unsigned>(u * u * bound);
    }
    // Log-normally distributed, as prices and invoice totals are.
    double LogNormal(double median, double spread);
    template <typename T>
    const T& Pick(std::span<const T> list) { return list[Below(static_cast<unsigned>(list.size()))]; }

private:
    std::uint64_t state_;
};

struct Person {
    std::string firstName;
    std::string surname;
    bool woman = false;
};

struct Address {
    std::string street;  // "ul. Lipowa"
    std::string house;   // "12" or "12A"
    std::string flat;    // empty for a house
    std::string postcode;
    std::string city;
};

struct Company {
    std::string name;
    std::string shortName;
    std::string nip;
    std::string regon;
    Address address;
    std::string phone;
    std::string email;
    std::string account;  // 26 digits of a Polish bank account
    Person contact;
};

struct Article {
    std::string name;
    std::string code;  // EAN-13 of goods; empty for services
    std::string unit;
    std::string vatRate;  // "23", "8", "5", "zw"
    std::int64_t priceCents = 0;
    bool fractional = false;  // sold by weight or length
};

// The first letter of a UTF-8 name, with all its bytes.
std::string FirstLetter(std::string_view name);

// Check digits of the Polish registers; `digits` holds the number without its check digit.
char NipCheckDigit(std::string_view nineDigits);      // 10 when no check digit exists
char RegonCheckDigit(std::string_view eightDigits);
char PeselCheckDigit(std::string_view tenDigits);
char EanCheckDigit(std::string_view twelveDigits);
// The two check digits of a domestic account number (IBAN mod 97 with "PL").
std::string AccountCheckDigits(std::string_view twentyFourDigits);

class OfficeRecords {
public:
    explicit OfficeRecords(std::uint64_t seed);

    Random& random() { return random_; }
    Person NextPerson();
    Address NextAddress();
    Company NextCompany();
    std::string NextNip();
    std::string NextRegon();
    std::string NextPesel(int birthYear, bool woman);
    std::string NextAccount();
    std::string NextPhone();
    // The office's catalogue of goods and services, fixed by the seed.
    const std::vector<Article>& articles() const { return articles_; }
    // A document's description, or empty for none.
    std::string NextDescription(std::string_view documentNumber, const Person& contact);
    // One line of the operation log's details.
    std::string NextLogDetail(std::string_view documentNumber, std::string_view clientName);

private:
    void MakeArticles();
    std::string BrandName();

    Random random_;
    std::vector<Article> articles_;
};

} // namespace qx::bench
