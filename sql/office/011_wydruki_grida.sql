-- The print options of a list per user: the XML document the list printout keeps.
CREATE TABLE wy_Grid (
    wgr_FilterID integer NOT NULL,
    wgr_UserID integer NOT NULL,
    wgr_Parametry bytea,
    PRIMARY KEY (wgr_FilterID, wgr_UserID)
);
