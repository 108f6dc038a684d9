-- The company's own data, one row, as the administration object hands it to the office: names,
-- tax number, address and contacts, the forms of bookkeeping (0 none, 1 KPiR, 2 lump sum, 3 full
-- ledger) and payroll (0 none, 1 small, 2 full), the last archive, the version and whether the
-- company is an accounting office itself.
CREATE TABLE pd_Firma (
    fi_Nazwa citext NOT NULL DEFAULT '',
    fi_NazwaPelna citext NOT NULL DEFAULT '',
    fi_NIP citext NOT NULL DEFAULT '',
    fi_Adres citext NOT NULL DEFAULT '',
    fi_Miejscowosc citext NOT NULL DEFAULT '',
    fi_Kod citext NOT NULL DEFAULT '',
    fi_Wojewodztwo citext NOT NULL DEFAULT '',
    fi_Panstwo citext NOT NULL DEFAULT 'Polska',
    fi_UrzadSkarbowy citext NOT NULL DEFAULT '',
    fi_Telefon citext NOT NULL DEFAULT '',
    fi_EMail citext NOT NULL DEFAULT '',
    fi_FormaKsieg integer NOT NULL DEFAULT 0 CHECK (fi_FormaKsieg BETWEEN 0 AND 3),
    fi_FormaKdrPl integer NOT NULL DEFAULT 0 CHECK (fi_FormaKdrPl BETWEEN 0 AND 2),
    fi_DataArchiwum timestamp,
    fi_Wersja citext NOT NULL DEFAULT '1.0',
    fi_BiuroRachunkowe boolean NOT NULL DEFAULT false
);
INSERT INTO pd_Firma DEFAULT VALUES;
