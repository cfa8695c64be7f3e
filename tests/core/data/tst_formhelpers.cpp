/*
 * Tests three form helpers. getPiece picks one delimited piece out of a text,
 * formatHardwareAddress renders bytes as dash-separated hex, and getMacAddress resolves an IP
 * address through a HardwareAddressLookup. StubLookup returns a fixed answer and records the
 * address it was asked about, so the lookup tests need no network.
 */
#include "core/data/FormHelpers.h"

#include <QTest>

namespace {
class StubLookup final : public HardwareAddressLookup
{
public:
    explicit StubLookup(std::optional<QByteArray> answer) : m_answer(std::move(answer)) {}
    std::optional<QByteArray> lookup(const QHostAddress& address) const override
    {
        asked = address.toString();
        return m_answer;
    }
    // It is mutable so that the const lookup() can record the address it was asked about.
    mutable QString asked;

private:
    std::optional<QByteArray> m_answer;
};
} // namespace

class TestFormHelpers : public QObject
{
    Q_OBJECT

private slots:
    void getPiece_data();
    void getPiece();
    void negativePieceNumberIsRewritten();
    void hardwareAddressText_data();
    void hardwareAddressText();
    void macAddressLookup_data();
    void macAddressLookup();
};

void TestFormHelpers::getPiece_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("piece");
    // Pieces are numbered from 1 and come back trimmed. Numbers 0, past the end, or before the
    // first piece give an empty string.
    QTest::newRow("first, trimmed") << "A : B C" << 1 << "A";
    QTest::newRow("second") << "A : B C" << 2 << "B C";
    // A negative number counts from the end, so -1 selects the last piece.
    QTest::newRow("last by -1") << "A : B C" << -1 << "B C";
    QTest::newRow("past the end") << "A : B C" << 3 << "";
    QTest::newRow("zero") << "A : B" << 0 << "";
    QTest::newRow("empty text") << "" << 1 << "";
    // With no delimiter in the text, piece 1 is the trimmed text, while piece 2 is the whole text
    // as it stands.
    QTest::newRow("no delimiter, piece 1 trimmed") << " SPP " << 1 << "SPP";
    QTest::newRow("no delimiter, piece 2 untrimmed") << " SPP " << 2 << " SPP ";
    QTest::newRow("product entry name") << "03 : BUKU TULIS" << 2 << "BUKU TULIS";
    QTest::newRow("null name") << "03 : " << 2 << "";
    QTest::newRow("before the first") << "A : B" << -3 << "";
}

void TestFormHelpers::getPiece()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, piece);
    QCOMPARE(::getPiece(text, QLatin1Char(':'), n), piece);
}

void TestFormHelpers::negativePieceNumberIsRewritten()
{
    // n is passed by reference and rewritten to its positive position: -1 in a three-piece text
    // becomes 3.
    int n = -1;
    QCOMPARE(::getPiece(QStringLiteral("A : B : C"), QLatin1Char(':'), n), QStringLiteral("C"));
    QCOMPARE(n, 3);
}

void TestFormHelpers::hardwareAddressText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("zeros as 00") << QByteArray::fromHex("001B213A4F5C") << "00-1B-21-3A-4F-5C";
    // Each byte is printed in upper-case hex without a leading zero, except that a zero byte
    // prints as "00": 0C gives C, 01 gives 1, 00 gives 00.
    QTest::newRow("no leading zero") << QByteArray::fromHex("0C05AB000102") << "C-5-AB-00-1-2";
    QTest::newRow("upper case") << QByteArray::fromHex("ABCDEFFF0A10") << "AB-CD-EF-FF-A-10";
}

void TestFormHelpers::hardwareAddressText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(formatHardwareAddress(bytes), text);
}

void TestFormHelpers::macAddressLookup_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<std::optional<QByteArray>>("answer");
    QTest::addColumn<QString>("expected"); // empty: no address
    const auto mac = std::optional<QByteArray>(QByteArray::fromHex("001B213A4F5C"));
    QTest::newRow("found") << "192.168.1.20" << mac << "00-1B-21-3A-4F-5C";
    QTest::newRow("nobody answers") << "192.168.1.21" << std::optional<QByteArray>() << "";
    QTest::newRow("first four bytes zero")
        << "192.168.1.22" << std::optional<QByteArray>(QByteArray::fromHex("000000001122")) << "";
    QTest::newRow("empty answer") << "192.168.1.23" << std::optional<QByteArray>(QByteArray()) << "";
    QTest::newRow("not an address") << "not-an-ip" << mac << "";
    QTest::newRow("zero address") << "0.0.0.0" << mac << "";
}

void TestFormHelpers::macAddressLookup()
{
    QFETCH(QString, ip);
    QFETCH(std::optional<QByteArray>, answer);
    QFETCH(QString, expected);
    const StubLookup lookup(answer);
    const std::optional<QString> text = getMacAddress(ip, lookup);
    QCOMPARE(text.value_or(QString()), expected);
    // An empty expected string stands for no result. value_or alone cannot tell an empty address
    // from none, so has_value is checked as well.
    QCOMPARE(text.has_value(), !expected.isEmpty());
}

QTEST_APPLESS_MAIN(TestFormHelpers)
#include "tst_formhelpers.moc"
