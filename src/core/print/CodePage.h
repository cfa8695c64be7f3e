#pragma once

#include <QByteArray>
#include <QString>

// The receipt printer's single-byte character set. Latin-1 is converted by Qt;
// any other single-byte code page the C library knows (e.g. "CP437",
// "CP850", "CP858", "CP1252") through iconv. Every character becomes exactly
// one byte: one the code page cannot show becomes "?", so columns stay aligned.
class CodePage
{
public:
    static constexpr const char* defaultName = "ISO-8859-1";

    // A name that is not a usable single-byte code page falls back to Latin-1
    // (see isFallback()), so a misspelt setting still prints readable receipts.
    explicit CodePage(const QString& name = QLatin1String(defaultName));

    // The name actually in use, and whether the requested one had to be replaced.
    const QString& name() const { return m_name; }
    bool isFallback() const { return m_fallback; }

    QByteArray encode(const QString& text) const;

    // Whether `name` is a single-byte code page that keeps ASCII as it is (so
    // the job's CR LF and the printer's commands survive).
    static bool isSupported(const QString& name);

private:
    enum class Kind
    {
        Latin1,
        Iconv
    };

    Kind m_kind = Kind::Latin1;
    QString m_name;
    bool m_fallback = false;
};
