/*
 * Keeps one PL/pgSQL block as text and a function that runs it on the caller's office connection,
 * so all the logic lives in the SQL and the C++ only passes it on. The block first finds or
 * creates the process, then walks three literal rows and adds each client that is not there yet,
 * with its contact and its link to the process. It needs the office tables and spIdentyfikator in
 * place, since it draws the new ids from there.
 */
#pragma once
// Three clients of a first look at the program, with a contact person each and the process "VAT-7",
// written straight into an office database by the tests that walk the real program. A client is
// known by its company database, so a second run adds nothing.

#include "platform/ado/connection.h"

namespace qx::entara::testing {

// SELECT INTO leaves proces NULL when no row matches, which is what triggers creating the process;
// a process found keeps its own states. The two states take stan and stan + 1, so two ids are
// asked for at once: 5 gives 5 and 6. The client goes in before its contact, which names it, and
// the UPDATE then closes the circle.
inline constexpr const char* kSampleClientsSql = R"sql(
DO $$
DECLARE
    proces integer;
    stan integer;
    klient integer;
    osoba integer;
    d record;
BEGIN
    SELECT qat_Id INTO proces FROM qsl_Atrybut WHERE qat_Nazwa = 'VAT-7';
    IF proces IS NULL THEN
        proces := (SELECT wynik FROM spIdentyfikator('qsl_Atrybut', 1));
        INSERT INTO qsl_Atrybut (qat_Id, qat_Nazwa, qat_Okres) VALUES (proces, 'VAT-7', 0);
        stan := (SELECT wynik FROM spIdentyfikator('qsl_AtrybutStan', 2));
        INSERT INTO qsl_AtrybutStan (qst_Id, qst_IdAtrybut, qst_Nazwa, qst_Pozycja)
            VALUES (stan, proces, 'W przygotowaniu', 1), (stan + 1, proces, 'Złożona', 2);
    END IF;
    FOR d IN SELECT * FROM (VALUES
        ('Apteka Pod Orłem', 'Apteka Pod Orłem s.c. Żaneta i Łukasz Wiśniewscy', '7251002342',
         'ul. Piotrkowska 120', '90-006', 'Łódź', 'PRZYKLAD_APTEKA', 1, 1,
         'Żaneta Wiśniewska', '42 630 11 22'),
        ('Piekarnia Źródło', 'Piekarnia Źródło Sp. z o.o.', '6770032105',
         'ul. Długa 5', '31-147', 'Kraków', 'PRZYKLAD_PIEKARNIA', 3, 2,
         'Grzegorz Bąk', '12 421 33 44'),
        ('Warsztat Gęś', 'Warsztat samochodowy Gęś Jan Kowalski', '5831109216',
         'ul. Szeroka 8', '80-835', 'Gdańsk', 'PRZYKLAD_WARSZTAT', 2, 0,
         'Jan Kowalski', '58 301 55 66')
    ) AS t (nazwa, pelna, nip, adres, kod, miejscowosc, baza, ksieg, kadry, osoba, telefon) LOOP
        CONTINUE WHEN EXISTS (SELECT 1 FROM qkh__Kontrahent
                               WHERE qkh_Serwer = '' AND upper(qkh_BazaPodmiotu) = upper(d.baza));
        klient := (SELECT wynik FROM spIdentyfikator('qkh__Kontrahent', 1));
        osoba := (SELECT wynik FROM spIdentyfikator('qkh_OsobaKontakt', 1));
        INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_NIP, qkh_Adres, qkh_Kod,
                                     qkh_Miejscowosc, qkh_Panstwo, qkh_FormaKsieg, qkh_FormaKdrPl,
                                     qkh_BazaPodmiotu)
            VALUES (klient, d.nazwa, d.pelna, d.nip, d.adres, d.kod, d.miejscowosc, 'Polska', d.ksieg, d.kadry,
                    d.baza);
        INSERT INTO qkh_OsobaKontakt (qpk_Id, qpk_IdKontrahent, qpk_Nazwisko, qpk_TelefonPodst)
            VALUES (osoba, klient, d.osoba, d.telefon);
        UPDATE qkh__Kontrahent SET qkh_IdOsobaKontakt = osoba WHERE qkh_Id = klient;
        INSERT INTO qkh_Atrybut (qak_Id, qak_IdKontrahent, qak_IdAtrybut)
            VALUES ((SELECT wynik FROM spIdentyfikator('qkh_Atrybut', 1)), klient, proces);
    END LOOP;
END
$$)sql";

// The DO block is a single statement, so an error in it leaves none of its rows behind.
inline void AddSampleClients(ado::Connection& office) { office.executeNoRecords(kSampleClientsSql); }

} // namespace qx::entara::testing
