-- One row per server process of a running program of the system: the program user, the computer
-- and the program. Rows of processes that ended are removed by the next session that registers.
CREATE TABLE pd_Sesja (
    ss_spid integer PRIMARY KEY,
    ss_uid integer NOT NULL DEFAULT 0,
    ss_hid TNazwa,
    ss_apid bigint NOT NULL DEFAULT 0,
    ss_data timestamp NOT NULL DEFAULT now()
);
