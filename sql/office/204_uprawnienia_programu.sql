-- The rest of the rights the program checks: those of the lists, the main window, the clients and
-- their databases, the summaries, the log and the bulk operations. A right missing here could not be
-- taken from anybody, since only a right of this dictionary can be missing from a user's grants.
-- The users who exist when the rights arrive held all of them until now, so each of them is granted
-- them: nobody loses anything on the upgrade, and the head of the office now has a box to untick.
WITH nowe AS (
    INSERT INTO qpd_Uprawnienie (qupr_Id, qupr_Modul, qupr_Nazwa) VALUES
        (2, 'Listy', 'Zmiana kolumn i parametrów listy'),
        (7, 'Listy', 'Kopiowanie listy'),
        (8, 'Listy', 'Drukowanie listy'),
        (5, 'Program', 'Archiwizacja bazy biura'),
        (6, 'Program', 'Komunikaty o aktualizacjach'),
        (21, 'Program', 'Odczytywanie wiadomości'),
        (101, 'Klienci', 'Dostęp do wszystkich klientów'),
        (1001, 'Klienci', 'Klienci - dodawanie'),
        (1002, 'Klienci', 'Klienci - zmiana'),
        (1003, 'Klienci', 'Klienci - usuwanie'),
        (1004, 'Klienci', 'Klienci - podgląd'),
        (1006, 'Klienci', 'Klienci - dodawanie zbiorcze'),
        (1007, 'Klienci', 'Dane klienta w QX'),
        (1008, 'Klienci', 'Synchronizacja punktów czasowych'),
        (1041, 'Klienci', 'Komentarze - dodawanie'),
        (1042, 'Klienci', 'Komentarze - zmiana'),
        (1043, 'Klienci', 'Komentarze - usuwanie'),
        (1061, 'Klienci', 'Zmiana stanu procesu klienta'),
        (1021, 'Bazy danych', 'Archiwizacja zbiorcza'),
        (1022, 'Bazy danych', 'Dearchiwizacja zbiorcza'),
        (1023, 'Bazy danych', 'Archiwizacja podmiotu'),
        (1024, 'Bazy danych', 'Dearchiwizacja podmiotu'),
        (1025, 'Bazy danych', 'Harmonogram archiwizacji zbiorczej'),
        (1026, 'Bazy danych', 'Konwersja baz danych klientów'),
        (1080, 'Zestawienia', 'Dostęp do modułu Zestawienia'),
        (1090, 'Raporty', 'Dostęp do modułu Raporty'),
        (1401, 'Operacje zbiorcze', 'Naliczanie deklaracji skarbowych'),
        (1402, 'Operacje zbiorcze', 'Naliczanie deklaracji ZUS'),
        (1403, 'Operacje zbiorcze', 'Drukowanie KPiR i ewidencji VAT'),
        (1404, 'Operacje zbiorcze', 'Ustawianie parametrów i słowników')
        ON CONFLICT (qupr_Id) DO NOTHING
        RETURNING qupr_Id
),
nadania AS (
    SELECT u.quz_Id, n.qupr_Id, row_number() OVER (ORDER BY u.quz_Id, n.qupr_Id) AS nr
      FROM qpd_Uzytkownik u CROSS JOIN nowe n
     WHERE u.quz_Id <> 1
),
klucze AS (
    SELECT spIdentyfikator('qpd_UzytkUpraw', (SELECT count(*)::integer FROM nadania)) AS pierwszy
)
INSERT INTO qpd_UzytkUpraw (quup_Id, quup_IdUzytkownik, quup_IdUprawnienie)
SELECT k.pierwszy + n.nr - 1, n.quz_Id, n.qupr_Id
  FROM nadania n CROSS JOIN klucze k;
