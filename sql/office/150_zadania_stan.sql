-- A task without clients is done per month under the client "none" (-2147483648), which no client row
-- holds, so the done occurrences cannot refer to the client table. A client's delete still takes its
-- done occurrences with it.
ALTER TABLE qzd_ZadanieStan DROP CONSTRAINT qzd_zadaniestan_qzs_idkontrahent_fkey;

CREATE FUNCTION qzd_UsunStanyKlienta() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM qzd_ZadanieStan WHERE qzs_IdKontrahent = OLD.qkh_Id;
    RETURN OLD;
END;
$$;

CREATE TRIGGER qkh__Kontrahent_stany_zadan AFTER DELETE ON qkh__Kontrahent
    FOR EACH ROW EXECUTE FUNCTION qzd_UsunStanyKlienta();
