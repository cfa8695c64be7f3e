/*
 * Decodes Base64 after filtering the input down to alphabet characters and "=", and decodes three
 * times over for stored connection settings.
 */
#include "core/data/Base64.h"

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int alphabetPosition(QChar c)
{
    // NUL is excluded because strchr would find the string's terminator and return a position for
    // it; non-ASCII characters never match.
    const char* found = c.unicode() < 128 && c.unicode() != 0 ? strchr(kAlphabet, c.toLatin1()) : nullptr;
    return found ? int(found - kAlphabet) : -1;
}
} // namespace

QString decodeBase64(const QString& encoded)
{
    QString clean;
    clean.reserve(encoded.size());
    for (QChar c : encoded) {
        if (c == QLatin1Char('=') || alphabetPosition(c) >= 0)
            clean.append(c);
    }
    const qsizetype n = clean.size();
    const int padding = clean.endsWith(QLatin1String("==")) ? 2 : clean.endsWith(QLatin1Char('=')) ? 1 : 0;
    // Characters beyond the last full group of four are ignored; "=" padding trims one or two
    // bytes off the last group.
    const qsizetype outputSize = qMax<qsizetype>(0, (n / 4) * 3 - padding);
    QByteArray output(outputSize, '\0');
    for (qsizetype group = 0; group < n / 4; ++group) {
        int k[4];
        for (int j = 0; j < 4; ++j)
            k[j] = qMax(0, alphabetPosition(clean.at(group * 4 + j))); // "=" counts as 0
        const qsizetype at = group * 3;
        // Four 6-bit values become three bytes: for k = {1, 2, 3, 4} the bytes are 4, 32 and 196.
        const char bytes[3] = {char(k[0] * 4 + k[1] / 16), char((k[1] % 16) * 16 + k[2] / 4),
                               char((k[2] % 4) * 64 + k[3])};
        for (int j = 0; j < 3; ++j) {
            if (at + j < outputSize)
                output[at + j] = bytes[j];
        }
    }
    return QString::fromLatin1(output);
}

QString decodeTripleBase64(const QString& encoded)
{
    return decodeBase64(decodeBase64(decodeBase64(encoded)));
}
