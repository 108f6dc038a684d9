-- Users' configurations of lists: one row per list section and program user, with the list's
-- settings, its columns, its tables and the user's column order as four binary values. The row's
-- version text is written when the row is made; saves change only the values.
CREATE TABLE gr__Konfiguracja (
    cg_Section citext NOT NULL CHECK (char_length(cg_Section) <= 255),
    cg_User integer NOT NULL,
    cg_Version varchar(20) NOT NULL,
    cg_BinListInfo bytea,
    cg_BinColumns bytea,
    cg_BinTables bytea,
    cg_BinVisibility bytea,
    PRIMARY KEY (cg_Section, cg_User)
);
