-- Program users and their rights. pd_Uzytkownik holds the users as the sibling programs know them;
-- qpd_Uzytkownik the users of this program, with qpd_UzytkUpraw granting them the rights of
-- qpd_Uprawnienie. The user with key 1 is the head user, the owner of the office.
CREATE TABLE pd_Uzytkownik (
    uz_Id integer PRIMARY KEY,
    uz_Imie citext NOT NULL DEFAULT '' CHECK (char_length(uz_Imie) <= 50),
    uz_Nazwisko citext NOT NULL DEFAULT '' CHECK (char_length(uz_Nazwisko) <= 50),
    uz_Status integer NOT NULL DEFAULT 1
);

CREATE TABLE qpd_Uzytkownik (
    quz_Id integer PRIMARY KEY,
    quz_Imie citext NOT NULL DEFAULT '' CHECK (char_length(quz_Imie) <= 50),
    quz_Nazwisko citext NOT NULL CHECK (char_length(quz_Nazwisko) <= 50),
    quz_Identyfikator citext NOT NULL UNIQUE CHECK (char_length(quz_Identyfikator) <= 20),
    quz_Status boolean NOT NULL DEFAULT true,
    quz_Haslo text NOT NULL DEFAULT ''
);

CREATE TABLE qpd_Uprawnienie (
    qupr_Id integer PRIMARY KEY,
    qupr_Modul citext NOT NULL DEFAULT '' CHECK (char_length(qupr_Modul) <= 100),
    qupr_Nazwa citext NOT NULL CHECK (char_length(qupr_Nazwa) <= 255)
);

CREATE TABLE qpd_UzytkUpraw (
    quup_Id integer PRIMARY KEY,
    quup_IdUzytkownik integer NOT NULL REFERENCES qpd_Uzytkownik (quz_Id) ON DELETE CASCADE,
    quup_IdUprawnienie integer NOT NULL REFERENCES qpd_Uprawnienie (qupr_Id) ON DELETE CASCADE,
    UNIQUE (quup_IdUzytkownik, quup_IdUprawnienie)
);

INSERT INTO qpd_Uzytkownik (quz_Id, quz_Nazwisko, quz_Identyfikator) VALUES (1, 'Szef', 'szef');
