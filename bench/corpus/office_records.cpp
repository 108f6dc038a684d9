/*
 * Builds every record by drawing from one seeded Random, so a value depends on the seed and on all
 * draws made before it. The constructor fills the article catalogue first, and the Next... methods
 * then continue the same sequence in whatever order the caller uses them. NextCompany is the
 * widest of them: it combines a person, a brand, an address, a phone and the registry numbers into
 * one record. The number generators draw the body digits and complete them with the check digit
 * functions defined here. Adding, dropping or moving a draw therefore changes all records after it
 * for a given seed.
 */
#include "bench/corpus/office_records.h"

#include "bench/corpus/office_words.h"

#include <cmath>
#include <cstdio>

namespace qx::bench {

namespace {

// Takes one draw per digit and keeps leading zeros, so the result has exactly count characters; a
// count of zero or less gives an empty string and draws nothing.
std::string Digits(Random& random, int count)
{
    std::string text;
    for (int k = 0; k < count; ++k)
        text.push_back(static_cast<char>('0' + random.Below(10)));
    return text;
}

// The weights set how many digits are read, so digits must hold at least that many characters, all
// '0' to '9'. Further characters are ignored.
int WeightedSum(std::string_view digits, std::span<const int> weights)
{
    int sum = 0;
    for (std::size_t k = 0; k < weights.size(); ++k)
        sum += (digits[k] - '0') * weights[k];
    return sum;
}

// Turns "Kowalski" into "Kowalska"; other surnames stay as they are. The matched endings close
// with an ASCII "i", so replacing one byte can't split a UTF-8 letter.
std::string Feminine(std::string_view surname)
{
    std::string name(surname);
    if (name.ends_with("ski") || name.ends_with("cki") || name.ends_with("dzki"))
        name.back() = 'a';
    return name;
}

// "Mickiewicza" stays, "Lipowa" is a street: both take "ul."; a few are squares and avenues.
std::string StreetWithPrefix(Random& random, std::string_view street)
{
    // Returns before the draw below, so a square consumes one random number fewer than a street.
    if (street == "Rynek")
        return std::string(street);
    const double u = random.Unit();
    const char* prefix = u < 0.88 ? "ul. " : u < 0.95 ? "al. " : "os. ";
    return prefix + std::string(street);
}

// Bytes that are neither a listed letter nor an ASCII letter or digit are dropped, including
// spaces, hyphens and dots: "Łódź-2000" gives "lodz2000".
std::string AsciiLower(std::string_view text)
{
    // Polish letters in two UTF-8 bytes become their plain counterparts in e-mail addresses.
    static constexpr std::pair<std::string_view, char> kPlain[] = {
        {"ą", 'a'}, {"ć", 'c'}, {"ę", 'e'}, {"ł", 'l'}, {"ń", 'n'}, {"ó", 'o'}, {"ś", 's'}, {"ź", 'z'}, {"ż", 'z'},
        {"Ą", 'a'}, {"Ć", 'c'}, {"Ę", 'e'}, {"Ł", 'l'}, {"Ń", 'n'}, {"Ó", 'o'}, {"Ś", 's'}, {"Ź", 'z'}, {"Ż", 'z'}};
    std::string out;
    for (std::size_t k = 0; k < text.size();) {
        bool replaced = false;
        for (const auto& [letter, plain] : kPlain) {
            if (text.substr(k).starts_with(letter)) {
                out.push_back(plain);
                k += letter.size();
                replaced = true;
                break;
            }
        }
        if (replaced)
            continue;
        const char c = text[k++];
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out.push_back(c);
        else if (c >= 'A' && c <= 'Z')
            out.push_back(static_cast<char>(c - 'A' + 'a'));
    }
    return out;
}

} // namespace

// Bytes of the form 10xxxxxx continue a UTF-8 letter, so "Łukasz" gives the two bytes of "Ł". An
// empty name gives an empty string, because substr clips the length of 1.
std::string FirstLetter(std::string_view name)
{
    std::size_t length = 1;
    while (length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        ++length;
    return std::string(name.substr(0, length));
}

double Random::LogNormal(double median, double spread)
{
    // Box-Muller from two uniforms, the first never 0.
    const double u = 1.0 - Unit();
    const double v = Unit();
    // Only the cosine half of the Box-Muller pair is used, so each value costs exactly two draws.
    // The result is standard normal; exp then makes spread a factor around the median: at 0.35,
    // one deviation up multiplies by about 1.42.
    const double normal = std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    return median * std::exp(spread * normal);
}

// Like the next three functions, returns a number and not a character, so callers add '0'. For
// 123456789 the weighted sum is 230, and 230 % 11 = 10, which no single digit can express.
char NipCheckDigit(std::string_view nineDigits)
{
    static constexpr int kWeights[] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    return static_cast<char>(WeightedSum(nineDigits, kWeights) % 11);
}

// The second modulo turns a remainder of 10 into 0, so every body gets a digit. For 12345678 the
// sum is 192, and 192 % 11 = 5.
char RegonCheckDigit(std::string_view eightDigits)
{
    static constexpr int kWeights[] = {8, 9, 2, 3, 4, 5, 6, 7};
    return static_cast<char>(WeightedSum(eightDigits, kWeights) % 11 % 10);
}

// The outer modulo turns 10 into 0 when the sum already ends in 0. For 9001010000 the sum is 21,
// so the digit is 10 - 1 = 9.
char PeselCheckDigit(std::string_view tenDigits)
{
    static constexpr int kWeights[] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
    return static_cast<char>((10 - WeightedSum(tenDigits, kWeights) % 10) % 10);
}

// The digit brings the weighted sum up to a multiple of ten: 590123412345 sums to 83 and gets 7.
char EanCheckDigit(std::string_view twelveDigits)
{
    static constexpr int kWeights[] = {1, 3, 1, 3, 1, 3, 1, 3, 1, 3, 1, 3};
    return static_cast<char>((10 - WeightedSum(twelveDigits, kWeights) % 10) % 10);
}

// The 30-digit number fits no built-in integer, so the remainder is carried digit by digit and
// never exceeds 96 between steps. The check is thus between 2 and 98, and a single-digit one is
// written with a leading zero, as "02".
std::string AccountCheckDigits(std::string_view twentyFourDigits)
{
    // The IBAN check: the number, then "PL" as 25 21, then 00, modulo 97.
    int remainder = 0;
    for (const char c : std::string(twentyFourDigits) + "252100")
        remainder = (remainder * 10 + (c - '0')) % 97;
    const int check = 98 - remainder;
    return {static_cast<char>('0' + check / 10), static_cast<char>('0' + check % 10)};
}

// The catalogue is drawn here, so its size and content shift the starting point of all later
// records.
OfficeRecords::OfficeRecords(std::uint64_t seed) : random_(seed) { MakeArticles(); }

Person OfficeRecords::NextPerson()
{
    Person person;
    person.woman = random_.Chance(0.5);
    person.firstName = random_.Pick(person.woman ? words::kFemaleNames : words::kMaleNames);
    // Skewed squares a uniform value, so about half of the draws land in the first quarter of the
    // list: the order of kSurnames decides which names are common. The second part of a double
    // surname below is picked evenly instead.
    const std::string_view surname = words::kSurnames[random_.Skewed(static_cast<unsigned>(words::kSurnames.size()))];
    person.surname = person.woman ? Feminine(surname) : std::string(surname);
    if (random_.Chance(0.04)) {
        const std::string_view second = random_.Pick(words::kSurnames);
        person.surname += "-" + (person.woman ? Feminine(second) : std::string(second));
    }
    return person;
}

Address OfficeRecords::NextAddress()
{
    Address address;
    const words::City& city = words::kCities[random_.Skewed(static_cast<unsigned>(words::kCities.size()))];
    address.city = city.name;
    address.street = StreetWithPrefix(random_, random_.Pick(words::kStreets));
    address.house = std::to_string(1 + random_.Skewed(180));
    if (random_.Chance(0.08))
        address.house.push_back(static_cast<char>('A' + random_.Below(4)));
    if (random_.Chance(0.35))
        address.flat = std::to_string(1 + random_.Skewed(90));
    // Fills the city's prefix up to five digits, so the prefix may not be longer than that. A
    // prefix of "00" and the digits "123" become "00-123".
    std::string digits = std::string(city.postcodePrefix) + Digits(random_, 5 - static_cast<int>(city.postcodePrefix.size()));
    address.postcode = digits.substr(0, 2) + "-" + digits.substr(2);
    return address;
}

std::string OfficeRecords::NextNip()
{
    // Starts over with a whole new number when the check comes out as 10, so the count of draws
    // taken varies from call to call.
    for (;;) {
        // The first three digits name the tax office that gave it.
        std::string digits = std::to_string(random_.Between(101, 998));
        digits += Digits(random_, 6);
        const char check = NipCheckDigit(digits);
        if (check != 10)
            return digits + static_cast<char>('0' + check);
    }
}

std::string OfficeRecords::NextRegon()
{
    std::string digits = Digits(random_, 8);
    return digits + static_cast<char>('0' + RegonCheckDigit(digits));
}

// Months of births from 2000 on are raised by 20, so March 2003 is written "0323"; only years 1900
// to 2099 are encoded correctly. Stopping at day 28 keeps the date valid in every month. The tenth
// digit is even for women and odd for men.
std::string OfficeRecords::NextPesel(int birthYear, bool woman)
{
    char text[16];
    const unsigned month = random_.Between(1, 12) + (birthYear >= 2000 ? 20 : 0);
    const unsigned day = random_.Between(1, 28);
    const unsigned serial = random_.Below(1000);
    const unsigned sex = random_.Below(5) * 2 + (woman ? 0 : 1);
    // Zero padding keeps the text at exactly ten digits, the length PeselCheckDigit reads.
    std::snprintf(text, sizeof text, "%02d%02u%02u%03u%u", birthYear % 100, month, day, serial, sex);
    return text + std::string(1, static_cast<char>('0' + PeselCheckDigit(text)));
}

std::string OfficeRecords::NextAccount()
{
    // A bank's settlement number: a few banks hold most of the accounts.
    static constexpr std::string_view kBanks[] = {"10205558", "10901014", "11402004", "12401037", "10501445",
                                                  "11602202", "19402921", "24901044", "10203147", "15401128",
                                                  "16001462", "10902590", "89430005", "92600006", "84120002"};
    // Eight bank digits and sixteen drawn ones make the 24 that the check needs; the two check
    // digits go in front, giving 26.
    std::string number(kBanks[random_.Skewed(std::size(kBanks))]);
    number += Digits(random_, 16);
    return AccountCheckDigits(number) + number;
}

std::string OfficeRecords::NextPhone()
{
    char text[24];
    const bool mobile = random_.Chance(0.7);
    const std::string prefix = mobile ? std::to_string(random_.Between(5, 8)) : std::string(random_.Pick(words::kCities).areaCode);
    // All three groups are drawn below 1000 in both cases and cut with % 100 where two digits are
    // printed. A mobile number reads like "512 345 678", its first digit being the prefix.
    unsigned groups[3];
    for (unsigned& group : groups)
        group = random_.Below(1000);
    if (mobile)
        std::snprintf(text, sizeof text, "%s%02u %03u %03u", prefix.c_str(), groups[0] % 100, groups[1], groups[2]);
    else
        std::snprintf(text, sizeof text, "%s %03u %02u %02u", prefix.c_str(), groups[0], groups[1] % 100, groups[2] % 100);
    return text;
}

std::string OfficeRecords::BrandName()
{
    std::string brand(random_.Pick(words::kBrandStarts));
    brand += random_.Pick(words::kBrandEnds);
    // Of all brands, about 15% get a hyphen and a second start and another 15% get " 2000".
    if (random_.Chance(0.3))
        brand += random_.Chance(0.5) ? "-" + std::string(random_.Pick(words::kBrandStarts)) : std::string(" 2000");
    return brand;
}

Company OfficeRecords::NextCompany()
{
    Company company;
    company.contact = NextPerson();
    const std::string brand = BrandName();
    const std::string_view form = random_.Pick(words::kLegalForms);
    const std::string_view trade = random_.Pick(words::kTrades);
    const std::string owner = company.contact.firstName + " " + company.contact.surname;
    const double kind = random_.Unit();
    // An empty legal form always leads here, since the other two branches append the form to the
    // name. Companies with a form split 30%, 30% and 40% over the three branches.
    if (form.empty() || kind < 0.3) {
        // A sole trader: the trade and the owner's name, as the register writes it.
        company.name = std::string(trade) + " „" + brand + "” " + owner;
        company.shortName = brand;
    } else if (kind < 0.6) {
        std::string upper;
        // Only ASCII letters are raised; the bytes of multi-byte letters pass through unchanged.
        for (const char c : brand)
            upper.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
        company.name = upper + " " + std::string(form);
        company.shortName = upper;
    } else {
        company.name = std::string(trade) + " " + brand + " " + std::string(form);
        company.shortName = brand;
    }
    company.nip = NextNip();
    company.regon = random_.Chance(0.9) ? NextRegon() : std::string();
    company.address = NextAddress();
    company.phone = NextPhone();
    const std::string domain = AsciiLower(brand);
    // One draw picks both the style and the mailbox: 25% "biuro@", 20% "kontakt@", 35% the
    // contact's initial and surname, and 20% the brand with a number.
    const double mail = random_.Unit();
    if (mail < 0.45)
        company.email = std::string(mail < 0.25 ? "biuro@" : "kontakt@") + domain + ".pl";
    else if (mail < 0.8)
        company.email = AsciiLower(FirstLetter(company.contact.firstName)) + "." + AsciiLower(company.contact.surname) +
                        "@" + std::string(random_.Pick(words::kMailDomains));
    else {
        company.email = domain + std::to_string(random_.Below(100)) + "@";
        company.email += random_.Pick(words::kMailDomains);
    }
    company.account = NextAccount();
    return company;
}

void OfficeRecords::MakeArticles()
{
    // Each good in a few variants, each variant at its own list price.
    for (const words::Good& good : words::kGoods) {
        // Gives 2 to 13 variants per good. Variant names are picked independently, so one good can
        // have several articles of the same name with different prices.
        const unsigned variants = 2 + random_.Below(12);
        for (unsigned k = 0; k < variants; ++k) {
            Article article;
            article.name = std::string(good.name) + " " + std::string(random_.Pick(words::kGoodVariants));
            article.unit = good.unit;
            if (good.unit != "usł." && good.unit != "mies." && good.unit != "godz." && good.unit != "km") {
                // 590 is the Polish prefix of GS1.
                const std::string digits = "590" + Digits(random_, 9);
                article.code = digits + static_cast<char>('0' + EanCheckDigit(digits));
            }
            article.vatRate = good.vatRate;
            const double price = random_.LogNormal(good.medianPrice, 0.35);
            // List prices end in round figures or in .99 and .49.
            const double u = random_.Unit();
            std::int64_t cents = std::llround(price * 100);
            // At 20 and above, 40% of prices move to the end of their whole unit: 2437 becomes
            // 2499. At 50 and above, a further 30% round to the nearest ten units: 12740 becomes
            // 13000. The rest keep their drawn cents.
            if (price >= 20 && u < 0.4)
                cents = (cents / 100 + 1) * 100 - 1;
            else if (price >= 50 && u < 0.7)
                cents = (cents + 500) / 1000 * 1000;
            // Keeps a very low price from rounding down to zero.
            article.priceCents = std::max<std::int64_t>(cents, 1);
            article.fractional = good.unit == "kg" || good.unit == "m" || good.unit == "t" || good.unit == "l" ||
                                 good.unit == "m2" || good.unit == "m3" || good.unit == "godz." || good.unit == "kWh" ||
                                 good.unit == "km";
            articles_.push_back(std::move(article));
        }
    }
}

std::string OfficeRecords::NextDescription(std::string_view documentNumber, const Person& contact)
{
    if (random_.Chance(0.35))
        return {};
    std::string text(random_.Pick(words::kActions));
    text += " ";
    text += random_.Pick(words::kObjects);
    if (random_.Chance(0.4))
        text += " " + std::string(random_.Pick(words::kPlaces));
    if (random_.Chance(0.5)) {
        char reference[32];
        const unsigned number = 1 + random_.Skewed(400);
        std::snprintf(reference, sizeof reference, " %u/%u", number, 2023 + random_.Below(4));
        text += ", " + std::string(random_.Pick(words::kGrounds)) + reference;
    }
    if (random_.Chance(0.25)) {
        char date[48];
        const unsigned day = 1 + random_.Below(28);
        // The temporary string supplies the terminating zero that %s needs and lives until
        // snprintf returns.
        std::snprintf(date, sizeof date, " z dnia %u %s", day, std::string(random_.Pick(words::kMonths)).c_str());
        text += date;
    }
    text += ".";
    if (random_.Chance(0.3))
        text += " " + std::string(random_.Pick(words::kRemarks));
    // The phone number is drawn afresh, as Person carries none, so it doesn't match the phone of
    // the contact's company.
    if (random_.Chance(0.12))
        text += " Kontakt: " + contact.firstName + " " + contact.surname + ", tel. " + NextPhone() + ".";
    if (random_.Chance(0.08))
        text += " Dotyczy " + std::string(documentNumber) + ".";
    return text;
}

// Half of the details name the document and client; a quarter give a workstation and a quarter a
// processed period, and those two ignore both arguments.
std::string OfficeRecords::NextLogDetail(std::string_view documentNumber, std::string_view clientName)
{
    char text[160];
    const double u = random_.Unit();
    if (u < 0.5)
        return std::string(documentNumber) + ", " + std::string(clientName);
    if (u < 0.75) {
        const unsigned station = 1 + random_.Below(14);
        const unsigned subnet = random_.Below(3);
        std::snprintf(text, sizeof text, "Stanowisko BIURO-PC%02u, adres 192.168.%u.%u", station, subnet, 10 + random_.Below(200));
        return text;
    }
    const unsigned month = 1 + random_.Below(12);
    const unsigned year = 2024 + random_.Below(3);
    const unsigned items = 1 + random_.Skewed(3000);
    std::snprintf(text, sizeof text, "Okres %02u/%u, pozycji: %u, czas %u ms", month, year, items, 5 + random_.Skewed(20000));
    return text;
}

} // namespace qx::bench
