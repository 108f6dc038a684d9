-- The office as a company: its record, its addresses (type 8 is the company's own address) and
-- its parameters, among them those of archiving.
CREATE TABLE pd__Podmiot (
    pd_Id integer PRIMARY KEY,
    pd_Nazwa citext NOT NULL DEFAULT '' CHECK (char_length(pd_Nazwa) <= 255)
);

CREATE TABLE adr__Ewid (
    adr_Id integer PRIMARY KEY,
    adr_IdObiektu integer NOT NULL,
    adr_TypAdresu integer NOT NULL,
    adr_Nazwa citext CHECK (char_length(adr_Nazwa) <= 50),
    adr_NazwaPelna citext CHECK (char_length(adr_NazwaPelna) <= 255),
    adr_Adres citext CHECK (char_length(adr_Adres) <= 255),
    adr_Kod citext CHECK (char_length(adr_Kod) <= 10),
    adr_Miejscowosc citext CHECK (char_length(adr_Miejscowosc) <= 50),
    adr_Telefon citext CHECK (char_length(adr_Telefon) <= 50),
    adr_NIP citext CHECK (char_length(adr_NIP) <= 20)
);
CREATE INDEX adr__Ewid_obiekt ON adr__Ewid (adr_IdObiektu, adr_TypAdresu);

CREATE TABLE pd_Parametr (
    pdp_Id integer PRIMARY KEY,
    pdp_ArchPytaj boolean NOT NULL DEFAULT false,
    pdp_ArchNaZakoncz boolean NOT NULL DEFAULT false,
    pdp_ArchOkresowa boolean NOT NULL DEFAULT false,
    pdp_ArchInterwal integer NOT NULL DEFAULT 0,
    pdp_ArchNaWybrKomp boolean NOT NULL DEFAULT false,
    pdp_ArchKomputer citext CHECK (char_length(pdp_ArchKomputer) <= 50),
    pdp_ArchPokazUst boolean NOT NULL DEFAULT false,
    pdp_ArchDataOst timestamp,
    pdp_ArchUzytkOst citext CHECK (char_length(pdp_ArchUzytkOst) <= 50)
);
