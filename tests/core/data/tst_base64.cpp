/*
 * Tests decodeBase64 and decodeTripleBase64. Single-pass decoding skips whitespace and characters
 * outside the alphabet, and it drops a trailing group that is incomplete. Triple decoding undoes
 * three rounds of QByteArray::toBase64, which is the form used for encoded settings. That form
 * must also decode the same way when it is wrapped over several lines.
 */
#include "core/data/Base64.h"

#include <QTest>

class TestBase64 : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data();
    void decodes();
    void tripleEncodedSettings_data();
    void tripleEncodedSettings();
};

void TestBase64::decodes_data()
{
    QTest::addColumn<QString>("encoded");
    QTest::addColumn<QString>("plain");
    QTest::newRow("full groups") << "MzMwNg=="
                                 << "3306";
    QTest::newRow("no padding") << "bHVtb3Jh"
                                << "lumora";
    QTest::newRow("one pad: one byte fewer") << "a2lvc2s="
                                             << "kiosk";
    QTest::newRow("two pads: two bytes fewer") << "a2lvc2sx"
                                               << "kiosk1";
    QTest::newRow("two pads") << "YQ=="
                              << "a";
    // Spaces, CR/LF and stray symbols are skipped, so the broken inputs decode to the same text as
    // the unbroken "no padding" row.
    QTest::newRow("spaces and line breaks ignored") << "bHVt\r\nb3 Jh"
                                                    << "lumora";
    QTest::newRow("stray characters ignored") << "bHVt*b3Jh!"
                                              << "lumora";
    QTest::newRow("empty") << ""
                           << "";
    // Six characters make one full four-character group plus two left over. The leftover pair is
    // dropped, so only the three bytes of the complete group come out.
    QTest::newRow("incomplete group dropped") << "bHVtb3"
                                              << "lum";
    // Decoded bytes become Latin-1 characters, one QChar per byte, and are not read as UTF-8.
    QTest::newRow("latin-1 byte") << "6Q==" << QString(QChar(0xE9));
}

void TestBase64::decodes()
{
    QFETCH(QString, encoded);
    QFETCH(QString, plain);
    QCOMPARE(decodeBase64(encoded), plain);
}

void TestBase64::tripleEncodedSettings_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("port") << "3306";
    QTest::newRow("host") << "db.sekolah.local";
    QTest::newRow("password with symbols") << "p@ss w0rd!=";
}

void TestBase64::tripleEncodedSettings()
{
    QFETCH(QString, plain);
    // The input is encoded through toLatin1, matching the Latin-1 text that decoding returns.
    QByteArray encoded = plain.toLatin1();
    for (int i = 0; i < 3; ++i)
        encoded = encoded.toBase64();
    QCOMPARE(decodeTripleBase64(QString::fromLatin1(encoded)), plain);
    // The same value broken over several lines decodes the same way.
    QString wrapped = QString::fromLatin1(encoded);
    // A newline goes in every 8 characters, counting back from the end and stopping before
    // position 0. Because inserting runs from the back, the lower offsets stay valid and the text
    // never starts with a newline.
    for (qsizetype at = wrapped.size() - 8; at > 0; at -= 8)
        wrapped.insert(at, QLatin1String("\n"));
    QCOMPARE(decodeTripleBase64(wrapped), plain);
}

QTEST_APPLESS_MAIN(TestBase64)
#include "tst_base64.moc"
