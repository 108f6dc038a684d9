-- New identifiers: one counter per table, the last identifier given. spIdentyfikator reserves
-- `liczba` consecutive identifiers and answers the first in `wynik` (0 for a count below 1).
-- The counter row is locked only for the moment of the update, which commits at once on the
-- connection that asks, so workstations saving at the same time never get the same identifier.
-- A table met for the first time starts after the largest key it already holds.
CREATE TABLE pd_Identyfikator (
    idn_Nazwa citext PRIMARY KEY CHECK (char_length(idn_Nazwa) <= 50),
    idn_Ostatni integer NOT NULL
);

CREATE FUNCTION spIdentyfikator(nazwa text, liczba integer, OUT wynik integer)
LANGUAGE plpgsql AS $$
DECLARE
    kolumna name;
    tabela regclass;
    najwiekszy integer := 0;
BEGIN
    IF liczba IS NULL OR liczba < 1 OR nazwa IS NULL THEN
        wynik := 0;
        RETURN;
    END IF;
    UPDATE pd_Identyfikator SET idn_Ostatni = idn_Ostatni + liczba
        WHERE idn_Nazwa = nazwa RETURNING idn_Ostatni - liczba + 1 INTO wynik;
    IF FOUND THEN
        RETURN;
    END IF;
    tabela := to_regclass(nazwa);
    IF tabela IS NOT NULL THEN
        SELECT a.attname INTO kolumna
          FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0]
         WHERE i.indrelid = tabela AND i.indisprimary AND i.indnatts = 1;
        IF kolumna IS NOT NULL THEN
            EXECUTE format('SELECT COALESCE(max(%I), 0) FROM %s', kolumna, tabela) INTO najwiekszy;
        END IF;
    END IF;
    INSERT INTO pd_Identyfikator (idn_Nazwa, idn_Ostatni) VALUES (nazwa, najwiekszy + liczba)
        ON CONFLICT (idn_Nazwa) DO UPDATE SET idn_Ostatni = pd_Identyfikator.idn_Ostatni + liczba
        RETURNING idn_Ostatni - liczba + 1 INTO wynik;
END
$$;
