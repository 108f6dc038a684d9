-- The head user (quz_Id 1), the owner of the office, stays: he cannot be deleted, deactivated or
-- given another key. He holds every right by being the head, whatever qpd_UzytkUpraw says, so no
-- right can be taken from him (the query of missing rights answers none for him).
CREATE FUNCTION qpd_SzefZostaje() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'DELETE' THEN
        IF OLD.quz_Id = 1 THEN
            RAISE EXCEPTION 'Nie można usunąć szefa biura (użytkownika o identyfikatorze 1).'
                USING ERRCODE = 'check_violation';
        END IF;
        RETURN OLD;
    END IF;
    IF OLD.quz_Id = 1 AND (NEW.quz_Id <> 1 OR NOT NEW.quz_Status) THEN
        RAISE EXCEPTION 'Szefa biura (użytkownika o identyfikatorze 1) nie można wyłączyć ani zmienić mu identyfikatora.'
            USING ERRCODE = 'check_violation';
    END IF;
    RETURN NEW;
END
$$;

CREATE TRIGGER qpd_Uzytkownik_szef BEFORE UPDATE OR DELETE ON qpd_Uzytkownik
    FOR EACH ROW EXECUTE FUNCTION qpd_SzefZostaje();
