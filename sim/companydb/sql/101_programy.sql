-- What the sibling programs keep of their work in the company: calculated tax declarations, ZUS
-- declarations, the printouts made, the program users' log-ins and rights, and the parameter sets.
CREATE TABLE dk_Deklaracja (
    dk_Id serial PRIMARY KEY,
    dk_Kod varchar(20) NOT NULL,
    dk_Okres date NOT NULL,
    dk_Naliczona timestamp(0) NOT NULL DEFAULT now(),
    UNIQUE (dk_Kod, dk_Okres)
);
-- The forms a declaration code may be made on: a period outside every form of its code is refused.
CREATE TABLE dk_Formularz (
    dkf_Kod varchar(20) NOT NULL,
    dkf_Wersja varchar(10) NOT NULL,
    dkf_Od date NOT NULL,
    dkf_Do date,
    PRIMARY KEY (dkf_Kod, dkf_Wersja)
);
INSERT INTO dk_Formularz VALUES
    ('VAT-7', '10', '2005-01-01', NULL), ('VAT-UE', '2', '2004-05-01', NULL), ('CIT-2', '21', '2004-01-01', NULL),
    ('PIT-5', '14', '2004-01-01', '2006-12-31'), ('PIT-36', '14', '2004-01-01', NULL),
    ('PIT-37', '14', '2004-01-01', NULL), ('PIT-11', '14', '2004-01-01', NULL), ('PIT-8A', '12', '2004-01-01', NULL),
    ('PIT-8B', '10', '2004-01-01', NULL), ('PIT-4', '12', '2004-01-01', NULL);

CREATE TABLE zus_Deklaracja (
    zd_Id serial PRIMARY KEY,
    zd_Okres date NOT NULL,
    zd_Zakonczona boolean NOT NULL DEFAULT false,
    zd_Eksport varchar(260)
);

CREATE TABLE wyd_Wydruk (
    wy_Id serial PRIMARY KEY,
    wy_Rodzaj varchar(60) NOT NULL,
    wy_Od date,
    wy_Do date,
    wy_Drukarka varchar(260) NOT NULL,
    wy_Kopie integer NOT NULL,
    wy_Czas timestamp(0) NOT NULL DEFAULT now()
);

-- The program users' log-ins: the identifier is unique, the password is the office's scrambled text.
ALTER TABLE pd_Uzytkownik ADD COLUMN uz_Identyfikator varchar(20);
ALTER TABLE pd_Uzytkownik ADD COLUMN uz_Haslo varchar(100) NOT NULL DEFAULT '';
UPDATE pd_Uzytkownik SET uz_Identyfikator = CASE uz_Id WHEN 1 THEN 'AW' WHEN 2 THEN 'LZ' WHEN 3 THEN 'GC' ELSE 'ADMIN' END;
ALTER TABLE pd_Uzytkownik ALTER COLUMN uz_Identyfikator SET NOT NULL;
ALTER TABLE pd_Uzytkownik ADD CONSTRAINT pd_Uzytkownik_identyfikator UNIQUE (uz_Identyfikator);
CREATE TABLE pd_UzytkownikUpr (
    uu_IdUzytkownik integer NOT NULL REFERENCES pd_Uzytkownik (uz_Id) ON DELETE CASCADE,
    uu_IdUpr integer NOT NULL,
    PRIMARY KEY (uu_IdUzytkownik, uu_IdUpr)
);

-- Value k of the parameter set of row w of the office's operations table.
CREATE TABLE par_Wartosc (
    pw_Wiersz integer NOT NULL,
    pw_Indeks integer NOT NULL,
    pw_Wartosc text,
    PRIMARY KEY (pw_Wiersz, pw_Indeks)
);
