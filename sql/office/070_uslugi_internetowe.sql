-- The state of the online services: one row of what the last contact learnt, one row of the contact
-- settings, and the news messages the services sent the office with their attachments. The
-- messages are kept once each, by the service's own identifier.
CREATE TABLE net_Info (
    nei_Id integer PRIMARY KEY DEFAULT 1 CHECK (nei_Id = 1),
    nei_IdOstatniejWiadomosci integer,
    nei_OstatniePolaczenie timestamp,
    nei_ZnanyNIP integer NOT NULL DEFAULT 0,
    nei_WersjaProgramuNr citext CHECK (char_length(nei_WersjaProgramuNr) <= 50),
    nei_WersjaProgramuNazwa citext CHECK (char_length(nei_WersjaProgramuNazwa) <= 100),
    nei_WersjaProgramuPlatnaNr citext CHECK (char_length(nei_WersjaProgramuPlatnaNr) <= 50),
    nei_WersjaProgramuPlatnaNazwa citext CHECK (char_length(nei_WersjaProgramuPlatnaNazwa) <= 100),
    nei_KursyData timestamp,
    nei_WersjaParametrow citext CHECK (char_length(nei_WersjaParametrow) <= 50)
);
INSERT INTO net_Info (nei_Id) VALUES (1);

CREATE TABLE net_Parametr (
    nep_Id integer PRIMARY KEY DEFAULT 1 CHECK (nep_Id = 1),
    nep_AutoAktualizacja boolean NOT NULL DEFAULT false,
    nep_Odstep integer NOT NULL DEFAULT 3600,
    nep_Zgoda boolean NOT NULL DEFAULT false,
    nep_Zainicjowane integer NOT NULL DEFAULT 0
);
INSERT INTO net_Parametr (nep_Id) VALUES (1);

CREATE TABLE net_Wiadomosc (
    nwi_Id integer PRIMARY KEY,
    nwi_NadawcaTyp integer NOT NULL DEFAULT 0,
    nwi_NadawcaNIP citext CHECK (char_length(nwi_NadawcaNIP) <= 20),
    nwi_NadawcaUzytkownik citext CHECK (char_length(nwi_NadawcaUzytkownik) <= 100),
    nwi_Odbiorca citext CHECK (char_length(nwi_Odbiorca) <= 100),
    nwi_Kategoria integer NOT NULL DEFAULT 0,
    nwi_Tytul citext CHECK (char_length(nwi_Tytul) <= 255),
    nwi_Tresc text,
    nwi_Data timestamp NOT NULL,
    nwi_Przeczytana boolean NOT NULL DEFAULT false
);

CREATE TABLE net_Zalacznik (
    nza_Id serial PRIMARY KEY,
    nza_IdWiadomosci integer NOT NULL REFERENCES net_Wiadomosc (nwi_Id) ON DELETE CASCADE,
    nza_Nazwa citext CHECK (char_length(nza_Nazwa) <= 255),
    nza_Adres text
);
CREATE INDEX net_Zalacznik_wiadomosc ON net_Zalacznik (nza_IdWiadomosci);
