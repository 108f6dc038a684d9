-- The program's parameters, one row: the stamp of the last archive (when and by whom), which the
-- backup manager writes after every archive and the office reads as the date of the last archive.
-- The date the company's data kept before moves here.
CREATE TABLE pd_Parametr (
    pdp_Id integer PRIMARY KEY DEFAULT 1 CHECK (pdp_Id = 1),
    pdp_ArchDataOst timestamp,
    pdp_ArchUzytkOst citext CHECK (char_length(pdp_ArchUzytkOst) <= 50)
);
INSERT INTO pd_Parametr (pdp_Id, pdp_ArchDataOst) VALUES (1, (SELECT fi_DataArchiwum FROM pd_Firma LIMIT 1));
ALTER TABLE pd_Firma DROP COLUMN fi_DataArchiwum;
