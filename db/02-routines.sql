-- The back office's routines as the local server provides them. A school's real
-- server has its own versions; the kiosk relies only on their results.
-- None of them commits: the kiosk calls them inside its own transactions.

USE `vovizado-dev`;

DELIMITER //

DROP FUNCTION IF EXISTS GetNasabahNama //
CREATE FUNCTION GetNasabahNama(p_nasabah VARCHAR(20)) RETURNS VARCHAR(100)
    READS SQL DATA
BEGIN
    RETURN (SELECT nasabah_nama FROM data_nasabah WHERE nasabah_kode = p_nasabah);
END //

DROP FUNCTION IF EXISTS GetNasabahAlamat //
CREATE FUNCTION GetNasabahAlamat(p_nasabah VARCHAR(20)) RETURNS VARCHAR(255)
    READS SQL DATA
BEGIN
    RETURN (SELECT nasabah_alamat FROM data_nasabah WHERE nasabah_kode = p_nasabah);
END //

DROP FUNCTION IF EXISTS GetNasabahKelas //
CREATE FUNCTION GetNasabahKelas(p_nasabah VARCHAR(20)) RETURNS VARCHAR(20)
    READS SQL DATA
BEGIN
    RETURN (SELECT nasabah_kelas FROM data_nasabah WHERE nasabah_kode = p_nasabah);
END //

-- Spendable balance on a day: every posted (0) or confirmed (1) ledger row up to
-- that day, less the minimum balance the account must keep.
DROP FUNCTION IF EXISTS GetTabSaldoAktif //
CREATE FUNCTION GetTabSaldoAktif(p_rekening VARCHAR(20), p_tanggal DATE) RETURNS DECIMAL(18,2)
    READS SQL DATA
BEGIN
    DECLARE v_saldo DECIMAL(18,2);
    DECLARE v_minimum DECIMAL(18,2);
    SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar), 0) INTO v_saldo
      FROM data_tabungan_trans
     WHERE trans_rekening = p_rekening
       AND trans_status IN (0, 1)
       AND trans_tanggal < p_tanggal + INTERVAL 1 DAY;
    SELECT COALESCE(MAX(tab_saldo_minimum), 0) INTO v_minimum
      FROM data_tabungan_master WHERE tab_rekening = p_rekening;
    RETURN v_saldo - v_minimum;
END //

DROP FUNCTION IF EXISTS GetTabJajanLimit //
CREATE FUNCTION GetTabJajanLimit(p_rekening VARCHAR(20), p_tanggal DATE) RETURNS DECIMAL(18,2)
    READS SQL DATA
BEGIN
    RETURN COALESCE((SELECT tab_limit_jajan FROM data_tabungan_master WHERE tab_rekening = p_rekening), 0);
END //

-- A debit is a transfer when it goes to another student's savings account (one
-- with a card); every other debit is spending.
DROP FUNCTION IF EXISTS DebitHariIni //
CREATE FUNCTION DebitHariIni(p_rekening VARCHAR(20), p_tanggal DATE, p_transfer TINYINT) RETURNS DECIMAL(18,2)
    READS SQL DATA
BEGIN
    RETURN (SELECT COALESCE(SUM(t.trans_jumlah_keluar), 0)
              FROM data_tabungan_trans t
             WHERE t.trans_rekening = p_rekening
               AND t.trans_kode = '14'
               AND t.trans_status IN (0, 1)
               AND t.trans_tanggal >= p_tanggal
               AND t.trans_tanggal < p_tanggal + INTERVAL 1 DAY
               AND EXISTS (SELECT 1 FROM data_tabungan_master m
                            WHERE m.tab_rekening = t.trans_ob_rekening
                              AND m.tab_rfid IS NOT NULL) = (p_transfer = 1));
END //

DROP FUNCTION IF EXISTS GetJajanKuotaSisa //
CREATE FUNCTION GetJajanKuotaSisa(p_rekening VARCHAR(20)) RETURNS DECIMAL(18,2)
    READS SQL DATA
BEGIN
    RETURN GREATEST(0, GetTabJajanLimit(p_rekening, CURDATE()) - DebitHariIni(p_rekening, CURDATE(), 0));
END //

DROP FUNCTION IF EXISTS GetTabTransferLimit //
CREATE FUNCTION GetTabTransferLimit(p_rekening VARCHAR(20), p_tanggal DATE) RETURNS DECIMAL(18,2)
    READS SQL DATA
BEGIN
    DECLARE v_limit DECIMAL(18,2);
    SELECT COALESCE(MAX(tab_limit_transfer), 0) INTO v_limit
      FROM data_tabungan_master WHERE tab_rekening = p_rekening;
    RETURN GREATEST(0, v_limit - DebitHariIni(p_rekening, p_tanggal, 1));
END //

DROP FUNCTION IF EXISTS GetAppInfo //
CREATE FUNCTION GetAppInfo(p_key VARCHAR(50)) RETURNS VARCHAR(255)
    READS SQL DATA
BEGIN
    RETURN (SELECT info_value FROM app_info WHERE info_key = p_key);
END //

DROP PROCEDURE IF EXISTS HitungTabSaldoNasabah //
CREATE PROCEDURE HitungTabSaldoNasabah(IN p_rekening VARCHAR(20))
    MODIFIES SQL DATA
BEGIN
    UPDATE data_tabungan_master
       SET tab_saldo_efektif = (SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar), 0)
                                  FROM data_tabungan_trans
                                 WHERE trans_rekening = p_rekening
                                   AND trans_status IN (0, 1))
     WHERE tab_rekening = p_rekening;
END //

-- Monthly school (product 01) and meal (product 02) dues of the school year so
-- far: the class grade's tariff less what the holder paid in that month.
DROP PROCEDURE IF EXISTS HitungSppMakan //
CREATE PROCEDURE HitungSppMakan(IN p_rekening VARCHAR(20))
    MODIFIES SQL DATA
BEGIN
    DECLARE v_bulan DATE;
    DECLARE v_akhir DATE;
    DECLARE v_tarif_spp DECIMAL(18,2) DEFAULT 0;
    DECLARE v_tarif_makan DECIMAL(18,2) DEFAULT 0;
    DECLARE v_rek_spp VARCHAR(20);
    DECLARE v_rek_makan VARCHAR(20);
    DECLARE v_bayar_spp DECIMAL(18,2);
    DECLARE v_bayar_makan DECIMAL(18,2);
    DECLARE v_spp DECIMAL(18,2);
    DECLARE v_makan DECIMAL(18,2);

    SELECT COALESCE(MAX(t.tarif_spp), 0), COALESCE(MAX(t.tarif_makan), 0)
      INTO v_tarif_spp, v_tarif_makan
      FROM data_tabungan_master m
      JOIN data_nasabah n ON n.nasabah_kode = m.tab_nasabah
      JOIN data_tarif t ON t.tarif_tingkat = LEFT(n.nasabah_kelas, 1)
     WHERE m.tab_rekening = p_rekening;
    SELECT MAX(lumora_rekening) INTO v_rek_spp FROM data_lumora_produk WHERE lumora_kode = '01';
    SELECT MAX(lumora_rekening) INTO v_rek_makan FROM data_lumora_produk WHERE lumora_kode = '02';

    SET v_akhir = DATE_FORMAT(CURDATE(), '%Y-%m-01');
    SET v_bulan = IF(MONTH(CURDATE()) >= 7, MAKEDATE(YEAR(CURDATE()), 1) + INTERVAL 6 MONTH,
                     MAKEDATE(YEAR(CURDATE()) - 1, 1) + INTERVAL 6 MONTH);

    DELETE FROM temp_spp;
    WHILE v_bulan <= v_akhir DO
        SELECT COALESCE(SUM(IF(trans_rekening = v_rek_spp, trans_jumlah_masuk, 0)), 0),
               COALESCE(SUM(IF(trans_rekening = v_rek_makan, trans_jumlah_masuk, 0)), 0)
          INTO v_bayar_spp, v_bayar_makan
          FROM data_tabungan_trans
         WHERE trans_ob_rekening = p_rekening
           AND trans_kode = '15'
           AND trans_rekening IN (v_rek_spp, v_rek_makan)
           AND trans_status IN (0, 1)
           AND trans_tanggal >= v_bulan AND trans_tanggal < v_bulan + INTERVAL 1 MONTH;
        SET v_spp = GREATEST(0, v_tarif_spp - v_bayar_spp);
        SET v_makan = GREATEST(0, v_tarif_makan - v_bayar_makan);
        INSERT INTO temp_spp (temp_rekening, temp_periode, temp_angsuran_spp, temp_angsuran_makan,
                              temp_nama, temp_jumlah, temp_keterangan)
        VALUES (p_rekening, DATE_FORMAT(v_bulan, '%Y-%m'), v_spp, v_makan,
                ELT(MONTH(v_bulan), 'Januari', 'Februari', 'Maret', 'April', 'Mei', 'Juni', 'Juli',
                    'Agustus', 'September', 'Oktober', 'November', 'Desember'),
                v_spp + v_makan, IF(v_spp + v_makan = 0, 'LUNAS', 'BELUM LUNAS'));
        SET v_bulan = v_bulan + INTERVAL 1 MONTH;
    END WHILE;
END //

DELIMITER ;
