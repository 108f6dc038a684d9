-- The detail rows of the operation log name the clients an operation touched; a client named there
-- is kept. Made here only when the operation log's own script has not made it.
CREATE TABLE IF NOT EXISTS qrp_RaportSzczegol (
    qrs_Id integer PRIMARY KEY,
    qrs_IdRaport integer NOT NULL DEFAULT 0,
    qrs_IdKontrahent integer,
    qrs_Status citext NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS qrp_RaportSzczegol_kontrahent ON qrp_RaportSzczegol (qrs_IdKontrahent);
