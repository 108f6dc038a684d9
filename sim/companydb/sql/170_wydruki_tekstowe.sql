-- The program's text printouts, each by its key with its nine settings (lines on a page, characters
-- on a line, left and top margin, code page, condensed print, page numbers, copies, form feed at the
-- end). Value 5 of the parameter set of the text printouts (row 17 of the office's operations
-- table) names the printout whose settings go with that set; a company starts with the ledger's.
CREATE TABLE par_WydrukTekstowy (
    wt_Klucz text PRIMARY KEY,
    wt_Ustawienie1 text,
    wt_Ustawienie2 text,
    wt_Ustawienie3 text,
    wt_Ustawienie4 text,
    wt_Ustawienie5 text,
    wt_Ustawienie6 text,
    wt_Ustawienie7 text,
    wt_Ustawienie8 text,
    wt_Ustawienie9 text
);
INSERT INTO par_WydrukTekstowy VALUES
    ('KPiR', '66', '136', '2', '1', '852', 'tak', 'tak', '1', 'tak'),
    ('VAT', '66', '136', '2', '1', '852', 'tak', 'tak', '1', 'tak'),
    ('Faktura', '72', '80', '4', '2', '852', 'nie', 'nie', '2', 'tak');
INSERT INTO par_Wartosc VALUES (17, 5, 'KPiR');
