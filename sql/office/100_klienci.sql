-- The office's clients: the client record with its contact persons, features and processes, the
-- states of its processes per period, the link status of its company database, its comments, and
-- the tasks of the office with the clients they cover and the occurrences marked done.
--
-- The dictionaries a client refers to are made here only when no earlier script made them, with
-- the columns the client services read.
CREATE TABLE IF NOT EXISTS qsl_GrupaKh (
    qgkh_Id integer PRIMARY KEY,
    qgkh_Nazwa citext NOT NULL CHECK (char_length(qgkh_Nazwa) <= 50)
);

CREATE TABLE IF NOT EXISTS qsl_CechaKh (
    qckh_Id integer PRIMARY KEY,
    qckh_Nazwa citext NOT NULL CHECK (char_length(qckh_Nazwa) <= 50)
);

-- qat_Okres: 0 monthly, 1 yearly, 2 quarterly.
CREATE TABLE IF NOT EXISTS qsl_Atrybut (
    qat_Id integer PRIMARY KEY,
    qat_Nazwa citext NOT NULL CHECK (char_length(qat_Nazwa) <= 50),
    qat_Okres integer NOT NULL DEFAULT 0 CHECK (qat_Okres IN (0, 1, 2))
);

CREATE TABLE IF NOT EXISTS qsl_AtrybutStan (
    qst_Id integer PRIMARY KEY,
    qst_IdAtrybut integer NOT NULL REFERENCES qsl_Atrybut (qat_Id) ON DELETE CASCADE,
    qst_Nazwa citext NOT NULL CHECK (char_length(qst_Nazwa) <= 50),
    qst_Pozycja integer NOT NULL DEFAULT 0
);

-- The client. Texts the record reads into plain strings are never NULL. qkh_SQLHaslo holds the
-- password scrambled. qkh_IdUzytkownik NULL means the client is nobody's, so every user sees it.
-- The basic contact person and the client refer to each other; both keys are deferred to the
-- commit, since the client is written before its contacts and deleted with them.
CREATE TABLE qkh__Kontrahent (
    qkh_Id integer PRIMARY KEY,
    qkh_Nazwa citext NOT NULL CHECK (char_length(qkh_Nazwa) <= 128),
    qkh_NazwaPelna citext NOT NULL DEFAULT '' CHECK (char_length(qkh_NazwaPelna) <= 255),
    qkh_NIP citext NOT NULL DEFAULT '' CHECK (char_length(qkh_NIP) <= 20),
    qkh_Adres citext NOT NULL DEFAULT '' CHECK (char_length(qkh_Adres) <= 255),
    qkh_Kod citext NOT NULL DEFAULT '' CHECK (char_length(qkh_Kod) <= 10),
    qkh_Miejscowosc citext NOT NULL DEFAULT '' CHECK (char_length(qkh_Miejscowosc) <= 50),
    qkh_Wojewodztwo citext NOT NULL DEFAULT '' CHECK (char_length(qkh_Wojewodztwo) <= 50),
    qkh_Panstwo citext NOT NULL DEFAULT '' CHECK (char_length(qkh_Panstwo) <= 50),
    qkh_UrzadSkarbowy citext NOT NULL DEFAULT '' CHECK (char_length(qkh_UrzadSkarbowy) <= 255),
    qkh_Telefon citext NOT NULL DEFAULT '' CHECK (char_length(qkh_Telefon) <= 50),
    qkh_EMail citext NOT NULL DEFAULT '' CHECK (char_length(qkh_EMail) <= 100),
    qkh_FormaKsieg integer CHECK (qkh_FormaKsieg BETWEEN 0 AND 3),
    qkh_FormaKdrPl integer CHECK (qkh_FormaKdrPl BETWEEN 0 AND 2),
    qkh_Serwer citext NOT NULL DEFAULT '' CHECK (char_length(qkh_Serwer) <= 128),
    qkh_BazaPodmiotu citext NOT NULL CHECK (char_length(qkh_BazaPodmiotu) <= 128),
    qkh_SQLAutWindows boolean NOT NULL DEFAULT false,
    qkh_SQLUzytkownik citext NOT NULL DEFAULT '' CHECK (char_length(qkh_SQLUzytkownik) <= 128),
    qkh_SQLHaslo text NOT NULL DEFAULT '',
    qkh_IdOsobaKontakt integer,
    qkh_Aktywny boolean NOT NULL DEFAULT true,
    qkh_IdGrupa integer REFERENCES qsl_GrupaKh (qgkh_Id) ON DELETE SET NULL,
    qkh_Uwagi text NOT NULL DEFAULT '',
    qkh_IdUzytkownik integer REFERENCES qpd_Uzytkownik (quz_Id) ON DELETE SET NULL,
    qkh_ObslugaOd timestamp,
    qkh_ObslugaDo timestamp,
    qkh_RozlStawkaStala numeric(19, 4) NOT NULL DEFAULT 0,
    qkh_RozlStawkaGodzina numeric(19, 4) NOT NULL DEFAULT 0,
    qkh_RozlStawkaKPiR numeric(19, 4) NOT NULL DEFAULT 0,
    qkh_RozlStawkaDekret numeric(19, 4) NOT NULL DEFAULT 0,
    qkh_RozlStawkaVATSp numeric(19, 4) NOT NULL DEFAULT 0,
    qkh_RozlStawkaVATZak numeric(19, 4) NOT NULL DEFAULT 0,
    qkh_RozlStawkaWyplata numeric(19, 4) NOT NULL DEFAULT 0,
    qkh_RozlStawkaRachunek numeric(19, 4) NOT NULL DEFAULT 0,
    qkh_RozlSposobKPiR boolean NOT NULL DEFAULT false,
    qkh_RozlSposobDekret boolean NOT NULL DEFAULT false,
    qkh_RozlSposobVATSp boolean NOT NULL DEFAULT false,
    qkh_RozlSposobVATZak boolean NOT NULL DEFAULT false,
    qkh_RozlSposobWyplata boolean NOT NULL DEFAULT false,
    qkh_RozlSposobRachunek boolean NOT NULL DEFAULT false
);
-- The bulk registration writes clients without the record's duplicate check: one client per
-- company database, whatever the letter case.
CREATE UNIQUE INDEX qkh__Kontrahent_baza ON qkh__Kontrahent (upper(qkh_Serwer), upper(qkh_BazaPodmiotu))
    WHERE qkh_BazaPodmiotu <> '';
CREATE INDEX qkh__Kontrahent_nazwa ON qkh__Kontrahent (qkh_NazwaPelna);
CREATE INDEX qkh__Kontrahent_uzytkownik ON qkh__Kontrahent (qkh_IdUzytkownik);

CREATE TABLE qkh_OsobaKontakt (
    qpk_Id integer PRIMARY KEY,
    qpk_IdKontrahent integer NOT NULL
        REFERENCES qkh__Kontrahent (qkh_Id) ON DELETE CASCADE DEFERRABLE INITIALLY IMMEDIATE,
    qpk_Nazwisko citext NOT NULL DEFAULT '' CHECK (char_length(qpk_Nazwisko) <= 51),
    qpk_EMail citext NOT NULL DEFAULT '' CHECK (char_length(qpk_EMail) <= 100),
    qpk_TelefonPodst citext NOT NULL DEFAULT '' CHECK (char_length(qpk_TelefonPodst) <= 35),
    qpk_TelefonDodat citext NOT NULL DEFAULT '' CHECK (char_length(qpk_TelefonDodat) <= 35)
);
CREATE INDEX qkh_OsobaKontakt_kontrahent ON qkh_OsobaKontakt (qpk_IdKontrahent);

ALTER TABLE qkh__Kontrahent ADD CONSTRAINT qkh__Kontrahent_osoba FOREIGN KEY (qkh_IdOsobaKontakt)
    REFERENCES qkh_OsobaKontakt (qpk_Id) ON DELETE SET NULL DEFERRABLE INITIALLY IMMEDIATE;

CREATE TABLE qkh_Cecha (
    qck_Id integer PRIMARY KEY,
    qck_IdKontrahent integer NOT NULL
        REFERENCES qkh__Kontrahent (qkh_Id) ON DELETE CASCADE DEFERRABLE INITIALLY IMMEDIATE,
    qck_IdCecha integer NOT NULL REFERENCES qsl_CechaKh (qckh_Id) ON DELETE CASCADE,
    UNIQUE (qck_IdKontrahent, qck_IdCecha) DEFERRABLE INITIALLY IMMEDIATE
);

CREATE TABLE qkh_Atrybut (
    qak_Id integer PRIMARY KEY,
    qak_IdKontrahent integer NOT NULL
        REFERENCES qkh__Kontrahent (qkh_Id) ON DELETE CASCADE DEFERRABLE INITIALLY IMMEDIATE,
    qak_IdAtrybut integer NOT NULL REFERENCES qsl_Atrybut (qat_Id) ON DELETE CASCADE,
    UNIQUE (qak_IdKontrahent, qak_IdAtrybut) DEFERRABLE INITIALLY IMMEDIATE
);

-- The state of a client's process in a period: a yearly process is kept under month 1, a quarterly
-- one under the first month of its quarter. No row means the state is not set.
CREATE TABLE qkh_AtrybutStan (
    qas_Rok integer NOT NULL,
    qas_Miesiac integer NOT NULL CHECK (qas_Miesiac BETWEEN 1 AND 12),
    qas_IdKontrahent integer NOT NULL REFERENCES qkh__Kontrahent (qkh_Id) ON DELETE CASCADE,
    qas_IdAtrybut integer NOT NULL REFERENCES qsl_Atrybut (qat_Id) ON DELETE CASCADE,
    qas_IdStan integer NOT NULL REFERENCES qsl_AtrybutStan (qst_Id) ON DELETE CASCADE,
    PRIMARY KEY (qas_Rok, qas_Miesiac, qas_IdKontrahent, qas_IdAtrybut)
);

-- qsb_Status: 0 OK, 1 no database or a damaged one, 2 time points differ, 4 no connection defined.
CREATE TABLE qkh_StatusBD (
    qsb_IdKontrahent integer PRIMARY KEY REFERENCES qkh__Kontrahent (qkh_Id) ON DELETE CASCADE,
    qsb_Status integer NOT NULL DEFAULT 0 CHECK (qsb_Status IN (0, 1, 2, 4)),
    qsb_Czas timestamp
);

CREATE TABLE qkh_Komentarz (
    qkk_Id integer PRIMARY KEY,
    qkk_IdKontrahent integer NOT NULL REFERENCES qkh__Kontrahent (qkh_Id) ON DELETE CASCADE,
    qkk_Data timestamp(0) NOT NULL DEFAULT now(),
    qkk_IdUzytkownik integer REFERENCES qpd_Uzytkownik (quz_Id) ON DELETE SET NULL,
    qkk_Tresc text NOT NULL CHECK (qkk_Tresc <> '' AND char_length(qkk_Tresc) <= 4000)
);
CREATE INDEX qkh_Komentarz_kontrahent ON qkh_Komentarz (qkk_IdKontrahent, qkk_Data);

-- A task: qzd_Typ 0 monthly (an occurrence per month of its validity), 1 one-off. Doing it may
-- set the state qzd_IdAtrStan of the process qzd_IdAtrybut for the period qzd_AtrZaOkres
-- (0 this one, 1 the previous, 2 the next).
CREATE TABLE qzd__Zadanie (
    qzd_Id integer PRIMARY KEY,
    qzd_Tytul citext NOT NULL CHECK (qzd_Tytul <> '' AND char_length(qzd_Tytul) <= 255),
    qzd_Tresc text NOT NULL DEFAULT '',
    qzd_DataUtworzenia timestamp(0) NOT NULL DEFAULT now(),
    qzd_TerminWykonania timestamp,
    qzd_Typ integer NOT NULL DEFAULT 0 CHECK (qzd_Typ IN (0, 1)),
    qzd_IdTworcy integer REFERENCES qpd_Uzytkownik (quz_Id) ON DELETE SET NULL,
    qzd_IdWykonawcy integer REFERENCES qpd_Uzytkownik (quz_Id) ON DELETE SET NULL,
    qzd_OkresOd timestamp,
    qzd_OkresDo timestamp,
    qzd_IdAtrybut integer REFERENCES qsl_Atrybut (qat_Id) ON DELETE SET NULL,
    qzd_IdAtrStan integer REFERENCES qsl_AtrybutStan (qst_Id) ON DELETE SET NULL,
    qzd_AtrZaOkres integer CHECK (qzd_AtrZaOkres IN (0, 1, 2))
);

CREATE TABLE qzd_ZadanieKh (
    qzk_Id integer PRIMARY KEY,
    qzk_IdZadanie integer NOT NULL
        REFERENCES qzd__Zadanie (qzd_Id) ON DELETE CASCADE DEFERRABLE INITIALLY IMMEDIATE,
    qzk_IdKontrahent integer NOT NULL REFERENCES qkh__Kontrahent (qkh_Id) ON DELETE CASCADE,
    UNIQUE (qzk_IdZadanie, qzk_IdKontrahent) DEFERRABLE INITIALLY IMMEDIATE
);
CREATE INDEX qzd_ZadanieKh_kontrahent ON qzd_ZadanieKh (qzk_IdKontrahent);

CREATE TABLE qzd_ZadanieStan (
    qzs_IdZadanie integer NOT NULL REFERENCES qzd__Zadanie (qzd_Id) ON DELETE CASCADE,
    qzs_IdKontrahent integer NOT NULL REFERENCES qkh__Kontrahent (qkh_Id) ON DELETE CASCADE,
    qzs_Rok integer NOT NULL,
    qzs_Miesiac integer NOT NULL CHECK (qzs_Miesiac BETWEEN 1 AND 12),
    qzs_Zrealizowane boolean NOT NULL DEFAULT true,
    PRIMARY KEY (qzs_IdZadanie, qzs_IdKontrahent, qzs_Rok, qzs_Miesiac)
);

-- The clients' databases. The company's own data (name, last archive, version, office flag) lives in
-- the company database; the view leaves typed places for it that the databases view fills in.
CREATE VIEW vwBazy AS
SELECT k.qkh_Id, k.qkh_Aktywny, s.qsb_Status, k.qkh_NazwaPelna, k.qkh_Serwer, k.qkh_BazaPodmiotu,
       k.qkh_FormaKsieg, k.qkh_FormaKdrPl, g.qgkh_Nazwa, k.qkh_IdGrupa, k.qkh_SQLUzytkownik,
       k.qkh_SQLAutWindows, k.qkh_SQLHaslo, k.qkh_IdUzytkownik,
       CAST(NULL AS varchar(255)) AS NAZWA_PODMIOTU, CAST(NULL AS timestamp) AS DATA_ARCH,
       CAST(NULL AS varchar(50)) AS WERSJA_BD, CAST(NULL AS smallint) AS QUILLON
  FROM qkh__Kontrahent k
  LEFT JOIN qkh_StatusBD s ON s.qsb_IdKontrahent = k.qkh_Id
  LEFT JOIN qsl_GrupaKh g ON g.qgkh_Id = k.qkh_IdGrupa;

CREATE VIEW vwBazyPodmiotow AS
SELECT qkh_Id AS Ident, qkh_Serwer AS Server, qkh_SQLUzytkownik AS SQLUser, qkh_SQLHaslo AS SQLPass,
       qkh_SQLAutWindows AS LoginSecure, qkh_BazaPodmiotu AS DbName, qkh_NazwaPelna AS PdmFullName
  FROM qkh__Kontrahent
 WHERE qkh_BazaPodmiotu <> '';
