-- The company's accounting periods, payment forms, contractors' employees and bank accounts, VAT
-- registers, declaration templates, fiscal devices, printout headers, reports and numbering.
CREATE TABLE pd_Okres (okr_Id integer PRIMARY KEY, okr_DataOd date NOT NULL, okr_DataDo date NOT NULL);
INSERT INTO pd_Okres VALUES (1, '2024-01-01', '2024-12-31'), (2, '2024-10-01', '2025-09-30');

-- Kind 0: payment with a term (the term shows beside the name); other kinds are listed by name.
CREATE TABLE sl_FormaPlatnosci (
    fp_Id integer PRIMARY KEY,
    fp_Nazwa varchar(50) NOT NULL,
    fp_Termin integer NOT NULL DEFAULT 0,
    fp_Typ integer NOT NULL DEFAULT 0
);
INSERT INTO sl_FormaPlatnosci VALUES
    (1, 'gotówka', 0, 0), (2, 'przelew', 14, 0), (3, 'przelew', 30, 0), (4, 'przedpłata', 7, 0),
    (5, 'karta płatnicza', 0, 1), (6, 'kompensata', 0, 1);

CREATE TABLE kh_Pracownik (
    pk_ID integer PRIMARY KEY,
    pk_IdKh integer NOT NULL,
    pk_Imie varchar(30) NOT NULL,
    pk_Nazwisko varchar(50) NOT NULL
);
INSERT INTO kh_Pracownik VALUES (1, 10, 'Zofia', 'Żak'), (2, 10, 'Adam', 'Bielecki'), (3, 11, 'Ola', 'Kruk');

-- Bank accounts of the company (object kind 0) and of employees (kind 2); status 'U' deleted, 'N' current.
CREATE TABLE rb__RachBankowy (
    rb_Id integer PRIMARY KEY,
    rb_Numer varchar(40) NOT NULL,
    rb_Nazwa varchar(50) NOT NULL,
    rb_TypObiektu integer NOT NULL,
    rb_IdObiektu integer NOT NULL DEFAULT 0,
    rb_Status char(1) NOT NULL DEFAULT 'N'
);
INSERT INTO rb__RachBankowy VALUES
    (1, '61 1090 1014 0000 0712 1981 2874', 'Rachunek główny', 0, 0, 'N'),
    (2, '27 1140 2004 0000 3002 0135 5387', 'Rachunek walutowy', 0, 0, 'N'),
    (3, '83 1020 1026 0000 1502 0123 4567', 'Konto osobiste', 2, 1, 'N'),
    (4, '10 1050 0099 7603 1234 5678 9123', 'Stare konto', 2, 1, 'U');

CREATE TABLE sl_TypEwidVAT (
    te_Id integer PRIMARY KEY,
    te_Nazwa varchar(50) NOT NULL,
    te_Rodzaj integer NOT NULL,
    te_Pozycja integer NOT NULL
);
INSERT INTO sl_TypEwidVAT VALUES (1, 'Rejestr sprzedaży', 1, 1), (2, 'Rejestr sprzedaży UE', 1, 2), (3, 'Rejestr zakupów', 2, 1);

-- Versions of the declaration templates: which programs use them (a bit per program) and whether
-- they are the standard ones.
CREATE TABLE dekl_Wersja (
    dw_Id integer PRIMARY KEY,
    dw_DeklNazwa varchar(30) NOT NULL,
    dw_Wersja integer NOT NULL,
    dw_WersjaOryg integer NOT NULL,
    dw_WaznaOd date,
    dw_WaznaDo date,
    dw_Programy integer NOT NULL DEFAULT 0,
    dw_Standard smallint
);
INSERT INTO dekl_Wersja VALUES
    (1, 'VAT-7', 1, 12, '2013-01-01', '2016-12-31', 3, 1),
    (2, 'VAT-7', 2, 17, '2017-01-01', NULL, 3, 1),
    (3, 'PIT-4R', 1, 6, '2015-01-01', NULL, 4, 1),
    (4, 'PIT-11', 1, 23, '2019-01-01', NULL, 4, 0),
    (5, 'CIT-8', 1, 25, '2018-01-01', NULL, 1, NULL);

-- Fiscal devices: the drivers (type 1 cash register, 2 printer) of a workstation, the devices and
-- their configurations; a network configuration serves every workstation.
CREATE TABLE uf_Sterownik (ust_Id integer PRIMARY KEY, ust_Typ integer NOT NULL, ust_Stanowisko citext NOT NULL);
CREATE TABLE uf_Urzadzenie (uur_Id integer PRIMARY KEY, uur_IdSterownik integer NOT NULL REFERENCES uf_Sterownik (ust_Id));
CREATE TABLE uf_Konfiguracja (
    uko_Id integer PRIMARY KEY,
    uko_IdUrzadzenie integer NOT NULL REFERENCES uf_Urzadzenie (uur_Id),
    uko_Nazwa varchar(50) NOT NULL,
    uko_Komputer varchar(50) NOT NULL DEFAULT '',
    uko_Usunieta smallint NOT NULL DEFAULT 0,
    uko_Siec smallint NOT NULL DEFAULT 0
);
INSERT INTO uf_Sterownik VALUES (1, 2, 'KASA-01'), (2, 1, 'KASA-01'), (3, 2, 'BIURO-02');
INSERT INTO uf_Urzadzenie VALUES (1, 1), (2, 2), (3, 3);
INSERT INTO uf_Konfiguracja VALUES
    (1, 1, 'Drukarka fiskalna Posnet', 'KASA-01', 0, 0),
    (2, 2, 'Kasa Elzab', 'KASA-01', 0, 0),
    (3, 2, 'Kasa zapasowa', 'KASA-01', 1, 0),
    (4, 3, 'Drukarka sieciowa', 'BIURO-02', 0, 1);

CREATE TABLE wy_Naglowek (wngl_Id integer PRIMARY KEY, wngl_Nazwa varchar(50) NOT NULL, wngl_TypNaglowka integer NOT NULL);
INSERT INTO wy_Naglowek VALUES (1, 'Nagłówek firmowy', 1), (2, 'Nagłówek z logo', 1), (3, 'Stopka z kontem', 2);
CREATE TABLE sf_Sprawozdanie (sf_Id integer PRIMARY KEY, sf_Nazwa varchar(100) NOT NULL, sf_Typ integer NOT NULL);
INSERT INTO sf_Sprawozdanie VALUES (1, 'Rachunek zysków i strat – porównawczy', 2), (2, 'Przepływy pieniężne – pośrednia', 3);
CREATE TABLE sl_FormatNumeracji (fn_Id integer PRIMARY KEY, fn_Nazwa varchar(50) NOT NULL, fn_TypNumeru integer NOT NULL);
INSERT INTO sl_FormatNumeracji VALUES (1, 'UoP/numer/rok', 1), (2, 'UCP/numer/miesiąc/rok', 2);
CREATE TABLE sl_SolvTrescDok (
    td_Id integer PRIMARY KEY,
    td_Opis varchar(100) NOT NULL,
    td_Domyslna smallint,
    td_TypDokumentu integer NOT NULL
);
INSERT INTO sl_SolvTrescDok VALUES
    (1, 'Świadectwo pracy – wzór ogólny', 0, 1), (2, 'Świadectwo pracy – skrócone', 1, 1),
    (3, 'Zaświadczenie o zatrudnieniu', 1, 1), (4, 'Umowa zlecenia – treść', NULL, 4);
