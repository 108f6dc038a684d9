-- Types shared by the office tables. Text the office compares without regard to case is citext.
CREATE EXTENSION IF NOT EXISTS citext;

CREATE DOMAIN TNazwa AS citext CHECK (char_length(VALUE) <= 50);
