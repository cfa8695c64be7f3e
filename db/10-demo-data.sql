-- Demo data for the bundled local database: an institution, products, shop
-- items, receipt settings and 300 students with cards, PINs and history.
-- Student n has card CARD + n (six digits), account 0110 + n, customer number
-- NSB + n (seven digits); every PIN is 123456 except student 3 (blocked) and
-- student 4 (PIN 246810).

USE `lumora`;
DELETE FROM set_app;
INSERT INTO set_app (app_case, app_text) VALUES
    ('AppName', 'LumoraApp'),
    ('Channel', 'KIOSK01'),
    ('LembagaNama', 'SMP HARAPAN BANGSA'),
    ('LembagaAlamat', 'Jl. Melati No. 12, Bandung'),
    ('MutasiFontSize', '12'),
    ('SelfOrder', '1'),
    ('Version', '1.0.2');

DELETE FROM set_cetakan;
INSERT INTO set_cetakan (cetakan_case, cetakan_text) VALUES
    ('StrukPanjangKertas', '32'),
    ('StrukTabKiri', '0'),
    ('StrukHeader1', 'SMP HARAPAN BANGSA'),
    ('StrukHeader2', 'KOPERASI SISWA'),
    ('StrukHeader3', 'Jl. Melati No. 12'),
    ('StrukHeader4', 'Bandung'),
    ('StrukFooterText', 'Terima kasih'),
    ('StrukTabBawah', '3');

DELETE FROM data_pengguna_alias;
INSERT INTO data_pengguna_alias (user_alias, user_nama) VALUES ('', 'KIOSK'), ('admin', 'Administrator');
DELETE FROM log_login;
DELETE FROM log_transaksi;
DELETE FROM data_transaksi;

USE `vovizado-dev`;
DELETE FROM app_info;
INSERT INTO app_info (info_key, info_value)
VALUES ('TanggalMigrasi', DATE_FORMAT(CURDATE() - INTERVAL 1 YEAR, '%Y-%m-01'));

DELETE FROM data_tarif;
INSERT INTO data_tarif (tarif_tingkat, tarif_spp, tarif_makan) VALUES
    ('7', 350000, 450000), ('8', 375000, 450000), ('9', 400000, 450000);

DELETE FROM data_lumora_produk;
INSERT INTO data_lumora_produk (lumora_kode, lumora_nama, lumora_rekening, lumora_nominal, lumora_otomatis, lumora_status) VALUES
    ('01', 'SPP', '9000000001', 0, 0, 1),
    ('02', 'UANG MAKAN', '9000000002', 0, 0, 1),
    ('03', 'BUKU TULIS', '9000000003', 15000, 1, 1),
    ('04', 'SERAGAM OLAHRAGA', '9000000004', 125000, 1, 1),
    ('05', 'STUDY TOUR', '9000000005', 0, 0, 0),
    ('10', 'INFAQ', '9000000010', 0, 0, 1),
    ('11', 'WAKAF', '9000000011', 0, 0, 1),
    ('12', 'KARTU PELAJAR', '9000000012', 20000, 1, 1);

DELETE FROM data_nasabah;
INSERT INTO data_nasabah (nasabah_kode, nasabah_nama, nasabah_alamat, nasabah_kelas)
SELECT CONCAT('NSB', LPAD(seq, 7, '0')),
       CONCAT(ELT(1 + seq % 20, 'Ahmad', 'Siti', 'Budi', 'Dewi', 'Rizki', 'Nur', 'Fajar', 'Aisyah', 'Dimas',
                  'Putri', 'Hafiz', 'Zahra', 'Ilham', 'Nabila', 'Yusuf', 'Salsabila', 'Farhan', 'Kirana',
                  'Arif', 'Laila'), ' ',
              ELT(1 + (seq DIV 20) % 15, 'Pratama', 'Lestari', 'Santoso', 'Rahmawati', 'Hidayat', 'Saputra',
                  'Wulandari', 'Nugroho', 'Permata', 'Kurniawan', 'Maharani', 'Setiawan', 'Anggraini',
                  'Firmansyah', 'O''Neil')),
       CONCAT('Jl. ', ELT(1 + seq % 6, 'Kenanga', 'Mawar', 'Anggrek', 'Flamboyan', 'Cempaka', 'Dahlia'),
              ' No. ', 1 + seq % 97, ', Bandung'),
       ELT(1 + (seq - 1) % 6, '7A', '7B', '8A', '8B', '9A', '9B')
  FROM seq_1_to_300;

DELETE FROM data_tabungan_master;
INSERT INTO data_tabungan_master (tab_rekening, tab_rfid, tab_pin, tab_nasabah, tab_alternatif,
                                  tab_limit_jajan, tab_limit_transfer)
SELECT CONCAT('0110', LPAD(seq, 8, '0')), CONCAT('CARD', LPAD(seq, 6, '0')),
       CASE seq WHEN 3 THEN '#*#*#*' WHEN 4 THEN '246810' ELSE '123456' END,
       CONCAT('NSB', LPAD(seq, 7, '0')), CONCAT('2024', LPAD(seq, 4, '0')),
       50000, 100000
  FROM seq_1_to_300;
-- The institution's receiving accounts have no card.
INSERT INTO data_tabungan_master (tab_rekening, tab_rfid, tab_pin, tab_nasabah)
SELECT DISTINCT lumora_rekening, NULL, '', 'LEMBAGA' FROM data_lumora_produk;
INSERT INTO data_tabungan_master (tab_rekening, tab_rfid, tab_pin, tab_nasabah)
VALUES ('9000000099', NULL, '', 'LEMBAGA');

-- Six months of history, all confirmed (status 1): a monthly deposit and two
-- canteen purchases a month. Numbers use the back office's own prefix.
DELETE FROM data_tabungan_trans;
INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, trans_nasabah,
                                 trans_channel, trans_rfid, trans_jumlah_masuk, trans_jumlah_keluar,
                                 trans_ob_jenis, trans_ob_rekening, trans_uraian, trans_status,
                                 trans_reg_date, trans_reg_time, trans_reg_alias)
SELECT CONCAT('TAB', DATE_FORMAT(d.tgl, '%Y%m%d'), LPAD(s.seq, 4, '0')), d.tgl + INTERVAL 8 HOUR, '01', '01',
       CONCAT('0110', LPAD(s.seq, 8, '0')), CONCAT('NSB', LPAD(s.seq, 7, '0')), 'TELLER', '',
       250000 + 50000 * (s.seq % 5), 0, 0, '', 'SETORAN TUNAI', 1, d.tgl, d.tgl + INTERVAL 8 HOUR, 'admin'
  FROM seq_1_to_300 s
  JOIN (SELECT DATE_FORMAT(CURDATE() - INTERVAL m.seq MONTH, '%Y-%m-05') AS tgl FROM seq_1_to_6 m) d;

INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, trans_nasabah,
                                 trans_channel, trans_rfid, trans_jumlah_masuk, trans_jumlah_keluar,
                                 trans_ob_jenis, trans_ob_rekening, trans_uraian, trans_status,
                                 trans_reg_date, trans_reg_time, trans_reg_alias)
SELECT CONCAT('KNT', DATE_FORMAT(d.tgl, '%Y%m%d'), LPAD(s.seq, 4, '0')), d.tgl + INTERVAL 12 HOUR, '14', '01',
       CONCAT('0110', LPAD(s.seq, 8, '0')), CONCAT('NSB', LPAD(s.seq, 7, '0')), 'KANTIN',
       CONCAT('CARD', LPAD(s.seq, 6, '0')), 0, 10000 + 1000 * (s.seq % 9), 1, '9000000099',
       'BELANJA KANTIN', 1, d.tgl, d.tgl + INTERVAL 12 HOUR, 'kantin'
  FROM seq_1_to_300 s
  JOIN (SELECT DATE_FORMAT(CURDATE() - INTERVAL m.seq MONTH, '%Y-%m-12') AS tgl FROM seq_1_to_6 m
        UNION ALL
        SELECT DATE_FORMAT(CURDATE() - INTERVAL m.seq MONTH, '%Y-%m-20') FROM seq_1_to_6 m) d;

UPDATE data_tabungan_master m
   SET tab_saldo_efektif = (SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar), 0)
                              FROM data_tabungan_trans t WHERE t.trans_rekening = m.tab_rekening);

DELETE FROM temp_spp;

USE `aio-pelnu`;
DELETE FROM set_app;
INSERT INTO set_app (app_case, app_text) VALUES ('NoRekening', '9000000020'), ('OngkosKirim', '2000');
INSERT INTO `vovizado-dev`.data_tabungan_master (tab_rekening, tab_rfid, tab_pin, tab_nasabah)
VALUES ('9000000020', NULL, '', 'PELNU');

DELETE FROM data_barang_master;
INSERT INTO data_barang_master (barang_kode, barang_nama, barang_harga) VALUES
    ('B001', 'Air Mineral 600ml', 4000),
    ('B002', 'Roti Coklat', 6000),
    ('B003', 'Nasi Goreng', 15000),
    ('B004', 'Mie Ayam', 13000),
    ('B005', 'Susu Kotak', 5000),
    ('B006', 'Pisang Goreng', 3000),
    ('B007', 'Pulpen', 3500),
    ('B008', 'Buku Tulis 38 lembar', 5500);
DELETE FROM data_barang_order;
DELETE FROM data_barang_order_list;
DELETE FROM data_transaksi;
