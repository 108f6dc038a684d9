-- The office's own company data (one row, key 1) and the register of telephones and faxes.
--
-- The register is shared by every kind of owner: qtel_TypObiektu names the kind (the owner's record
-- type: 905 the office's company data), qtel_IdObiektu the owner's key, so that numbers of owners
-- of different kinds with the same key never mix.
CREATE TABLE qpd__Podmiot (
    qpd_Id integer PRIMARY KEY,
    qpd_NazwaFirmy citext NOT NULL DEFAULT '' CHECK (char_length(qpd_NazwaFirmy) <= 255),
    qpd_Ulica citext NOT NULL DEFAULT '' CHECK (char_length(qpd_Ulica) <= 60),
    qpd_NrDomu citext NOT NULL DEFAULT '' CHECK (char_length(qpd_NrDomu) <= 10),
    qpd_NrLokalu citext NOT NULL DEFAULT '' CHECK (char_length(qpd_NrLokalu) <= 10),
    qpd_Kod citext NOT NULL DEFAULT '' CHECK (char_length(qpd_Kod) <= 8),
    qpd_Miejscowosc citext NOT NULL DEFAULT '' CHECK (char_length(qpd_Miejscowosc) <= 40),
    qpd_IdGminy integer REFERENCES qsl_Gmina (qgm_Id),
    qpd_Poczta citext NOT NULL DEFAULT '' CHECK (char_length(qpd_Poczta) <= 40),
    qpd_Skrytka citext NOT NULL DEFAULT '' CHECK (char_length(qpd_Skrytka) <= 10),
    qpd_IdWojewodztwo integer REFERENCES qsl_Wojewodztwo (qwoj_Id),
    qpd_IdPanstwo integer REFERENCES qsl_Panstwo (qpa_Id),
    qpd_LicNIP citext NOT NULL DEFAULT '' CHECK (char_length(qpd_LicNIP) <= 20),
    qpd_Regon citext NOT NULL DEFAULT '' CHECK (char_length(qpd_Regon) <= 20),
    qpd_WWW citext NOT NULL DEFAULT '' CHECK (char_length(qpd_WWW) <= 255),
    qpd_Email citext NOT NULL DEFAULT '' CHECK (char_length(qpd_Email) <= 100),
    qpd_Adres citext NOT NULL DEFAULT '' CHECK (char_length(qpd_Adres) <= 255)
);

-- The address as one line ("Długa 5/12"), kept by the database so that no writer can let it drift
-- from its parts.
CREATE FUNCTION qpd_AdresJednymWierszem() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    NEW.qpd_Adres := btrim(NEW.qpd_Ulica || ' ' || NEW.qpd_NrDomu ||
                           CASE WHEN NEW.qpd_NrLokalu <> '' THEN '/' || NEW.qpd_NrLokalu ELSE '' END);
    RETURN NEW;
END
$$;
CREATE TRIGGER qpd__Podmiot_adres BEFORE INSERT OR UPDATE ON qpd__Podmiot
    FOR EACH ROW EXECUTE FUNCTION qpd_AdresJednymWierszem();

INSERT INTO qpd__Podmiot (qpd_Id, qpd_IdPanstwo) VALUES (1, 1);

-- qtel_Rodzaj: 1 business, 2 home, 3 mobile. Among the numbers of one owner and kind (qtel_Faks)
-- one is the primary number; the company data object keeps that rule while numbers are edited.
CREATE TABLE qtel__Ewid (
    qtel_Id integer PRIMARY KEY,
    qtel_TypObiektu integer NOT NULL,
    qtel_IdObiektu integer NOT NULL,
    qtel_Faks boolean NOT NULL DEFAULT false,
    qtel_Rodzaj integer NOT NULL DEFAULT 1 CHECK (qtel_Rodzaj BETWEEN 1 AND 3),
    qtel_Nazwa citext NOT NULL DEFAULT '' CHECK (char_length(qtel_Nazwa) <= 50),
    qtel_Numer citext NOT NULL CHECK (char_length(qtel_Numer) <= 35),
    qtel_Podstawowy boolean NOT NULL DEFAULT false
);
CREATE INDEX qtel__Ewid_obiekt ON qtel__Ewid (qtel_TypObiektu, qtel_IdObiektu);
