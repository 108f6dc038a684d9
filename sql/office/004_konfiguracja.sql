-- Per-user configuration rows: application settings and dialog layouts (vw__Konfiguracja) and the
-- context of services (ctx__Konfiguracja), one row per section and program user. The data begins
-- with a 32-bit version; the rest belongs to the owner of the section.
CREATE TABLE vw__Konfiguracja (
    vwcg_Section citext NOT NULL CHECK (char_length(vwcg_Section) <= 255),
    vwcg_User integer NOT NULL,
    vwcg_Data bytea,
    PRIMARY KEY (vwcg_Section, vwcg_User)
);

CREATE TABLE ctx__Konfiguracja (
    ctx_Section citext NOT NULL CHECK (char_length(ctx_Section) <= 255),
    ctx_User integer NOT NULL,
    ctx_Data bytea,
    PRIMARY KEY (ctx_Section, ctx_User)
);
