-- Personnel and payroll dictionaries, the company's program users and partners, vehicles.
CREATE TABLE pd_Uzytkownik (
    uz_Id integer PRIMARY KEY,
    uz_Imie varchar(30) NOT NULL DEFAULT '',
    uz_Nazwisko varchar(50) NOT NULL DEFAULT '',
    uz_Status smallint NOT NULL DEFAULT 1
);
INSERT INTO pd_Uzytkownik VALUES
    (1, 'Anna', 'Wiśniewska', 1), (2, 'Łukasz', 'Zieliński', 1), (3, 'Grzegorz', 'Ćwik', 0), (4, '', 'Administrator', 1);

CREATE TABLE pd_Wspolnik (
    pw_Id integer PRIMARY KEY,
    pw_Imie varchar(30) NOT NULL,
    pw_Nazwisko varchar(50) NOT NULL,
    pw_Aktywny smallint NOT NULL DEFAULT 1
);
INSERT INTO pd_Wspolnik VALUES (1, 'Jan', 'Kowalski', 1), (2, 'Żaneta', 'Nowak', 1), (3, 'Stefan', 'Bąk', 0);

CREATE TABLE pr_Pracownik (
    pr_Id integer PRIMARY KEY,
    pr_Imie varchar(30) NOT NULL,
    pr_Nazwisko varchar(50) NOT NULL,
    pr_Aktywny smallint NOT NULL DEFAULT 1
);
INSERT INTO pr_Pracownik VALUES
    (1, 'Katarzyna', 'Lewandowska', 1), (2, 'Paweł', 'Dąbrowski', 1), (3, 'Ewa', 'Dąbrowska', 0),
    (4, 'Marek', 'Śliwa', 1);

CREATE TABLE poj_Pojazd (
    poj_Id integer PRIMARY KEY,
    poj_Marka varchar(40) NOT NULL,
    poj_NrRej varchar(15) NOT NULL,
    poj_Uzywany smallint NOT NULL DEFAULT 1
);
INSERT INTO poj_Pojazd VALUES (1, 'Škoda Octavia', 'WA 12345', 1), (2, 'Fiat Ducato', 'KR 5K321', 1),
    (3, 'Opel Astra', 'PO 77ŁT1', 0);
CREATE TABLE sl_PojTrasa (sptr_Id integer PRIMARY KEY, sptr_Trasa varchar(100) NOT NULL);
INSERT INTO sl_PojTrasa VALUES (1, 'Warszawa – Łódź – Warszawa'), (2, 'Kraków – Katowice');
CREATE TABLE sl_PojCel (spc_Id integer PRIMARY KEY, spc_Cel varchar(100) NOT NULL);
INSERT INTO sl_PojCel VALUES (1, 'Spotkanie z klientem'), (2, 'Dostawa towaru'), (3, 'Szkolenie');

CREATE TABLE sl_StawkaAkordowa (sa_Id integer PRIMARY KEY, sa_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_StawkaAkordowa VALUES (1, 'Montaż okien'), (2, 'Szycie – sztuka');
CREATE TABLE sl_ZestawAkordowy (za_Id integer PRIMARY KEY, za_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_ZestawAkordowy VALUES (1, 'Zestaw produkcyjny'), (2, 'Zestaw magazynowy');
CREATE TABLE sl_StawkaProwizyjna (sp_Id integer PRIMARY KEY, sp_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_StawkaProwizyjna VALUES (1, 'Prowizja od sprzedaży'), (2, 'Prowizja regionalna');
CREATE TABLE sl_LicznikNumeracji (ln_Id integer PRIMARY KEY, ln_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_LicznikNumeracji VALUES (1, 'Umowy o pracę'), (2, 'Rachunki do umów');
CREATE TABLE plb_UmowaCP_Parametry_Zestaw (upz_Id integer PRIMARY KEY, upz_Nazwa varchar(50) NOT NULL);
INSERT INTO plb_UmowaCP_Parametry_Zestaw VALUES (1, 'Zlecenie – student'), (2, 'Dzieło – prawa autorskie');
CREATE TABLE sl_PracaSzczegolnyCharakter (pch_Id integer PRIMARY KEY, pch_Tresc varchar(200) NOT NULL);
INSERT INTO sl_PracaSzczegolnyCharakter VALUES (1, 'Prace kierowców autobusów'), (2, 'Prace w warunkach gorącego mikroklimatu');
CREATE TABLE plb_SzablonLP (slp_Id integer PRIMARY KEY, slp_Nazwa varchar(50) NOT NULL);
INSERT INTO plb_SzablonLP VALUES (1, 'Lista płac – etaty'), (2, 'Lista płac – premie');
CREATE TABLE sl_Dzial (dzi_Id integer PRIMARY KEY, dzi_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_Dzial VALUES (1, 'Księgowość'), (2, 'Sprzedaż'), (3, 'Magazyn');
CREATE TABLE sl_Stanowisko (stn_Id integer PRIMARY KEY, stn_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_Stanowisko VALUES (1, 'Główna księgowa'), (2, 'Handlowiec'), (3, 'Magazynier');
CREATE TABLE sl_Kalendarz (slk_Id integer PRIMARY KEY, slk_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_Kalendarz VALUES (1, 'Kalendarz podstawowy'), (2, 'Zmiana nocna');

CREATE TABLE sl_StanCywilny (sc_Id integer PRIMARY KEY, sc_Stan varchar(30) NOT NULL);
INSERT INTO sl_StanCywilny VALUES (1, 'kawaler/panna'), (2, 'żonaty/zamężna'), (3, 'rozwiedziony/rozwiedziona');
CREATE TABLE sl_Wojewodztwo (woj_Id integer PRIMARY KEY, woj_Nazwa varchar(30) NOT NULL);
INSERT INTO sl_Wojewodztwo VALUES (1, 'mazowieckie'), (2, 'małopolskie'), (3, 'łódzkie'), (4, 'śląskie');
CREATE TABLE sl_Panstwo (pa_Id integer PRIMARY KEY, pa_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_Panstwo VALUES (1, 'Polska'), (2, 'Niemcy'), (3, 'Czechy');
CREATE TABLE sl_Uprawnienie (upr_Id integer PRIMARY KEY, upr_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_Uprawnienie VALUES (1, 'Prawo jazdy kat. B'), (2, 'Uprawnienia SEP do 1 kV');
CREATE TABLE sl_BadanieOkresowe (bo_Id integer PRIMARY KEY, bo_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_BadanieOkresowe VALUES (1, 'Badanie okresowe'), (2, 'Badanie kontrolne');
CREATE TABLE sl_KursBHP (kbhp_Id integer PRIMARY KEY, kbhp_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_KursBHP VALUES (1, 'Szkolenie wstępne'), (2, 'Szkolenie okresowe – pracownicy biurowi');
CREATE TABLE sl_GrupaPrac (grp_Id integer PRIMARY KEY, grp_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_GrupaPrac VALUES (1, 'Administracja'), (2, 'Produkcja');

-- Coded dictionaries: a code and its description.
CREATE TABLE sl_PrawoDoEmerytury (pde_Id integer PRIMARY KEY, pde_Kod varchar(5) NOT NULL, pde_Opis varchar(200) NOT NULL);
INSERT INTO sl_PrawoDoEmerytury VALUES (1, '0', 'brak ustalonego prawa do emerytury lub renty'), (2, '1', 'ustalone prawo do emerytury');
CREATE TABLE sl_StopienNiepelnosprawnosci (stn_Id integer PRIMARY KEY, stn_Kod varchar(5) NOT NULL, stn_Opis varchar(200) NOT NULL);
INSERT INTO sl_StopienNiepelnosprawnosci VALUES (1, '0', 'brak orzeczenia'), (2, '1', 'lekki stopień niepełnosprawności');
CREATE TABLE sl_StopienNiezdolnosciDoPracy (stnp_Id integer PRIMARY KEY, stnp_Kod varchar(5) NOT NULL, stnp_Opis varchar(200) NOT NULL);
INSERT INTO sl_StopienNiezdolnosciDoPracy VALUES (1, '0', 'brak orzeczenia'), (2, '2', 'częściowa niezdolność do pracy');
CREATE TABLE sl_Wyksztalcenie (wyk_Id integer PRIMARY KEY, wyk_Kod varchar(5) NOT NULL, wyk_Opis varchar(200) NOT NULL);
INSERT INTO sl_Wyksztalcenie VALUES (1, '10', 'podstawowe'), (2, '40', 'średnie'), (3, '60', 'wyższe');
CREATE TABLE sl_KodSwiadczenia (ksw_Id integer PRIMARY KEY, ksw_Kod varchar(5) NOT NULL, ksw_Opis varchar(200) NOT NULL);
INSERT INTO sl_KodSwiadczenia VALUES (1, '313', 'zasiłek chorobowy'), (2, '331', 'wynagrodzenie za czas niezdolności do pracy');
CREATE TABLE sl_KodPrzyczynyWyrejestrowania (kpw_Id integer PRIMARY KEY, kpw_Kod varchar(5) NOT NULL, kpw_Opis varchar(200) NOT NULL);
INSERT INTO sl_KodPrzyczynyWyrejestrowania VALUES (1, '100', 'ustanie tytułu do ubezpieczeń'), (2, '600', 'inna przyczyna');
CREATE TABLE sl_OddzialNFZ (onfz_Id integer PRIMARY KEY, onfz_Kod varchar(5) NOT NULL, onfz_Opis varchar(200) NOT NULL);
INSERT INTO sl_OddzialNFZ VALUES (1, '07R', 'Mazowiecki Oddział Wojewódzki'), (2, '06R', 'Małopolski Oddział Wojewódzki');
CREATE TABLE sl_Pokrewienstwo (pokr_Id integer PRIMARY KEY, pokr_Kod varchar(5) NOT NULL, pokr_Opis varchar(200) NOT NULL);
INSERT INTO sl_Pokrewienstwo VALUES (1, '11', 'dziecko własne'), (2, '31', 'małżonek');
CREATE TABLE sl_TypIdentyfikatora (tid_Id integer PRIMARY KEY, tid_Kod varchar(5) NOT NULL, tid_Nazwa varchar(100) NOT NULL);
INSERT INTO sl_TypIdentyfikatora VALUES (1, 'P', 'PESEL'), (2, '1', 'dowód osobisty'), (3, '2', 'paszport');
CREATE TABLE sl_TytulUbezpieczenia (tu_Id integer PRIMARY KEY, tu_Kod varchar(8) NOT NULL, tu_Opis varchar(200) NOT NULL);
INSERT INTO sl_TytulUbezpieczenia VALUES (1, '0110', 'pracownik'), (2, '0411', 'zleceniobiorca');
CREATE TABLE sl_Zawod (zw_Id integer PRIMARY KEY, zw_Kod varchar(8) NOT NULL, zw_Opis varchar(200) NOT NULL);
INSERT INTO sl_Zawod VALUES (1, '241103', 'Księgowy'), (2, '332201', 'Przedstawiciel handlowy');
CREATE TABLE sl_SolvPrzyczynaRozwUmowy (gpru_Id integer PRIMARY KEY, gpru_Kod varchar(5) NOT NULL, gpru_Nazwa varchar(200) NOT NULL);
INSERT INTO sl_SolvPrzyczynaRozwUmowy VALUES (1, 'A', 'porozumienie stron'), (2, 'B', 'wypowiedzenie przez pracodawcę');

-- Institutions (the tax offices among them) with their addresses; the address of kind 5 holds the name.
CREATE TABLE is_RodzajInstytucji (ir_Id integer PRIMARY KEY, ir_Nazwa varchar(50) NOT NULL);
INSERT INTO is_RodzajInstytucji VALUES (1, 'Urząd skarbowy'), (2, 'Zakład Ubezpieczeń Społecznych'), (3, 'Bank');
CREATE TABLE is__Instytucja (is_Id integer PRIMARY KEY, is_Rodzaj integer NOT NULL REFERENCES is_RodzajInstytucji (ir_Id));
INSERT INTO is__Instytucja VALUES (1, 1), (2, 1), (3, 2), (4, 3);
CREATE TABLE adr__Ewid (
    adr_Id integer PRIMARY KEY,
    adr_IdObiektu integer NOT NULL,
    adr_TypAdresu integer NOT NULL,
    adr_Nazwa varchar(200) NOT NULL DEFAULT '',
    adr_Miejscowosc citext
);
INSERT INTO adr__Ewid VALUES
    (1, 1, 5, 'Urząd Skarbowy Warszawa-Śródmieście', 'Warszawa'),
    (2, 2, 5, 'Pierwszy Urząd Skarbowy w Łodzi', 'Łódź'),
    (3, 3, 5, 'ZUS Oddział w Krakowie', 'Kraków'),
    (4, 4, 5, 'Bank Spółdzielczy w Żyrardowie', 'Żyrardów'),
    (5, 1, 1, 'Urząd Skarbowy Warszawa-Śródmieście', 'WARSZAWA'),
    (6, 2, 1, '', NULL);

-- Contracts, payroll and pay components.
CREATE TABLE pl_UmowaOPrace (up_Id integer PRIMARY KEY, up_PowodRozwiazania varchar(100) NOT NULL DEFAULT '');
INSERT INTO pl_UmowaOPrace VALUES (1, 'porozumienie stron'), (2, ''), (3, 'upływ czasu');
CREATE TABLE pl_UmowaCP (ucp_Id integer PRIMARY KEY, ucp_PowodRozwiazania varchar(100) NOT NULL DEFAULT '');
INSERT INTO pl_UmowaCP VALUES (1, 'wykonanie dzieła'), (2, 'porozumienie stron');
CREATE TABLE pl_ListaPlac (lp_Id integer PRIMARY KEY, lp_Data date NOT NULL);
INSERT INTO pl_ListaPlac VALUES (1, '2003-01-31'), (2, '2004-06-30'), (3, '2004-07-31'), (4, '2005-01-31');
-- The years of the pay cards.
CREATE VIEW vwSolvCRKartaWynagrodzenDaty AS
    SELECT DISTINCT CAST(EXTRACT(YEAR FROM lp_Data) AS integer) AS DATA FROM pl_ListaPlac;
CREATE TABLE plb_Skladnik (
    sp_Id integer PRIMARY KEY,
    sp_Nazwa varchar(50) NOT NULL,
    sp_Aktywny smallint NOT NULL DEFAULT 1,
    sp_Typ integer NOT NULL DEFAULT 0,
    sp_Rodzaj integer NOT NULL DEFAULT 0
);
INSERT INTO plb_Skladnik VALUES
    (1, 'Wynagrodzenie zasadnicze', 1, 0, 0), (2, 'Premia uznaniowa', 1, 0, 0), (3, 'Dodatek stażowy', 0, 0, 0),
    (4, 'Ekwiwalent za odzież', 1, 22, 0), (5, 'Potrącenie – pożyczka', 1, 22, 1);
CREATE TABLE sl_SzablonRachunku (sr_Id integer PRIMARY KEY, sr_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_SzablonRachunku VALUES (1, 'Rachunek do umowy zlecenia');
CREATE TABLE sl_SzablonUmowyCP (sucp_Id integer PRIMARY KEY, sucp_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_SzablonUmowyCP VALUES (1, 'Umowa zlecenia'), (2, 'Umowa o dzieło');
CREATE TABLE sl_SzablonUmowyOPrace (sup_Id integer PRIMARY KEY, sup_Nazwa varchar(50) NOT NULL, sup_Rodzaj integer NOT NULL);
INSERT INTO sl_SzablonUmowyOPrace VALUES (1, 'Umowa na czas nieokreślony', 1), (2, 'Umowa na okres próbny', 3);
CREATE TABLE sl_OpisAbsencji (oa_Id integer PRIMARY KEY, oa_Nazwa varchar(50) NOT NULL);
INSERT INTO sl_OpisAbsencji VALUES (1, 'Zwolnienie lekarskie'), (2, 'Urlop na żądanie');
