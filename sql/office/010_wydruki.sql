-- CR printouts: the printout types (a list's type is "(CR) " and its configuration section) and
-- the templates of each type. Identifiers come from spIdentyfikator. The template file itself is
-- kept by the printout-template component, which alone writes these rows.
CREATE TABLE wy_Typ (
    wtp_Id integer PRIMARY KEY,
    wtp_Nazwa citext NOT NULL UNIQUE CHECK (char_length(wtp_Nazwa) <= 255)
);

CREATE TABLE wy_Wzorzec (
    wzw_Id integer PRIMARY KEY,
    wzw_Typ integer NOT NULL REFERENCES wy_Typ (wtp_Id),
    wzw_Nazwa citext NOT NULL CHECK (char_length(wzw_Nazwa) <= 255),
    wzw_Plik bytea
);

CREATE INDEX wy_Wzorzec_Typ ON wy_Wzorzec (wzw_Typ);
