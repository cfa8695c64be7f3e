-- The kiosk's database account: reads what it shows, writes only its ledger,
-- journal, log and order rows, runs the back office's routines. No DDL.
-- The password is set by whoever loads this file (scripts/devdb passes it in
-- @kiosk_password).

CREATE USER IF NOT EXISTS 'kiosk'@'localhost';
CREATE USER IF NOT EXISTS 'kiosk'@'127.0.0.1';
SET @grant_sql = CONCAT('ALTER USER ''kiosk''@''localhost'' IDENTIFIED BY ', QUOTE(@kiosk_password));
PREPARE s FROM @grant_sql; EXECUTE s; DEALLOCATE PREPARE s;
SET @grant_sql = CONCAT('ALTER USER ''kiosk''@''127.0.0.1'' IDENTIFIED BY ', QUOTE(@kiosk_password));
PREPARE s FROM @grant_sql; EXECUTE s; DEALLOCATE PREPARE s;

GRANT SELECT ON `lumora`.* TO 'kiosk'@'localhost', 'kiosk'@'127.0.0.1';
GRANT INSERT ON `lumora`.log_login TO 'kiosk'@'localhost', 'kiosk'@'127.0.0.1';
GRANT INSERT ON `lumora`.log_transaksi TO 'kiosk'@'localhost', 'kiosk'@'127.0.0.1';
GRANT INSERT ON `lumora`.data_transaksi TO 'kiosk'@'localhost', 'kiosk'@'127.0.0.1';
GRANT UPDATE ON `lumora`.data_pengguna_alias TO 'kiosk'@'localhost', 'kiosk'@'127.0.0.1';

GRANT SELECT, EXECUTE ON `vovizado-dev`.* TO 'kiosk'@'localhost', 'kiosk'@'127.0.0.1';
GRANT INSERT ON `vovizado-dev`.data_tabungan_trans TO 'kiosk'@'localhost', 'kiosk'@'127.0.0.1';
GRANT UPDATE ON `vovizado-dev`.data_tabungan_master TO 'kiosk'@'localhost', 'kiosk'@'127.0.0.1';

GRANT SELECT ON `aio-pelnu`.* TO 'kiosk'@'localhost', 'kiosk'@'127.0.0.1';
GRANT INSERT ON `aio-pelnu`.data_barang_order TO 'kiosk'@'localhost', 'kiosk'@'127.0.0.1';
GRANT INSERT ON `aio-pelnu`.data_barang_order_list TO 'kiosk'@'localhost', 'kiosk'@'127.0.0.1';
GRANT INSERT ON `aio-pelnu`.data_transaksi TO 'kiosk'@'localhost', 'kiosk'@'127.0.0.1';
