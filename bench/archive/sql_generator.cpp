#include "sql_generator.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace qx::bench {

namespace {

// A fixed generator (splitmix64): the standard distributions differ between libraries.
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
    template <std::size_t N>
    std::string_view Pick(const std::array<std::string_view, N>& list) { return list[Below(N)]; }

private:
    std::uint64_t state_;
};

constexpr std::array<std::string_view, 24> kMaleNames = {
    "Jan", "Piotr", "Krzysztof", "Andrzej", "Tomasz", "Paweł", "Michał", "Marcin", "Stanisław", "Grzegorz",
    "Józef", "Łukasz", "Adam", "Zbigniew", "Jerzy", "Tadeusz", "Mateusz", "Dariusz", "Mariusz", "Wojciech",
    "Ryszard", "Kazimierz", "Jakub", "Henryk"};
constexpr std::array<std::string_view, 24> kFemaleNames = {
    "Anna", "Maria", "Katarzyna", "Małgorzata", "Agnieszka", "Barbara", "Ewa", "Krystyna", "Elżbieta", "Zofia",
    "Joanna", "Magdalena", "Monika", "Teresa", "Danuta", "Natalia", "Karolina", "Marta", "Beata", "Dorota",
    "Halina", "Jadwiga", "Aleksandra", "Grażyna"};
// Surnames as the masculine form; "-ski", "-cki" and "-dzki" take "-ska", "-cka", "-dzka" for women.
constexpr std::array<std::string_view, 32> kSurnames = {
    "Nowak", "Kowalski", "Wiśniewski", "Wójcik", "Kowalczyk", "Kamiński", "Lewandowski", "Zieliński",
    "Szymański", "Woźniak", "Dąbrowski", "Kozłowski", "Jankowski", "Mazur", "Kwiatkowski", "Krawczyk",
    "Piotrowski", "Grabowski", "Nowakowski", "Pawłowski", "Michalski", "Nowicki", "Adamczyk", "Dudek",
    "Zając", "Wieczorek", "Jabłoński", "Król", "Majewski", "Olszewski", "Jaworski", "Wróbel"};
constexpr std::array<std::string_view, 20> kStreets = {
    "Długa", "Polna", "Leśna", "Słoneczna", "Krótka", "Szkolna", "Ogrodowa", "Lipowa", "Brzozowa", "Łąkowa",
    "Kościuszki", "Mickiewicza", "Sienkiewicza", "Piłsudskiego", "Żeromskiego", "Kolejowa", "Źródlana",
    "Wrzosowa", "Kwiatowa", "Rynek"};
struct City {
    std::string_view name;
    std::string_view postalPrefix;
};
constexpr std::array<City, 16> kCities = {{
    {"Warszawa", "00"}, {"Kraków", "30"}, {"Łódź", "90"}, {"Wrocław", "50"}, {"Poznań", "60"},
    {"Gdańsk", "80"}, {"Szczecin", "70"}, {"Bydgoszcz", "85"}, {"Lublin", "20"}, {"Białystok", "15"},
    {"Katowice", "40"}, {"Gdynia", "81"}, {"Częstochowa", "42"}, {"Radom", "26"}, {"Toruń", "87"},
    {"Kielce", "25"},
}};
constexpr std::array<std::string_view, 8> kForms = {"PPUH", "Usługi Budowlane", "Biuro Rachunkowe", "Transport",
                                                    "Sklep Spożywczy", "Zakład Stolarski", "Hurtownia", "Piekarnia"};

std::string FeminineSurname(std::string_view surname)
{
    std::string name(surname);
    if (name.size() > 1 && name.ends_with("i") && (name.ends_with("ski") || name.ends_with("cki") || name.ends_with("dzki")))
        name.back() = 'a';
    return name;
}

// Every random value is drawn in its own statement: the order of evaluation of function arguments
// is unspecified, and the bytes must not depend on the compiler.
void AppendRow(std::string& out, Random& random, unsigned id)
{
    const bool woman = random.Below(2) == 0;
    const std::string first(woman ? random.Pick(kFemaleNames) : random.Pick(kMaleNames));
    const std::string surname = woman ? FeminineSurname(random.Pick(kSurnames)) : std::string(random.Pick(kSurnames));
    const std::string form(random.Pick(kForms));
    const std::string street(random.Pick(kStreets));
    const City& city = kCities[random.Below(kCities.size())];
    unsigned numbers[16];
    static constexpr unsigned kBounds[16] = {900, 1000, 100, 100, 150, 60, 1000, 300, 1000, 1000, 30, 12, 28,
                                             2000000, 100, 50};
    for (int k = 0; k < 16; ++k)
        numbers[k] = random.Below(kBounds[k]);
    char line[640];
    const int length = std::snprintf(
        line, sizeof line,
        "INSERT INTO kontrahent (id, nazwa, imie, nazwisko, nip, ulica, nr_domu, kod_pocztowy, miasto, "
        "telefon, email, data_wpisu, saldo, limit_kredytu) VALUES (%u, '%s %s %s', '%s', '%s', "
        "'%03u-%03u-%02u-%02u', 'ul. %s', '%u/%u', '%s-%03u', '%s', '+48 %03u %03u %03u', "
        "'klient.nr%u@poczta.pl', '%04u-%02u-%02u', %d.%02u, %u.00);\n",
        id, form.c_str(), first.c_str(), surname.c_str(), first.c_str(), surname.c_str(), 100 + numbers[0],
        numbers[1], numbers[2], numbers[3], street.c_str(), 1 + numbers[4], 1 + numbers[5],
        std::string(city.postalPrefix).c_str(), numbers[6], std::string(city.name).c_str(), 500 + numbers[7],
        numbers[8], numbers[9], id, 1995 + numbers[10], 1 + numbers[11], 1 + numbers[12],
        static_cast<int>(numbers[13]) - 500000, numbers[14], 1000 * (1 + numbers[15]));
    out.append(line, static_cast<std::size_t>(length));
}

} // namespace

std::string GenerateClientSql(std::size_t bytes, std::uint64_t seed)
{
    Random random(seed);
    std::string out;
    out.reserve(bytes + 1024);
    out += "-- Kontrahenci biura rachunkowego\nBEGIN;\n";
    for (unsigned id = 1; out.size() < bytes; ++id)
        AppendRow(out, random, id);
    out.resize(bytes);
    return out;
}

} // namespace qx::bench
