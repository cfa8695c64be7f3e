-- Schema of the kiosk's local (demo and test) database server.
-- A school's real server has the back office's own schema; the kiosk only
-- reads and writes rows of these tables and never creates or alters them.

CREATE DATABASE IF NOT EXISTS `lumora` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;
CREATE DATABASE IF NOT EXISTS `vovizado-dev` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;
CREATE DATABASE IF NOT EXISTS `aio-pelnu` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;

-- ---------------------------------------------------------------- kiosk's own
USE `lumora`;

CREATE TABLE IF NOT EXISTS set_app (
    app_id INT AUTO_INCREMENT PRIMARY KEY,
    app_case VARCHAR(50) NOT NULL,
    app_text VARCHAR(255) NULL
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS set_cetakan (
    cetakan_id INT AUTO_INCREMENT PRIMARY KEY,
    cetakan_case VARCHAR(50) NOT NULL,
    cetakan_text VARCHAR(255) NULL
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS log_login (
    log_id BIGINT AUTO_INCREMENT PRIMARY KEY,
    log_alias VARCHAR(30) NOT NULL DEFAULT '',
    log_tanggal DATETIME NOT NULL,
    log_ipaddress VARCHAR(45) NOT NULL DEFAULT '',
    log_hostname VARCHAR(255) NOT NULL DEFAULT '',
    log_macaddress VARCHAR(40) NOT NULL DEFAULT '',
    log_version VARCHAR(20) NOT NULL DEFAULT '',
    log_session VARCHAR(13) NOT NULL DEFAULT '',
    KEY idx_log_login_session (log_session)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS data_pengguna_alias (
    user_alias VARCHAR(30) NOT NULL PRIMARY KEY,
    user_nama VARCHAR(100) NOT NULL DEFAULT '',
    user_session VARCHAR(13) NULL,
    user_last_login DATETIME NULL,
    KEY idx_pengguna_session (user_session)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS log_transaksi (
    log_id BIGINT AUTO_INCREMENT PRIMARY KEY,
    log_tanggal DATETIME NOT NULL,
    log_time DATETIME NOT NULL,
    log_user VARCHAR(30) NOT NULL DEFAULT '',
    log_rekening VARCHAR(20) NOT NULL DEFAULT '',
    log_rfid VARCHAR(20) NOT NULL DEFAULT '',
    log_nama VARCHAR(100) NOT NULL DEFAULT '',
    log_kelas VARCHAR(20) NOT NULL DEFAULT '',
    log_transaksi VARCHAR(100) NOT NULL DEFAULT '',
    log_nominal DECIMAL(18,2) NOT NULL DEFAULT 0,
    log_keterangan VARCHAR(255) NOT NULL DEFAULT '',
    log_transid VARCHAR(20) NULL,
    KEY idx_log_transaksi_rekening (log_rekening),
    -- The kiosks count an account's recent wrong PINs from here.
    KEY idx_log_transaksi_pin (log_rekening, log_keterangan, log_time)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS data_transaksi (
    id BIGINT AUTO_INCREMENT PRIMARY KEY,
    trans_id VARCHAR(20) NOT NULL,
    trans_tanggal DATETIME NOT NULL,
    trans_kode CHAR(2) NOT NULL,
    trans_kantor CHAR(2) NOT NULL,
    trans_rekening VARCHAR(20) NOT NULL,
    trans_nasabah VARCHAR(20) NOT NULL DEFAULT '',
    trans_nasabah_nama VARCHAR(100) NOT NULL DEFAULT '',
    trans_nasabah_kelas VARCHAR(20) NOT NULL DEFAULT '',
    trans_channel VARCHAR(20) NOT NULL DEFAULT '',
    trans_rfid VARCHAR(20) NOT NULL DEFAULT '',
    trans_jumlah DECIMAL(18,2) NOT NULL DEFAULT 0,
    trans_saldo_awal DECIMAL(18,2) NOT NULL DEFAULT 0,
    trans_saldo_akhir DECIMAL(18,2) NOT NULL DEFAULT 0,
    trans_uraian VARCHAR(255) NOT NULL DEFAULT '',
    trans_status TINYINT NOT NULL DEFAULT 0,
    trans_reg_date DATETIME NULL,
    trans_reg_time DATETIME NULL,
    trans_reg_alias VARCHAR(30) NOT NULL DEFAULT '',
    trans_version VARCHAR(20) NOT NULL DEFAULT '',
    KEY idx_data_transaksi_id (trans_id),
    KEY idx_data_transaksi_rekening (trans_rekening),
    KEY idx_data_transaksi_tanggal (trans_tanggal)
) ENGINE=InnoDB;

-- ---------------------------------------------------------------- savings ledger
USE `vovizado-dev`;

CREATE TABLE IF NOT EXISTS data_nasabah (
    nasabah_kode VARCHAR(20) NOT NULL PRIMARY KEY,
    nasabah_nama VARCHAR(100) NOT NULL,
    nasabah_alamat VARCHAR(255) NOT NULL DEFAULT '',
    nasabah_kelas VARCHAR(20) NOT NULL DEFAULT ''
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS data_tabungan_master (
    tab_rekening VARCHAR(20) NOT NULL PRIMARY KEY,
    tab_rfid VARCHAR(20) NULL,
    tab_pin VARCHAR(6) NOT NULL DEFAULT '',
    tab_nasabah VARCHAR(20) NOT NULL DEFAULT '',
    tab_saldo_efektif DECIMAL(18,2) NOT NULL DEFAULT 0,
    tab_saldo_minimum DECIMAL(18,2) NOT NULL DEFAULT 0,
    tab_alternatif VARCHAR(20) NOT NULL DEFAULT '',
    tab_limit_jajan DECIMAL(18,2) NOT NULL DEFAULT 0,
    tab_limit_transfer DECIMAL(18,2) NOT NULL DEFAULT 0,
    UNIQUE KEY uq_tabungan_rfid (tab_rfid),
    KEY idx_tabungan_nasabah (tab_nasabah)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS data_tabungan_trans (
    trans_no BIGINT AUTO_INCREMENT PRIMARY KEY,
    trans_id VARCHAR(20) NOT NULL,
    trans_tanggal DATETIME NOT NULL,
    trans_kode CHAR(2) NOT NULL,
    trans_kantor CHAR(2) NOT NULL DEFAULT '01',
    trans_rekening VARCHAR(20) NOT NULL,
    trans_nasabah VARCHAR(20) NOT NULL DEFAULT '',
    trans_channel VARCHAR(20) NOT NULL DEFAULT '',
    trans_rfid VARCHAR(20) NOT NULL DEFAULT '',
    trans_jumlah_masuk DECIMAL(18,2) NOT NULL DEFAULT 0,
    trans_jumlah_keluar DECIMAL(18,2) NOT NULL DEFAULT 0,
    trans_saldo_akhir DECIMAL(18,2) NULL,
    trans_ob_jenis TINYINT NOT NULL DEFAULT 0,
    trans_ob_rekening VARCHAR(20) NOT NULL DEFAULT '',
    trans_uraian VARCHAR(255) NOT NULL DEFAULT '',
    trans_kuitansi VARCHAR(20) NOT NULL DEFAULT '',
    trans_status TINYINT NOT NULL DEFAULT 0,
    trans_reg_date DATETIME NULL,
    trans_reg_time DATETIME NULL,
    trans_reg_alias VARCHAR(30) NOT NULL DEFAULT '',
    KEY idx_tabungan_trans_id (trans_id),
    -- Holds every column the balance sums read (GetTabSaldoAktif,
    -- HitungTabSaldoNasabah), so each sums one range of this index alone.
    KEY idx_tabungan_trans_rekening (trans_rekening, trans_tanggal, trans_status, trans_jumlah_masuk,
                                     trans_jumlah_keluar)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS data_lumora_produk (
    lumora_id INT AUTO_INCREMENT PRIMARY KEY,
    lumora_kode CHAR(2) NOT NULL,
    lumora_nama VARCHAR(100) NULL,
    lumora_rekening VARCHAR(20) NOT NULL DEFAULT '',
    lumora_nominal DECIMAL(18,2) NOT NULL DEFAULT 0,
    lumora_otomatis TINYINT NOT NULL DEFAULT 0,
    lumora_status TINYINT NOT NULL DEFAULT 1,
    KEY idx_lumora_kode (lumora_kode)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS data_nasabah_foto (
    foto_kode VARCHAR(20) NOT NULL PRIMARY KEY,
    foto_file MEDIUMBLOB NULL
) ENGINE=InnoDB;

-- Monthly tariff per class grade (first character of the class), for the dues.
CREATE TABLE IF NOT EXISTS data_tarif (
    tarif_tingkat VARCHAR(5) NOT NULL PRIMARY KEY,
    tarif_spp DECIMAL(18,2) NOT NULL DEFAULT 0,
    tarif_makan DECIMAL(18,2) NOT NULL DEFAULT 0
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS app_info (
    info_key VARCHAR(50) NOT NULL PRIMARY KEY,
    info_value VARCHAR(255) NULL
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS temp_spp (
    temp_id BIGINT AUTO_INCREMENT PRIMARY KEY,
    temp_rekening VARCHAR(20) NOT NULL DEFAULT '',
    temp_periode VARCHAR(7) NOT NULL,
    temp_angsuran_spp DECIMAL(18,2) NOT NULL DEFAULT 0,
    temp_angsuran_makan DECIMAL(18,2) NOT NULL DEFAULT 0,
    temp_nama VARCHAR(30) NOT NULL DEFAULT '',
    temp_jumlah DECIMAL(18,2) NOT NULL DEFAULT 0,
    temp_keterangan VARCHAR(50) NOT NULL DEFAULT ''
) ENGINE=InnoDB;

-- ---------------------------------------------------------------- school shop
USE `aio-pelnu`;

CREATE TABLE IF NOT EXISTS set_app (
    app_id INT AUTO_INCREMENT PRIMARY KEY,
    app_case VARCHAR(50) NOT NULL,
    app_text VARCHAR(255) NULL
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS data_barang_master (
    barang_kode VARCHAR(10) NOT NULL PRIMARY KEY,
    barang_nama VARCHAR(100) NULL,
    barang_harga DECIMAL(18,2) NOT NULL DEFAULT 0
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS data_barang_order (
    order_kode VARCHAR(20) NOT NULL PRIMARY KEY,
    order_tanggal DATETIME NOT NULL,
    order_rekening VARCHAR(20) NOT NULL,
    order_nama VARCHAR(100) NOT NULL DEFAULT '',
    order_kelas VARCHAR(20) NOT NULL DEFAULT '',
    order_harga DECIMAL(18,2) NOT NULL DEFAULT 0,
    order_kirim VARCHAR(10) NOT NULL DEFAULT '',
    order_status TINYINT NOT NULL DEFAULT 0,
    order_reg_date DATETIME NULL,
    order_reg_alias VARCHAR(30) NOT NULL DEFAULT '',
    KEY idx_order_rekening (order_rekening)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS data_barang_order_list (
    list_id BIGINT AUTO_INCREMENT PRIMARY KEY,
    list_order VARCHAR(20) NOT NULL,
    list_barang VARCHAR(10) NOT NULL,
    list_barang_nama VARCHAR(100) NOT NULL DEFAULT '',
    list_harga DECIMAL(18,2) NOT NULL DEFAULT 0,
    list_qty INT NOT NULL DEFAULT 0,
    list_jumlah DECIMAL(18,2) NOT NULL DEFAULT 0,
    list_status TINYINT NOT NULL DEFAULT 0,
    list_reg_date DATETIME NULL,
    list_reg_alias VARCHAR(30) NOT NULL DEFAULT '',
    KEY idx_order_list_order (list_order)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS data_transaksi (
    id BIGINT AUTO_INCREMENT PRIMARY KEY,
    trans_id VARCHAR(20) NOT NULL,
    trans_tanggal DATETIME NOT NULL,
    trans_kode CHAR(2) NOT NULL,
    trans_kantor CHAR(2) NOT NULL,
    trans_rekening VARCHAR(20) NOT NULL,
    trans_nasabah VARCHAR(20) NOT NULL DEFAULT '',
    trans_order VARCHAR(20) NOT NULL DEFAULT '',
    trans_nasabah_nama VARCHAR(100) NOT NULL DEFAULT '',
    trans_nasabah_kelas VARCHAR(20) NOT NULL DEFAULT '',
    trans_channel VARCHAR(20) NOT NULL DEFAULT '',
    trans_rfid VARCHAR(20) NOT NULL DEFAULT '',
    trans_jumlah DECIMAL(18,2) NOT NULL DEFAULT 0,
    trans_saldo_awal DECIMAL(18,2) NOT NULL DEFAULT 0,
    trans_saldo_akhir DECIMAL(18,2) NOT NULL DEFAULT 0,
    trans_uraian VARCHAR(255) NOT NULL DEFAULT '',
    trans_kirim VARCHAR(10) NOT NULL DEFAULT '',
    trans_status TINYINT NOT NULL DEFAULT 0,
    trans_reg_date DATETIME NULL,
    trans_reg_time DATETIME NULL,
    trans_reg_alias VARCHAR(30) NOT NULL DEFAULT '',
    trans_version VARCHAR(20) NOT NULL DEFAULT '',
    KEY idx_pelnu_transaksi_id (trans_id),
    KEY idx_pelnu_transaksi_rekening (trans_rekening)
) ENGINE=InnoDB;
