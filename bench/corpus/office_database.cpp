/*
 * Makes up the books of an office as COPY text and loads them into a PostgreSQL database.
 * Generator first draws clients and employees, then adds documents day by day until the text
 * reaches the wanted size; a document brings its lines, postings, usually a payment, and log
 * entries, which refer to it by id or number. Its draws come from one shared random source, so
 * adding or moving a draw changes what follows it. FillOfficeDatabase creates bare tables, copies
 * the rows in and only then adds keys and indexes. The rows name no columns, so their field order
 * must match the schema's.
 */
#include "bench/corpus/office_database.h"

#include "bench/corpus/office_records.h"
#include "bench/corpus/office_words.h"

#include <libpq-fe.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace qx::bench {

namespace {

// The null marker of COPY's text format. An empty field would load as an empty string in a text
// column, not as null.
constexpr const char* kNull = "\\N";

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
struct Date {
    int year;
    unsigned month;
    unsigned day;
};
// Counts in 400-year eras of 146097 days, with years starting in March so that the leap day comes
// last. For 17897 the shifted day is 737365, era 5, day 6880 of the era, year 18, day 306 of that
// year, mp 10, which gives 2019-01-01.
Date CivilFromDays(long days)
{
    // Moves the origin from 1970-01-01 to 0000-03-01, the start of an era.
    days += 719468;
    // Division truncates towards zero, so negative days are lowered first to round down; dayOfEra
    // then stays within 0 to 146096.
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
    // mp 0 is March and 9 is December; 10 and 11 are January and February, which belong to the
    // next civil year, hence the 1 added to the year below.
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

// ISO form, which PostgreSQL reads as a date under any DateStyle. AddPostings and AddPayment cut
// its first seven characters to get the period, as in "2024-03".
std::string DateText(long days)
{
    const Date date = CivilFromDays(days);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", date.year, date.month, date.day);
    return text;
}

// The sign is written apart, because -5 / 100 is 0 and would lose it: -5 gives "-0.05" and 123456
// gives "1234.56".
std::string Money(std::int64_t cents)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", cents < 0 ? "-" : "", static_cast<long long>(std::llabs(cents) / 100),
                  static_cast<long long>(std::llabs(cents) % 100));
    return text;
}

// Appends one COPY row; every field is free of tabs, line breaks and backslashes.
void Row(std::string& out, std::initializer_list<std::string_view> fields)
{
    bool first = true;
    // The views may point at temporaries in the caller's argument list; these live until the call
    // ends, and the text is copied here.
    for (const std::string_view field : fields) {
        if (!first)
            out.push_back('\t');
        out.append(field);
        first = false;
    }
    out.push_back('\n');
}

// A client's place in clients_ is its id less one, and the other methods pass that place, not the
// id.
struct Client {
    Company company;
    // Zero stands for payment in cash on the day of the document.
    unsigned paymentDays;
    int numberStyle;  // how its own invoices are numbered, when it is a supplier
};

struct Employee {
    Person person;
    std::string login;
    std::string workstation;
};

// Keeps one growing COPY text per table, so rows of several tables can be written in turns.
// Clients and employees must exist before the first document, which picks from both by index. Run
// moves the texts out, so an instance serves for one run.
class Generator {
public:
    Generator(std::size_t bytes, std::uint64_t seed) : records_(seed), random_(records_.random()), target_(bytes) {}

    std::vector<OfficeTable> Run()
    {
        // One client for every 60,000 bytes asked for, but at least 150: 20,000,000 bytes give
        // 333, and anything under 9,060,000 gives 150.
        const auto clientCount = static_cast<unsigned>(std::max<std::size_t>(150, target_ / 60'000));
        for (unsigned id = 1; id <= clientCount; ++id)
            AddClient(id);
        for (unsigned id = 1; id <= 24; ++id)
            AddEmployee(id);
        // Needed before the first document, since KsefNumber puts it into the numbers of sales.
        ownNip_ = records_.NextNip();
        // The books of 2019 to late 2026, about 2 000 working days, however many documents that makes.
        long day = 17897;  // 2019-01-01
        // Takes a document with all its dependent rows as about 1000 bytes. For 20,000,000 bytes
        // that is 20,000 documents and a chance of 0.1, so about ten a day. Below 2,000,000 bytes
        // the chance is capped at 1: the day moves with every document and the books end sooner.
        const double expectedDocuments = static_cast<double>(target_) / 1000;
        const double nextDayChance = std::min(1.0, 2000 / expectedDocuments);
        // The size is that of the COPY text, clients and employees included, not of the database
        // on disk. It is tested before a document is added, so the last one may carry it past the
        // target. A target already met by the clients and employees yields no documents.
        for (std::uint64_t id = 1; Size() < target_; ++id) {
            if (random_.Chance(nextDayChance)) {
                // Goes to the next day and over a weekend: from a Friday, day + 1 is a Saturday
                // (5), so 1 + 2 days lead to Monday.
                day += 1 + (CivilWeekday(day + 1) >= 5 ? 7 - CivilWeekday(day + 1) : 0);
                AddDayLog(day);
            }
            AddDocument(id, day);
        }
        std::vector<OfficeTable> tables;
        // The map yields the tables by name, so dokument comes before kontrahent. That order loads
        // because the schema has no foreign keys. A table that got no row is missing from the
        // result.
        for (auto& [name, rows] : tables_)
            tables.push_back({name, std::move(rows)});
        return tables;
    }

private:
    // Day 0 was a Thursday, which is 3. Adding 10 instead of 3 keeps the sum positive for days
    // before 1970, where the remainder can be as low as -6.
    static unsigned CivilWeekday(long days) { return static_cast<unsigned>((days % 7 + 10) % 7); }  // 0 = Monday

    std::size_t Size() const
    {
        std::size_t size = 0;
        for (const auto& [name, rows] : tables_)
            size += rows.size();
        return size;
    }

    void AddClient(unsigned id)
    {
        Client client{records_.NextCompany(), 0, static_cast<int>(random_.Below(4))};
        // Repeated entries weigh the draw: 14 days comes up three times as often as 7.
        static constexpr unsigned kTerms[] = {7, 14, 14, 14, 21, 30, 30, 45, 60, 0};
        client.paymentDays = kTerms[random_.Below(std::size(kTerms))];
        const Company& c = client.company;
        char symbol[16];
        std::snprintf(symbol, sizeof symbol, "K%05u", id);
        // The date and the time are drawn in separate statements, because the operands of one +
        // may be evaluated in either order and the draws could then swap between compilers. Draws
        // inside a braced list run left to right.
        std::string created = DateText(17000 + random_.Below(2300)) + " ";
        created += Clock();
        Row(tables_["kontrahent"],
            {std::to_string(id), symbol, c.name, c.shortName, c.nip, c.regon.empty() ? kNull : c.regon, c.address.street,
             c.address.house, c.address.flat.empty() ? kNull : c.address.flat, c.address.postcode, c.address.city, "PL",
             c.phone, c.email, c.account, c.contact.firstName + " " + c.contact.surname, std::to_string(client.paymentDays),
             random_.Chance(0.2) ? std::string(random_.Pick(words::kRemarks)) : kNull, created});
        // Moved only after the row is written, since c refers into client.
        clients_.push_back(std::move(client));
    }

    void AddEmployee(unsigned id)
    {
        Employee employee{records_.NextPerson(), {}, {}};
        const Person& p = employee.person;
        employee.login = FirstLetter(p.firstName) + p.surname;
        char workstation[64];
        std::snprintf(workstation, sizeof workstation, "Stanowisko BIURO-PC%02u, adres 192.168.1.%u", id, 20 + id);
        employee.workstation = workstation;
        const Address address = records_.NextAddress();
        const int birthYear = 1960 + static_cast<int>(random_.Below(43));
        // Cuts whole zlotys down to tens and turns them into cents: 6543 becomes 654, then 654000,
        // written as "6540.00".
        const auto salary = static_cast<std::int64_t>(random_.LogNormal(6500, 0.3)) / 10 * 1000;
        Row(tables_["pracownik"],
            {std::to_string(id), p.firstName, p.surname, records_.NextPesel(birthYear, p.woman), address.street + " " + address.house,
             address.postcode, address.city, random_.Pick(words::kJobTitles), DateText(15000 + random_.Below(4300)),
             Money(salary), records_.NextAccount()});
        employees_.push_back(std::move(employee));
    }

    // As now() stores it, to the microsecond.
    std::string Clock()
    {
        char text[24];
        // Hours run from 7 to 16. Each part gets its own statement, as function arguments have no
        // fixed order of evaluation.
        const unsigned hour = 7 + random_.Below(10);
        const unsigned minute = random_.Below(60);
        const unsigned second = random_.Below(60);
        std::snprintf(text, sizeof text, "%02u:%02u:%02u.%06u", hour, minute, second, random_.Below(1000000));
        return text;
    }

    // Own sales are numbered without gaps within a month, so their numbers are unique. A
    // supplier's number is drawn at random in that supplier's fixed style and may repeat.
    std::string Number(bool sale, long day, unsigned client)
    {
        const Date date = CivilFromDays(day);
        // One counter for each kind and month: a sale in March 2024 has the key 1202403, a
        // purchase 2202403.
        const int key = (sale ? 1 : 2) * 1000000 + date.year * 100 + static_cast<int>(date.month);
        const unsigned n = ++numbers_[key];
        char text[48];
        if (sale) {
            std::snprintf(text, sizeof text, "FV/%u/%02u/%d", n, date.month, date.year);
            return text;
        }
        // A supplier's own numbering.
        const unsigned theirs = 1 + random_.Skewed(3000);
        switch (clients_[client].numberStyle) {
        case 0: std::snprintf(text, sizeof text, "F/%d/%02u/%04u", date.year, date.month, theirs); break;
        case 1: std::snprintf(text, sizeof text, "FV %u/%d", theirs, date.year); break;
        case 2: std::snprintf(text, sizeof text, "%d/FA/%05u", date.year, theirs); break;
        default: std::snprintf(text, sizeof text, "%u/%02u/%02d/S", theirs, date.month, date.year % 100); break;
        }
        return text;
    }

    // Writes the lines before the document's own row, because the row carries their totals. The
    // postings, payment and log entries then reuse the same number and amounts.
    void AddDocument(std::uint64_t id, long day)
    {
        const double kind = random_.Unit();
        const bool sale = kind < 0.6;
        // A few clients and suppliers make most of the documents; suppliers are other companies.
        const unsigned count = static_cast<unsigned>(clients_.size());
        const unsigned client = sale ? random_.Skewed(count) : random_.Below(count);
        const Client& c = clients_[client];
        const std::string number = Number(sale, day, client);
        const std::string ids = std::to_string(id);
        const std::string clientId = std::to_string(client + 1);
        const std::string issued = DateText(day);
        const Employee& issuer = employees_[random_.Skewed(static_cast<unsigned>(employees_.size()))];

        std::int64_t netTotal = 0;
        std::int64_t vatTotal = 0;
        // An exponential draw with mean 2.2, cut to a whole number and capped at 24, so a document
        // has 1 to 25 lines. A draw of 0.9 gives 2.303 * 2.2 = 5.07, thus 6 lines; a draw of 0
        // gives one.
        const unsigned lines = 1 + std::min(24u, static_cast<unsigned>(-std::log(1.0 - random_.Unit()) * 2.2));
        std::string& items = tables_["pozycja"];
        for (unsigned lp = 1; lp <= lines; ++lp) {
            // A few goods sell every day, the rest now and then.
            const auto articleCount = static_cast<unsigned>(records_.articles().size());
            const Article& article = records_.articles()[random_.Chance(0.5) ? random_.Skewed(articleCount) : random_.Below(articleCount)];
            std::string name = article.name;
            if (article.code.empty()) {
                // Services name what they were for.
                const Date date = CivilFromDays(day - 20);
                char detail[48];
                if (random_.Chance(0.5))
                    std::snprintf(detail, sizeof detail, " za %02u/%d", date.month, date.year);
                else
                    std::snprintf(detail, sizeof detail, ", zlec. %u/%02u/%d", 1 + random_.Skewed(900), date.month, date.year);
                name += detail;
            }
            // Quantities are counted in thousandths, as the column keeps three decimals. Goods
            // that are not fractional get multiples of 1000, thus whole pieces.
            std::int64_t milli = 1000;
            if (article.fractional)
                milli = random_.Chance(0.5) ? std::llround(random_.LogNormal(12, 1.0) * 1000) : 1000 * (1 + random_.Skewed(50));
            else if (random_.Chance(0.45))
                milli = 1000 * (2 + random_.Skewed(60));
            // A very small fractional draw can round to 0; the line keeps at least 0.001.
            milli = std::max<std::int64_t>(milli, 1);
            std::int64_t price = article.priceCents;
            if (random_.Chance(0.2))
                price = price * (100 - random_.Between(3, 15)) / 100;
            // Cents times thousandths, rounded half up to a cent: 19.99 * 2.5 is 1999 * 2500 =
            // 4997500, which becomes 4998, or 49.98.
            const std::int64_t net = (price * milli + 500) / 1000;
            // Any other rate text counts as 0 percent here, while the row keeps the text itself.
            const int rate = article.vatRate == "23" ? 23 : article.vatRate == "8" ? 8 : article.vatRate == "5" ? 5 : 0;
            // Rounded for each line: 4998 at 23 percent is 114954, which becomes 1150, or 11.50.
            // The totals add the rounded amounts, so the document agrees with the sum of its
            // lines.
            const std::int64_t vat = (net * rate + 50) / 100;
            netTotal += net;
            vatTotal += vat;
            char quantity[32];
            std::snprintf(quantity, sizeof quantity, "%lld.%03lld", static_cast<long long>(milli / 1000),
                          static_cast<long long>(milli % 1000));
            Row(items, {ids, std::to_string(lp), name, article.code.empty() ? kNull : article.code, article.unit,
                        quantity, Money(price), article.vatRate, Money(net), Money(vat), Money(net + vat)});
        }
        const std::int64_t gross = netTotal + vatTotal;
        const std::string description = records_.NextDescription(number, c.company.contact);
        const long due = day + static_cast<long>(c.paymentDays);
        // Also decides the due payment below: a cash document is paid on its own day and shows no
        // bank account.
        const bool cash = c.paymentDays == 0 || random_.Chance(0.08);
        Row(tables_["dokument"],
            {ids, number, sale ? "FS" : "FZ", clientId, issued, random_.Chance(0.85) ? issued : DateText(day - random_.Below(5)),
             DateText(due), cash ? "gotówka" : "przelew", Money(netTotal), Money(vatTotal), Money(gross), "PLN",
             Or(description), issuer.login, issued + " " + Clock(),
             Or(KsefNumber(sale ? ownNip_ : c.company.nip, day)),
             // The counterparty as the document names it: later changes to its record leave it be.
             c.company.name, c.company.nip, AddressLine(c.company.address), c.company.address.postcode,
             c.company.address.city, cash ? kNull : c.company.account});

        AddPostings(id, sale, client, number, day, netTotal, vatTotal);
        // About 15 percent of documents stay unpaid. The others are paid up to 14 days past the
        // term, so some payments are late.
        if (random_.Chance(0.85))
            AddPayment(id, sale, client, number, cash ? day : day + random_.Below(c.paymentDays + 15), gross);
        AddLog(day, issuer, "Dodanie dokumentu", number + ", " + c.company.shortName + ", brutto " + Money(gross));
        if (random_.Chance(0.15))
            AddLog(day, issuer, "Wydruk dokumentu", number);
        // The log tells of an earlier value, while the document's row already holds the final one;
        // nothing is updated.
        if (random_.Chance(0.2)) {
            // What was changed, as the log keeps it: the field, its old and its new value.
            const std::int64_t changed = gross + static_cast<std::int64_t>(random_.LogNormal(5000, 1.5)) - 5000;
            const std::string detail = random_.Chance(0.5)
                                           ? number + ": brutto " + Money(changed) + " → " + Money(gross)
                                           : number + ": termin " + DateText(due - random_.Between(1, 30)) + " → " + DateText(due);
            AddLog(day, employees_[random_.Below(static_cast<unsigned>(employees_.size()))], "Zmiana dokumentu", detail);
        }
        if (random_.Chance(0.15) && !c.company.email.empty())
            AddLog(day + random_.Below(3), issuer, "Wysłanie e-maila", number + " do " + c.company.email);
    }

    // The national e-invoice system's number, which invoices carry since 2024 and all of them from
    // February 2026: the seller's NIP, the date, twelve hex digits and a CRC-8 of what precedes it.
    std::string KsefNumber(const std::string& sellerNip, long day)
    {
        // Day 19723 is 2024-01-01 and day 20485 is 2026-02-01. Before 2024 the result is empty and
        // Or turns it into a null.
        const double share = day >= 20485 ? 0.97 : day >= 19723 ? 0.35 : 0.0;
        if (!random_.Chance(share))
            return {};
        const Date date = CivilFromDays(day);
        char text[48];
        // Drawn ahead of the call, so that the two halves come from the source in a fixed order.
        // Each half is 24 bits, six hex digits.
        const unsigned high = random_.Below(1 << 24);
        std::snprintf(text, sizeof text, "%s-%04d%02u%02u-%06X%06X", sellerNip.c_str(), date.year, date.month, date.day, high,
                      random_.Below(1 << 24));
        // Bitwise CRC-8 with polynomial 0x07, starting from 0, highest bit first. The mask is
        // needed because crc is wider than a byte. For the single character "1" (0x31) the result
        // is 0x97.
        unsigned crc = 0;
        for (const char* c = text; *c; ++c) {
            crc ^= static_cast<unsigned char>(*c);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x80) ? ((crc << 1) ^ 0x07) & 0xFF : (crc << 1) & 0xFF;
        }
        char check[8];
        std::snprintf(check, sizeof check, "-%02X", crc);
        return text + std::string(check);
    }

    std::string SessionId()
    {
        char text[24];
        const auto high = static_cast<unsigned>(random_.Next());
        std::snprintf(text, sizeof text, "%08X%04X", high, random_.Below(1 << 16));
        return text;
    }

    static std::string AddressLine(const Address& address)
    {
        std::string line = address.street + " " + address.house;
        if (!address.flat.empty())
            line += "/" + address.flat;
        return line;
    }

    static std::string Or(std::string text) { return text.empty() ? kNull : text; }

    // A sale debits the client's 201 account and credits 700-01 with the net and 222-01 with the
    // VAT. A purchase debits a cost account and 221-01 and credits the supplier's 202 account.
    // Either way the client's account receives the gross in total; without VAT there is a single
    // posting.
    void AddPostings(std::uint64_t document, bool sale, unsigned client, const std::string& number, long day,
                     std::int64_t net, std::int64_t vat)
    {
        const std::string date = DateText(day);
        char account[16];
        std::snprintf(account, sizeof account, "%s-%05u", sale ? "201" : "202", client + 1);
        const std::string period = date.substr(0, 7);
        const std::string description = number + " " + clients_[client].company.shortName;
        static constexpr const char* kCostAccounts[] = {"401-01", "401-02", "402-01", "402-03", "403", "404-01",
                                                        "405", "409-02", "330-01", "301"};
        std::string& postings = tables_["ksiegowanie"];
        const std::string documentId = std::to_string(document);
        // Booked some days after the document, its postings within the same second, one after another.
        std::string second = DateText(day + random_.Below(20)) + " ";
        second += Clock().substr(0, 8);
        // Each posting adds at least one microsecond, so times rise with the ids. Two postings add
        // at most 300,000 to a start below 500,000, which keeps the fraction within six digits.
        unsigned micro = random_.Below(500000);
        auto post = [&](std::string_view debit, std::string_view credit, std::int64_t amount) {
            char booked[40];
            micro += 1 + random_.Below(150000);
            std::snprintf(booked, sizeof booked, "%s.%06u", second.c_str(), std::min(micro, 999999u));
            Row(postings, {std::to_string(++postingId_), documentId, date, period, debit, credit, Money(amount), description,
                           booked});
        };
        if (sale) {
            post(account, "700-01", net);
            if (vat)
                post(account, "222-01", vat);
        } else {
            post(kCostAccounts[random_.Skewed(std::size(kCostAccounts))], account, net);
            if (vat)
                post("221-01", account, vat);
        }
    }

    // Writes the payment and the posting that settles it against the 201 or 202 account used by
    // AddPostings. A partial payment covers 20 to 80 percent of the gross and leaves the rest
    // open.
    void AddPayment(std::uint64_t document, bool sale, unsigned client, const std::string& number, long day,
                    std::int64_t gross)
    {
        const Client& c = clients_[client];
        const bool partial = random_.Chance(0.08);
        const std::int64_t amount = partial ? gross * random_.Between(20, 80) / 100 : gross;
        // One draw settles both the method and the title: below 0.78 a transfer, below 0.9 cash,
        // otherwise a card. Transfers split again at 0.45 and 0.65 by the form of the title; the
        // middle form takes its VAT at 23 percent, so 123.00 states 23.00.
        const double u = random_.Unit();
        const bool transfer = u < 0.78;
        std::string title;
        if (!transfer)
            title = "Zapłata za " + number;
        else if (u < 0.45)
            title = "Faktura " + number;
        else if (u < 0.65)
            title = "/VAT/" + Money(amount * 23 / 123) + "/IDC/" + c.company.nip + "/INV/" + number + "/TXT/zapłata";
        else
            title = "Zapłata " + number + " " + c.company.shortName;
        char account[16];
        std::snprintf(account, sizeof account, "%s-%05u", sale ? "201" : "202", client + 1);
        // The bank's own reference of the transfer, as the statement import keeps it.
        char reference[40];
        // Reduced to ten digits to fit the padding, so a reference has a fixed length of 26: ten
        // for the date, ten here and six more.
        const auto statementNumber = static_cast<unsigned long long>(random_.Next() % 10'000'000'000ull);
        std::snprintf(reference, sizeof reference, "%s%010llu%06u", DateText(day).c_str(), statementNumber, random_.Below(1'000'000));
        Row(tables_["platnosc"],
            {std::to_string(++paymentId_), std::to_string(document), DateText(day), Money(amount),
             transfer ? "przelew" : u < 0.9 ? "gotówka" : "karta", transfer ? c.company.account : kNull, title,
             transfer ? reference : kNull});
        std::string booked = DateText(day + random_.Below(5)) + " ";
        booked += Clock();
        // Money in debits the bank or cash account and credits the client; money out for a
        // purchase goes the other way round.
        Row(tables_["ksiegowanie"],
            {std::to_string(++postingId_), std::to_string(document), DateText(day), DateText(day).substr(0, 7),
             sale ? (transfer ? "130-01" : "100") : account, sale ? account : (transfer ? "130-01" : "100"), Money(amount),
             title.substr(0, 60), booked});
    }

    // Runs when the day moves on, before that day's next document: about a third of the employees
    // log in, and three further actions go to employees picked at random, whether or not they
    // logged in.
    void AddDayLog(long day)
    {
        for (const Employee& employee : employees_)
            if (random_.Chance(0.35))
                AddLog(day, employee, "Logowanie", employee.workstation + ", sesja " + SessionId());
        for (int k = 0; k < 3; ++k) {
            const Employee& employee = employees_[random_.Below(static_cast<unsigned>(employees_.size()))];
            const std::string_view action = random_.Pick(words::kLogActions);
            AddLog(day, employee, action, records_.NextLogDetail({}, {}));
        }
    }

    // Ids follow the order of writing, but the time is drawn anew for each entry, so times do not
    // rise with the ids within a day.
    void AddLog(long day, const Employee& employee, std::string_view action, const std::string& detail)
    {
        Row(tables_["dziennik"], {std::to_string(++logId_), DateText(day) + " " + Clock(), employee.login, action, detail});
    }

    OfficeRecords records_;
    // Refers to the source that records_ hands out, so records_ must stay declared before it:
    // members are initialised in the order of declaration.
    Random& random_;
    std::size_t target_;
    std::string ownNip_;  // of the company whose books these are
    std::vector<Client> clients_;
    std::vector<Employee> employees_;
    std::map<int, unsigned> numbers_;
    // References into a std::map survive later insertions, which lets the methods hold one table's
    // text while other tables are added.
    std::map<std::string, std::string> tables_;
    // This counter and the two below are raised before use, so ids start at 1 and stay unique, as
    // the primary keys require.
    std::uint64_t postingId_ = 0;
    std::uint64_t paymentId_ = 0;
    std::uint64_t logId_ = 0;
};

// Takes several statements in one string; libpq returns the result of the last one run and stops
// at the first failure. The error text belongs to the connection, so it can still be read after
// the result is cleared.
void Execute(PGconn* connection, const std::string& sql)
{
    PGresult* result = PQexec(connection, sql.c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    PQclear(result);
    if (!ok)
        throw std::runtime_error(PQerrorMessage(connection));
}

// Follows libpq's order for COPY: start, send data, end, then read the results. A table without
// rows sends no data and still completes.
void Copy(PGconn* connection, const OfficeTable& table)
{
    PGresult* started = PQexec(connection, ("COPY " + table.name + " FROM STDIN").c_str());
    const bool ready = PQresultStatus(started) == PGRES_COPY_IN;
    PQclear(started);
    if (!ready)
        throw std::runtime_error(PQerrorMessage(connection));
    // PQputCopyData takes its length as an int, so large texts go in pieces of 1 MiB. The pieces
    // need not end at a row's end.
    constexpr std::size_t kChunk = 1 << 20;
    for (std::size_t offset = 0; offset < table.rows.size(); offset += kChunk) {
        const std::size_t size = std::min(kChunk, table.rows.size() - offset);
        if (PQputCopyData(connection, table.rows.data() + offset, static_cast<int>(size)) != 1)
            throw std::runtime_error(PQerrorMessage(connection));
    }
    // A null message ends the copy normally; a text here would make the server reject it.
    if (PQputCopyEnd(connection, nullptr) != 1)
        throw std::runtime_error(PQerrorMessage(connection));
    bool ok = true;
    // Results are read until null, which is how libpq marks the command as finished. Errors in the
    // rows themselves show up here, after the data was sent.
    while (PGresult* result = PQgetResult(connection)) {
        ok = ok && PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
    }
    if (!ok)
        throw std::runtime_error(PQerrorMessage(connection));
}

} // namespace

// Leaves out keys and indexes so that the rows load without maintaining them. Columns must keep
// the order of the fields in Generator's Row calls.
std::string OfficeSchema()
{
    return R"(
CREATE TABLE kontrahent (id integer NOT NULL, symbol text, nazwa text NOT NULL, nazwa_skrocona text, nip character(10),
    regon character(9), ulica text, nr_domu text, nr_lokalu text, kod_pocztowy character(6), miasto text,
    kraj character(2), telefon text, email text, rachunek character(26), osoba_kontaktowa text,
    termin_platnosci smallint, uwagi text, utworzono timestamp without time zone);
CREATE TABLE pracownik (id integer NOT NULL, imie text, nazwisko text, pesel character(11), adres text,
    kod_pocztowy character(6), miasto text, stanowisko text, data_zatrudnienia date, wynagrodzenie numeric(12,2),
    rachunek character(26));
CREATE TABLE dokument (id bigint NOT NULL, numer text NOT NULL, rodzaj character(2), kontrahent_id integer,
    data_wystawienia date, data_sprzedazy date, termin_platnosci date, forma_platnosci text, netto numeric(19,2),
    vat numeric(19,2), brutto numeric(19,2), waluta character(3), opis text, wystawil text,
    utworzono timestamp without time zone, numer_ksef text, kontrahent_nazwa text, kontrahent_nip character(10),
    kontrahent_adres text, kontrahent_kod character(6), kontrahent_miasto text, rachunek character(26));
CREATE TABLE pozycja (dokument_id bigint NOT NULL, lp smallint NOT NULL, nazwa text, kod_ean character(13), jm text, ilosc numeric(12,3),
    cena_netto numeric(19,2), stawka_vat text, netto numeric(19,2), vat numeric(19,2), brutto numeric(19,2));
CREATE TABLE platnosc (id bigint NOT NULL, dokument_id bigint, data date, kwota numeric(19,2), sposob text,
    rachunek character(26), tytul text, referencja_banku text);
CREATE TABLE ksiegowanie (id bigint NOT NULL, dokument_id bigint, data date, okres character(7), konto_wn text,
    konto_ma text, kwota numeric(19,2), opis text, zaksiegowano timestamp without time zone);
CREATE TABLE dziennik (id bigint NOT NULL, czas timestamp without time zone, uzytkownik text, akcja text,
    szczegoly text);
)";
}

// Run after the load. Building the primary keys also checks the generated ids for duplicates;
// lines are unique by document and lp, which restarts at 1 in each document.
std::string OfficeKeys()
{
    return R"(
ALTER TABLE kontrahent ADD PRIMARY KEY (id);
ALTER TABLE pracownik ADD PRIMARY KEY (id);
ALTER TABLE dokument ADD PRIMARY KEY (id);
ALTER TABLE pozycja ADD PRIMARY KEY (dokument_id, lp);
ALTER TABLE platnosc ADD PRIMARY KEY (id);
ALTER TABLE ksiegowanie ADD PRIMARY KEY (id);
ALTER TABLE dziennik ADD PRIMARY KEY (id);
CREATE INDEX dokument_kontrahent ON dokument (kontrahent_id);
CREATE INDEX ksiegowanie_dokument ON ksiegowanie (dokument_id);
)";
}

std::vector<OfficeTable> GenerateOfficeTables(std::size_t bytes, std::uint64_t seed)
{
    return Generator(bytes, seed).Run();
}

// Expects a database without tables of these names. The generated text is held in memory in full
// until the last table is copied. A failed step throws and the later ones do not run.
void FillOfficeDatabase(ado::Connection& connection, std::size_t bytes, std::uint64_t seed)
{
    PGconn* conn = connection.handle();
    Execute(conn, OfficeSchema());
    for (const OfficeTable& table : GenerateOfficeTables(bytes, seed))
        Copy(conn, table);
    Execute(conn, OfficeKeys());
    // Sent on its own because VACUUM cannot run inside a transaction block, which a string of
    // several statements would form; for the same reason the caller must have no transaction open.
    Execute(conn, "VACUUM ANALYZE");
}

} // namespace qx::bench
