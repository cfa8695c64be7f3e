-- The numbering table of kiosks that run on a MariaDB Galera cluster (or on
-- one server with `numbering=row` under [database] in the kiosk's ini).
-- Apply it once, as the server's administrator, after 01 to 03:
--   mariadb < db/20-cluster-numbering.sql
-- Adapt the GRANT to the kiosk account's host names on your servers.
--
-- A cluster's named locks (GET_LOCK) hold on one node only. There, whoever
-- takes transaction or login session numbers first updates the row of its
-- kind in lumora_numbering, in the same transaction that writes the numbers:
-- the row lock makes the next taker on the same node wait until the first
-- commits. Between nodes the cluster does not keep two such updates apart
-- (it may let both commit), so every number taken is also inserted into
-- lumora_numbers, whose primary key no two nodes can both commit: the second
-- fails and the kiosk runs its posting again from the start. The numbers
-- themselves are still the day's highest in the ledger plus one; shop order
-- numbers are already the order table's primary key.
CREATE TABLE IF NOT EXISTS `lumora`.lumora_numbering (
    lock_name VARCHAR(64) NOT NULL PRIMARY KEY,
    taken BIGINT UNSIGNED NOT NULL DEFAULT 0
) ENGINE=InnoDB;

INSERT IGNORE INTO `lumora`.lumora_numbering (lock_name) VALUES ('lumora.trans_id'), ('lumora.login_session');

-- One row per number taken; the back office may delete the rows of past days.
CREATE TABLE IF NOT EXISTS `lumora`.lumora_numbers (
    number VARCHAR(20) NOT NULL PRIMARY KEY,
    taken_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP
) ENGINE=InnoDB;

GRANT UPDATE ON `lumora`.lumora_numbering TO 'kiosk'@'localhost', 'kiosk'@'127.0.0.1';
GRANT INSERT ON `lumora`.lumora_numbers TO 'kiosk'@'localhost', 'kiosk'@'127.0.0.1';
