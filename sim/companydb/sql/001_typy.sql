-- A sibling program's company database. Texts that the programs compare without regard to case
-- (names typed by users, looked up and listed as distinct values) are citext.
CREATE EXTENSION IF NOT EXISTS citext;
