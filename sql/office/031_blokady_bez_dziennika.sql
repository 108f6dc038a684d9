-- A record lock row counts only while the session that inserted it holds its advisory lock, and a
-- server crash ends every session: nothing in vel_blokada has to survive one. Kept out of the
-- write-ahead log, a lock's insert and delete commit without waiting for the log to reach the disk, so
-- starting and ending an edit no longer cost a disk flush each. Other sessions see the rows as before;
-- a crash empties the table, whose rows would all be stale after it anyway.
ALTER TABLE vel_blokada SET UNLOGGED;
