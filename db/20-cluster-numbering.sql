-- The numbering table of kiosks that run on a MariaDB Galera cluster (or on
-- one server with `numbering=row` under [database] in the kiosk's ini).
-- Apply it once, as the server's administrator, after 01 to 03:
--   mariadb < db/20-cluster-numbering.sql
-- Adapt the GRANT to the kiosk account's host names on your servers.
--
-- A cluster refuses the named lock (GET_LOCK) that serialises numbering on
-- one server. There, whoever takes a transaction, order or login session
-- number first updates the row of its kind here, in the same transaction that
-- writes the number. On one node the row lock makes the next taker wait until
-- the first commits; between nodes the cluster lets only one of two such
-- commits through and the kiosk runs the other again from the start. The
-- numbers themselves are still the day's highest in the ledger plus one.
CREATE TABLE IF NOT EXISTS `lumora`.lumora_numbering (
    lock_name VARCHAR(64) NOT NULL PRIMARY KEY,
    taken BIGINT UNSIGNED NOT NULL DEFAULT 0
) ENGINE=InnoDB;

INSERT IGNORE INTO `lumora`.lumora_numbering (lock_name) VALUES ('lumora.trans_id'), ('lumora.login_session');

GRANT UPDATE ON `lumora`.lumora_numbering TO 'kiosk'@'localhost', 'kiosk'@'127.0.0.1';
