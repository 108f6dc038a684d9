-- Rights of the program users beyond those of this program (qpd_Uprawnienie, qpd_UzytkUpraw): the
-- rights of the sibling programs, each belonging to the programs of its bit mask qugt_Program
-- (1, 2, 4, 8, 16, 256), and the users' grants of them. A user's grants go with the user.
CREATE TABLE qpd_UprawnienieQX (
    qugt_Id integer PRIMARY KEY,
    qugt_Program integer NOT NULL CHECK (qugt_Program > 0),
    qugt_Modul citext NOT NULL DEFAULT '' CHECK (char_length(qugt_Modul) <= 100),
    qugt_Nazwa citext NOT NULL CHECK (char_length(qugt_Nazwa) <= 255)
);

CREATE TABLE qpd_UzytkUprawQX (
    quug_Id integer PRIMARY KEY,
    quug_IdUzytkownik integer NOT NULL REFERENCES qpd_Uzytkownik (quz_Id) ON DELETE CASCADE DEFERRABLE,
    quug_IdUprawnienie integer NOT NULL REFERENCES qpd_UprawnienieQX (qugt_Id) ON DELETE CASCADE,
    UNIQUE (quug_IdUzytkownik, quug_IdUprawnienie)
);

-- The rights the dictionaries, the company data and the administration service check.
INSERT INTO qpd_Uprawnienie (qupr_Id, qupr_Modul, qupr_Nazwa) VALUES
    (100, 'Dane podmiotu', 'Zmiana danych podmiotu'),
    (1200, 'Administracja', 'Dostęp do modułu Administracja'),
    (1201, 'Administracja', 'Procesy - dodawanie'),
    (1202, 'Administracja', 'Procesy - zmiana'),
    (1203, 'Administracja', 'Procesy - usuwanie'),
    (1211, 'Administracja', 'Cechy klientów - dodawanie'),
    (1212, 'Administracja', 'Cechy klientów - zmiana'),
    (1213, 'Administracja', 'Cechy klientów - usuwanie'),
    (1221, 'Administracja', 'Grupy klientów - dodawanie'),
    (1222, 'Administracja', 'Grupy klientów - zmiana'),
    (1223, 'Administracja', 'Grupy klientów - usuwanie')
    ON CONFLICT (qupr_Id) DO NOTHING;
