#include "office_dump.h"

#include "platform/ado/local_server.h"
#include "platform/ado/testing/test_database.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace qx::bench {

namespace {

namespace fs = std::filesystem;

// Rows per scale unit, for a dump of about 1 MB per unit.
std::string Schema(long scale)
{
    const std::string clients = std::to_string(scale * 80);
    const std::string documents = std::to_string(scale * 2000);
    return R"(
CREATE TABLE klient (id int PRIMARY KEY, nazwa text, nip char(10), ulica text, kod char(6), miasto text,
                     telefon text, email text, uwagi text);
INSERT INTO klient SELECT i,
    (ARRAY['Piekarnia','Hurtownia','Biuro','Zakład Stolarski','Apteka','Kwiaciarnia','Warsztat'])[1 + i % 7] || ' „' ||
    (ARRAY['Żółtek','Kowalski','Nowak','Wiśniewski','Wójcik','Kamiński','Lewandowski','Zieliński'])[1 + i * 7 % 8] ||
    '” ' || (ARRAY['S.C.','Sp. z o.o.','Sp.j.','S.A.',''])[1 + i % 5],
    lpad(((i * 7919) % 10000000000)::text, 10, '0'),
    'ul. ' || (ARRAY['Długa','Krótka','Polna','Leśna','Ogrodowa','Lipowa'])[1 + i % 6] || ' ' || (1 + i % 120),
    lpad((i % 99)::text, 2, '0') || '-' || lpad((i * 31 % 999)::text, 3, '0'),
    (ARRAY['Łódź','Kraków','Wrocław','Gdańsk','Poznań','Szczecin','Białystok','Rzeszów'])[1 + i % 8],
    '+48 ' || (500000000 + i * 7717 % 99999999)::text, 'biuro' || i || '@example.pl',
    CASE WHEN i % 3 = 0 THEN 'Płatności przelewem, termin ' || (7 + i % 4 * 7) || ' dni' END
  FROM generate_series(1::bigint, )" + clients + R"() i;

CREATE TABLE dokument (id int PRIMARY KEY, numer text, klient_id int, rodzaj char(2), data_wyst date,
                       termin date, netto numeric(19,4), vat numeric(19,4), opis text);
INSERT INTO dokument SELECT i, (ARRAY['FV','FK','RK','WB'])[1 + i % 4] || '/' || (i % 9973) || '/2026',
    1 + i * 13 % )" + clients + R"(, (ARRAY['FS','FZ','KP','KW'])[1 + i % 4],
    date '2025-01-01' + (i % 500)::int, date '2025-01-15' + (i % 500)::int,
    (i * 7919 % 1000000) / 100.0, (i * 7919 % 1000000) * 0.23 / 100.0,
    'Usługi księgowe za ' || (1 + i % 12) || '/2026' || CASE WHEN i % 5 = 0 THEN ', korekta do ' || (i - 1) ELSE '' END
  FROM generate_series(1::bigint, )" + documents + R"() i;

CREATE TABLE pozycja (dokument_id int, lp smallint, towar text, ilosc numeric(12,3), cena numeric(19,4),
                      stawka text, PRIMARY KEY (dokument_id, lp));
INSERT INTO pozycja SELECT d, l,
    (ARRAY['Prowadzenie ksiąg rachunkowych','Kadry i płace','Deklaracja VAT','Sprawozdanie finansowe',
           'Doradztwo podatkowe','Usługa dodatkowa','Korekta deklaracji'])[1 + (d + l) % 7],
    1 + (d * l) % 20, (d * 31 + l * 17) % 500000 / 100.0, (ARRAY['23%','8%','zw','np'])[1 + (d + l) % 4]
  FROM generate_series(1::bigint, )" + documents + R"() d, generate_series(1::bigint, 1 + d % 4) l;

CREATE TABLE platnosc (id int PRIMARY KEY, dokument_id int, data date, kwota numeric(19,4), sposob text);
INSERT INTO platnosc SELECT i, i, date '2025-02-01' + (i % 480)::int, (i * 7919 % 1000000) * 1.23 / 100.0,
    (ARRAY['przelew','gotówka','karta','kompensata'])[1 + i % 4]
  FROM generate_series(1::bigint, )" + documents + R"() i WHERE i % 6 <> 0;

CREATE TABLE ksiegowanie (id bigint PRIMARY KEY, dokument_id int, konto_wn text, konto_ma text, kwota numeric(19,4),
                          okres char(7));
INSERT INTO ksiegowanie SELECT i, 1 + i / 3,
    (ARRAY['201-01','202-01','221-1','401','402','403','130'])[1 + i % 7] || '-' || lpad((i % 500)::text, 5, '0'),
    (ARRAY['700','730','221-2','240','131'])[1 + i * 3 % 5], (i * 104729 % 10000000) / 100.0,
    '2026-' || lpad((1 + i % 12)::text, 2, '0')
  FROM generate_series(1::bigint, )" + documents + R"( * 3) i;

CREATE TABLE dziennik (id bigint PRIMARY KEY, czas timestamp, operator text, akcja text, szczegoly text);
INSERT INTO dziennik SELECT i, timestamp '2026-01-02 08:00' + i * interval '17 seconds',
    (ARRAY['ADMIN','ANNA','PIOTR','KASIA'])[1 + i % 4],
    (ARRAY['Logowanie','Wydruk','Zmiana dokumentu','Kopia bezpieczeństwa','Rozliczenie'])[1 + i % 5],
    'Baza klienta ' || (1 + i % 300) || ', stanowisko ' || md5((i % 4000)::text)
  FROM generate_series(1::bigint, )" + documents + R"( / 2) i;
)";
}

void Run(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 || ::waitpid(pid, &status, 0) != pid ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("failed: " + arguments[0]);
}

} // namespace

std::string GenerateOfficeDump(std::size_t bytes)
{
    const fs::path root = "/tmp/qx-bench-office-" + std::to_string(::getpid());
    ado::LocalServer server(ado::testing::throwawayClusterLocation(root));
    server.ensureRunning();
    ado::LocalServer::replaceCurrent(server.location());
    std::string dump;
    try {
        auto admin = ado::Connection::create();
        admin->open("Data Source=(local);Initial Catalog=postgres;Trusted_Connection=Yes;");
        admin->executeNoRecords("CREATE DATABASE biuro");
        auto office = ado::Connection::create();
        office->open("Data Source=(local);Initial Catalog=biuro;Trusted_Connection=Yes;");
        office->setCommandTimeout(0);
        office->executeNoRecords(Schema(std::max<long>(1, static_cast<long>(bytes / 1'000'000))));
        PGconn* conn = office->handle();
        const fs::path file = root / "biuro.sql";
        Run({"/usr/lib/postgresql/15/bin/pg_dump", "--no-password", "--file=" + file.string(),
             std::string("--dbname=host=") + PQhost(conn) + " port=" + PQport(conn) + " user=" + PQuser(conn) +
                 " dbname=biuro"});
        std::ifstream in(file, std::ios::binary);
        dump.assign(std::istreambuf_iterator<char>(in), {});
    } catch (...) {
        ado::testing::removeThrowawayCluster(server.location());
        throw;
    }
    ado::testing::removeThrowawayCluster(server.location());
    return dump;
}

} // namespace qx::bench
