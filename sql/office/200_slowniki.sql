-- The office's own dictionaries: client groups and features, process groups, processes with their
-- ordered states, and the communes. Names are unique without regard to case.
--
-- The client tables refer to these dictionaries and an earlier script may have made them with the
-- columns the client services read; every statement here therefore only adds what is missing, so
-- the two scripts agree in either order.
CREATE TABLE IF NOT EXISTS qsl_GrupaKh (
    qgkh_Id integer PRIMARY KEY,
    qgkh_Nazwa citext NOT NULL CHECK (char_length(qgkh_Nazwa) <= 50)
);
CREATE UNIQUE INDEX IF NOT EXISTS qsl_GrupaKh_nazwa ON qsl_GrupaKh (qgkh_Nazwa);

CREATE TABLE IF NOT EXISTS qsl_CechaKh (
    qckh_Id integer PRIMARY KEY,
    qckh_Nazwa citext NOT NULL CHECK (char_length(qckh_Nazwa) <= 50)
);
CREATE UNIQUE INDEX IF NOT EXISTS qsl_CechaKh_nazwa ON qsl_CechaKh (qckh_Nazwa);

CREATE TABLE IF NOT EXISTS qsl_GrupaAtr (
    qgat_Id integer PRIMARY KEY,
    qgat_Nazwa citext NOT NULL CHECK (char_length(qgat_Nazwa) <= 50)
);
CREATE UNIQUE INDEX IF NOT EXISTS qsl_GrupaAtr_nazwa ON qsl_GrupaAtr (qgat_Nazwa);

-- qat_Okres: 0 monthly, 1 yearly, 2 quarterly.
CREATE TABLE IF NOT EXISTS qsl_Atrybut (
    qat_Id integer PRIMARY KEY,
    qat_Nazwa citext NOT NULL CHECK (char_length(qat_Nazwa) <= 50),
    qat_Okres integer NOT NULL DEFAULT 0 CHECK (qat_Okres IN (0, 1, 2))
);
CREATE UNIQUE INDEX IF NOT EXISTS qsl_Atrybut_nazwa ON qsl_Atrybut (qat_Nazwa);

-- A state of a process. qst_Pozycja orders the states 1..n; qst_AkcjaTyp (a row of the operations
-- table, 0..24) and qst_AkcjaPodtyp (1 calculation, 2 printout, 4 transfer orders, 8 export) bind
-- the state to the bulk action that sets it, both NULL when none does.
CREATE TABLE IF NOT EXISTS qsl_AtrybutStan (
    qst_Id integer PRIMARY KEY,
    qst_IdAtrybut integer NOT NULL REFERENCES qsl_Atrybut (qat_Id) ON DELETE CASCADE DEFERRABLE,
    qst_Nazwa citext NOT NULL CHECK (char_length(qst_Nazwa) <= 50),
    qst_Pozycja integer NOT NULL DEFAULT 0
);
ALTER TABLE qsl_AtrybutStan ADD COLUMN IF NOT EXISTS qst_AkcjaTyp integer CHECK (qst_AkcjaTyp BETWEEN 0 AND 24);
ALTER TABLE qsl_AtrybutStan ADD COLUMN IF NOT EXISTS qst_AkcjaPodtyp integer
    CHECK (qst_AkcjaPodtyp IN (1, 2, 4, 8));
CREATE INDEX IF NOT EXISTS qsl_AtrybutStan_atrybut ON qsl_AtrybutStan (qst_IdAtrybut, qst_Pozycja);

-- A process is saved with its states in one transaction: the states' link to the process and their
-- uniqueness are checked at its end, so that states may swap names or actions in one save.
DO $$
DECLARE
    fk name;
BEGIN
    SELECT conname INTO fk FROM pg_constraint
     WHERE conrelid = 'qsl_atrybutstan'::regclass AND confrelid = 'qsl_atrybut'::regclass AND contype = 'f';
    IF fk IS NOT NULL THEN
        EXECUTE format('ALTER TABLE qsl_AtrybutStan ALTER CONSTRAINT %I DEFERRABLE', fk);
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = 'qsl_atrybutstan_nazwa') THEN
        ALTER TABLE qsl_AtrybutStan ADD CONSTRAINT qsl_AtrybutStan_nazwa
            UNIQUE (qst_IdAtrybut, qst_Nazwa) DEFERRABLE;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = 'qsl_atrybutstan_akcja') THEN
        ALTER TABLE qsl_AtrybutStan ADD CONSTRAINT qsl_AtrybutStan_akcja
            UNIQUE (qst_IdAtrybut, qst_AkcjaTyp, qst_AkcjaPodtyp) DEFERRABLE;
    END IF;
END
$$;
