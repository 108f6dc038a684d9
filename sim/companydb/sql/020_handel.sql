-- Stock, trade, cash, fixed-asset and bookkeeping dictionaries; the goods and contractor parameters.
CREATE TABLE sl_Waluta (wl_Id integer PRIMARY KEY, wl_Symbol varchar(3) NOT NULL, wl_Nazwa varchar(40) NOT NULL);
INSERT INTO sl_Waluta VALUES (1, 'PLN', 'złoty polski'), (2, 'EUR', 'euro'), (3, 'USD', 'dolar amerykański');
CREATE TABLE sl_WalutaBank (wbn_Id integer PRIMARY KEY, wbn_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_WalutaBank VALUES (1, 'NBP – kurs średni'), (2, 'PKO BP – kurs sprzedaży');
CREATE TABLE sl_Kategoria (kat_ID integer PRIMARY KEY, kat_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_Kategoria VALUES (1, 'Zakup materiałów'), (2, 'Usługi obce'), (3, 'Sprzedaż towarów');
CREATE TABLE sl_KategoriaDokumentu (kd_Id integer PRIMARY KEY, kd_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_KategoriaDokumentu VALUES (1, 'Faktury krajowe'), (2, 'Faktury unijne');
CREATE TABLE sl_KategoriaZestawien (kz_Id integer PRIMARY KEY, kz_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_KategoriaZestawien VALUES (1, 'Zestawienia kadrowe'), (2, 'Analizy sprzedaży');
CREATE TABLE sl_Opis (sop_Id integer PRIMARY KEY, sop_Opis varchar(100) NOT NULL);
INSERT INTO sl_Opis VALUES (1, 'Zakup paliwa'), (2, 'Opłata za czynsz');
CREATE TABLE sl_CechaKh (ckh_Id integer PRIMARY KEY, ckh_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_CechaKh VALUES (1, 'Stały klient'), (2, 'Dłużnik');
CREATE TABLE sl_CechaTw (ctw_Id integer PRIMARY KEY, ctw_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_CechaTw VALUES (1, 'Promocja'), (2, 'Wycofany z oferty');
CREATE TABLE prz__StawkaRyczaltu (str_Id integer PRIMARY KEY, str_Nazwa varchar(50) NOT NULL, str_Wartosc numeric(5,2) NOT NULL);
INSERT INTO prz__StawkaRyczaltu VALUES (1, '3%', 3), (2, '8,5%', 8.5), (3, '17%', 17);

CREATE TABLE sl_Magazyn (
    mag_Id integer PRIMARY KEY,
    mag_Symbol varchar(10) NOT NULL,
    mag_Nazwa varchar(50) NOT NULL,
    mag_Status smallint NOT NULL DEFAULT 1
);
INSERT INTO sl_Magazyn VALUES (1, 'MG', 'Magazyn główny', 1), (2, 'HURT', 'Hurtownia Łódź', 1), (3, 'STARY', 'Magazyn zamknięty', 0);
CREATE TABLE dks_Kasa (ks_Id integer PRIMARY KEY, ks_Symbol varchar(10) NOT NULL, ks_Nazwa varchar(50) NOT NULL);
INSERT INTO dks_Kasa VALUES (1, 'KP', 'Kasa główna'), (2, 'KW', 'Kasa walutowa');
CREATE TABLE dks_HomeBanking (hb_Id integer PRIMARY KEY, hb_Nazwa varchar(50) NOT NULL);
INSERT INTO dks_HomeBanking VALUES (1, 'Elixir'), (2, 'Videotel');
CREATE TABLE sl_TypWplaty (wpt_Id integer PRIMARY KEY, wpt_Symbol varchar(10) NOT NULL, wpt_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_TypWplaty VALUES (1, 'G', 'gotówka'), (2, 'P', 'przelew');
CREATE TABLE nz_TypZdarzeniaWindykacyjnego (wt_Id integer PRIMARY KEY, wt_Nazwa varchar(50) NOT NULL, wt_Ponaglenie integer NOT NULL DEFAULT 0);
INSERT INTO nz_TypZdarzeniaWindykacyjnego VALUES (1, 'Telefon do dłużnika', 0), (2, 'Wezwanie do zapłaty', 1), (3, 'Ostateczne wezwanie', 2);
CREATE TABLE sl_RodzajOdliczenia (rod_Id integer PRIMARY KEY, rod_Numer integer NOT NULL, rod_Nazwa varchar(100) NOT NULL);
INSERT INTO sl_RodzajOdliczenia VALUES (1, 1, 'Ulga rehabilitacyjna'), (2, 2, 'Darowizny');
CREATE TABLE sl_RodzajObnizki (rob_Id integer PRIMARY KEY, rob_Numer integer NOT NULL, rob_Nazwa varchar(100) NOT NULL);
INSERT INTO sl_RodzajObnizki VALUES (1, 1, 'Ulga na dzieci'), (2, 2, 'Ulga na internet');
CREATE TABLE sl_GrupaTw (grt_Id integer PRIMARY KEY, grt_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_GrupaTw VALUES (1, 'Artykuły biurowe'), (2, 'Środki czystości');
CREATE TABLE sl_GrupaKh (grk_Id integer PRIMARY KEY, grk_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_GrupaKh VALUES (1, 'Dostawcy'), (2, 'Odbiorcy hurtowi');
CREATE TABLE sl_RejestrKsiegowy (rks_Id integer PRIMARY KEY, rks_Symbol varchar(10) NOT NULL, rks_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_RejestrKsiegowy VALUES (1, 'BO', 'Bilans otwarcia'), (2, 'ZAK', 'Zakupy');
CREATE TABLE pk_Kartoteka (kw_Id integer PRIMARY KEY, kw_Nazwa varchar(50) NOT NULL);
INSERT INTO pk_Kartoteka VALUES (1, 'Kontrahenci'), (2, 'Pracownicy');
CREATE TABLE sl_StawkaVAT (vat_Id integer PRIMARY KEY, vat_Nazwa varchar(10) NOT NULL, vat_Pozycja integer NOT NULL);
INSERT INTO sl_StawkaVAT VALUES (1, '23%', 1), (2, '8%', 2), (3, '5%', 3), (4, 'zw', 5), (5, '0%', 4);
CREATE TABLE sl_KodRodzajuTransakcji (krt_Kod integer PRIMARY KEY, krt_Nazwa varchar(100) NOT NULL);
INSERT INTO sl_KodRodzajuTransakcji VALUES (11, 'Zakup/sprzedaż'), (21, 'Zwrot towarów');
CREATE TABLE sl_KrajPochodzenia (krp_Id integer PRIMARY KEY, krp_Kod varchar(2) NOT NULL, krp_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_KrajPochodzenia VALUES (1, 'PL', 'Polska'), (2, 'DE', 'Niemcy');
CREATE TABLE sl_UrzadCelny (suc_Id integer PRIMARY KEY, suc_Kod varchar(10) NOT NULL, suc_Opis varchar(100) NOT NULL);
INSERT INTO sl_UrzadCelny VALUES (1, '441000', 'Urząd Celny w Łodzi'), (2, '351000', 'Urząd Celny w Krakowie');
CREATE TABLE sl_Tresc (sltr_Id integer PRIMARY KEY, sltr_Tresc varchar(100) NOT NULL);
INSERT INTO sl_Tresc VALUES (1, 'Zapłata za fakturę'), (2, 'Wpłata własna');
CREATE TABLE ctx_Grupa (ctg_Id integer PRIMARY KEY, ctg_Nazwa varchar(50) NOT NULL);
INSERT INTO ctx_Grupa VALUES (1, 'Dokumenty sprzedaży'), (2, 'Dokumenty zakupu');

-- Entries of decrees, the accounting stamps and the import schemes: their descriptions.
CREATE TABLE dkr_Pozycja (dko_Id integer PRIMARY KEY, dko_Opis varchar(100) NOT NULL DEFAULT '');
INSERT INTO dkr_Pozycja VALUES (1, 'Zakup materiałów'), (2, ''), (3, 'Zakup materiałów'), (4, 'Wynagrodzenia');
CREATE TABLE dkr_PieczecKsiegowaPozycja (dkpp_Id integer PRIMARY KEY, dkpp_Opis varchar(100) NOT NULL DEFAULT '');
INSERT INTO dkr_PieczecKsiegowaPozycja VALUES (1, 'Amortyzacja'), (2, 'Wynagrodzenia');
CREATE TABLE im_SchematImportuPozDekretu (sid_Id integer PRIMARY KEY, sid_OpisUzytkownika varchar(100) NOT NULL DEFAULT '');
INSERT INTO im_SchematImportuPozDekretu VALUES (1, 'Import z banku'), (2, '');

-- Fixed assets, their depreciation plans, cost centres and operations.
CREATE TABLE st_SrodekTrwaly (st_Id integer PRIMARY KEY, st_Nazwa varchar(100) NOT NULL, st_NrInw varchar(20));
INSERT INTO st_SrodekTrwaly VALUES (1, 'Samochód osobowy', 'ST/1'), (2, 'Komputer biurowy', 'ST/2'), (3, 'Budynek magazynu', NULL);
CREATE TABLE st_PlanAMRok (
    stp_Id integer PRIMARY KEY,
    stp_IdSrodka integer NOT NULL REFERENCES st_SrodekTrwaly (st_Id),
    stp_Rok integer NOT NULL,
    stp_Ok boolean NOT NULL DEFAULT false
);
INSERT INTO st_PlanAMRok VALUES (11, 1, 2024, true), (12, 2, 2024, false), (13, 3, 2024, true), (21, 1, 2025, false);
CREATE TABLE st_MPK (stm_Id integer PRIMARY KEY, stm_Nazwa varchar(50) NOT NULL);
INSERT INTO st_MPK VALUES (1, 'Administracja'), (2, 'Dział handlowy');
CREATE TABLE st_Operacja (sto_Id integer PRIMARY KEY, sto_Uzytkownik varchar(50) NOT NULL DEFAULT '');
INSERT INTO st_Operacja VALUES (1, 'Jan Kowalski'), (2, ''), (3, 'Jan Kowalski'), (4, 'Żaneta Nowak');

-- The goods parameters: names and currencies of the ten card prices.
CREATE TABLE tw_Parametr (
    twp_NazwaCeny1 varchar(20), twp_NazwaCeny2 varchar(20), twp_NazwaCeny3 varchar(20), twp_NazwaCeny4 varchar(20),
    twp_NazwaCeny5 varchar(20), twp_NazwaCeny6 varchar(20), twp_NazwaCeny7 varchar(20), twp_NazwaCeny8 varchar(20),
    twp_NazwaCeny9 varchar(20), twp_NazwaCeny10 varchar(20),
    twp_WalutaCeny1 varchar(3), twp_WalutaCeny2 varchar(3), twp_WalutaCeny3 varchar(3), twp_WalutaCeny4 varchar(3),
    twp_WalutaCeny5 varchar(3), twp_WalutaCeny6 varchar(3), twp_WalutaCeny7 varchar(3), twp_WalutaCeny8 varchar(3),
    twp_WalutaCeny9 varchar(3), twp_WalutaCeny10 varchar(3)
);
INSERT INTO tw_Parametr (twp_NazwaCeny1, twp_NazwaCeny2, twp_NazwaCeny5, twp_WalutaCeny1, twp_WalutaCeny2, twp_WalutaCeny5)
    VALUES ('detaliczna', 'hurtowa', 'eksportowa', 'PLN', 'PLN', 'EUR');
-- The contractor parameters: names of the eight own fields.
CREATE TABLE kh_Parametr (
    khp_Nazwa1 varchar(30), khp_Nazwa2 varchar(30), khp_Nazwa3 varchar(30), khp_Nazwa4 varchar(30),
    khp_Nazwa5 varchar(30), khp_Nazwa6 varchar(30), khp_Nazwa7 varchar(30), khp_Nazwa8 varchar(30)
);
INSERT INTO kh_Parametr (khp_Nazwa1, khp_Nazwa2, khp_Nazwa3) VALUES ('Opiekun', 'Branża', '');
