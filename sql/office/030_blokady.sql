-- Record locks: one row per data object being edited at a workstation. A second insert of the same
-- (obid, obextra, obtype) fails, which is how a second workstation learns that the object is taken.
--
-- The connection that inserts a row also holds a session advisory lock on the row's obl_Klucz (in the
-- record locks' own key space) for as long as the row lives. A row whose advisory lock nobody holds belongs to a session that
-- ended without deleting it (a crash, a lost connection): the next workstation that wants the object
-- removes it. The server's sessions, not the rows, decide who holds a lock.
CREATE TABLE vel_blokada (
    obid integer NOT NULL,
    obextra integer NOT NULL DEFAULT 0,
    obtype integer NOT NULL,
    workstation citext NOT NULL DEFAULT '',
    username citext NOT NULL DEFAULT '',
    obl_Klucz integer GENERATED ALWAYS AS IDENTITY (CYCLE) UNIQUE,
    obl_Czas timestamp NOT NULL DEFAULT now(),
    PRIMARY KEY (obid, obextra, obtype)
);
