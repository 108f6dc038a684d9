-- A dictionary entry that clients use is not deleted: neither the clients' group nor their features,
-- processes and process states go with it (the dictionaries refuse such a deletion with a message;
-- the keys hold when anything else tries).
ALTER TABLE qkh__Kontrahent DROP CONSTRAINT qkh__kontrahent_qkh_idgrupa_fkey,
    ADD CONSTRAINT qkh__kontrahent_qkh_idgrupa_fkey FOREIGN KEY (qkh_IdGrupa) REFERENCES qsl_GrupaKh (qgkh_Id);
ALTER TABLE qkh_Cecha DROP CONSTRAINT qkh_cecha_qck_idcecha_fkey,
    ADD CONSTRAINT qkh_cecha_qck_idcecha_fkey FOREIGN KEY (qck_IdCecha) REFERENCES qsl_CechaKh (qckh_Id);
ALTER TABLE qkh_Atrybut DROP CONSTRAINT qkh_atrybut_qak_idatrybut_fkey,
    ADD CONSTRAINT qkh_atrybut_qak_idatrybut_fkey FOREIGN KEY (qak_IdAtrybut) REFERENCES qsl_Atrybut (qat_Id);
ALTER TABLE qkh_AtrybutStan DROP CONSTRAINT qkh_atrybutstan_qas_idatrybut_fkey,
    ADD CONSTRAINT qkh_atrybutstan_qas_idatrybut_fkey FOREIGN KEY (qas_IdAtrybut) REFERENCES qsl_Atrybut (qat_Id),
    DROP CONSTRAINT qkh_atrybutstan_qas_idstan_fkey,
    ADD CONSTRAINT qkh_atrybutstan_qas_idstan_fkey FOREIGN KEY (qas_IdStan) REFERENCES qsl_AtrybutStan (qst_Id);
