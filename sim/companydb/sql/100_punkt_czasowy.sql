-- The time point: when the office last worked on the company. One row at most; none until the
-- office first writes it.
CREATE TABLE pd_PunktCzasowy (
    pc_Jeden boolean PRIMARY KEY DEFAULT true CHECK (pc_Jeden),
    pc_Czas timestamp(0) NOT NULL
);
