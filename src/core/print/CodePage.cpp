#include "core/print/CodePage.h"

#include <QStringConverter>
#include <QStringEncoder>
#include <iconv.h>
#include <optional>

namespace {
// iconv with the conversion state dropped on every exit.
class IconvHandle
{
public:
    explicit IconvHandle(const QString& toCode) : m_handle(iconv_open(toCode.toLatin1().constData(), "UTF-8")) {}
    ~IconvHandle()
    {
        if (isValid())
            iconv_close(m_handle);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool isValid() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    // The single byte for one character, or nothing when the code page has no
    // such character (or needs more than one byte for it).
    std::optional<char> convert(const QByteArray& utf8)
    {
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr); // a fresh start for every character
        char out[8];
        char* in = const_cast<char*>(utf8.constData());
        std::size_t inLeft = std::size_t(utf8.size());
        char* outPtr = out;
        std::size_t outLeft = sizeof(out);
        if (iconv(m_handle, &in, &inLeft, &outPtr, &outLeft) == std::size_t(-1) || inLeft != 0)
            return std::nullopt;
        // Flush a stateful code page's closing sequence: it would be a second byte.
        if (iconv(m_handle, nullptr, nullptr, &outPtr, &outLeft) == std::size_t(-1))
            return std::nullopt;
        if (outPtr - out != 1)
            return std::nullopt;
        return out[0];
    }

private:
    iconv_t m_handle;
};

bool isLatin1(const QString& name)
{
    const std::optional<QStringConverter::Encoding> encoding =
        QStringConverter::encodingForName(name.toLatin1().constData());
    return encoding == QStringConverter::Latin1;
}

// Qt's other encodings are Unicode ones (or the locale's, usually UTF-8): not
// what a receipt printer expects.
bool isUnicode(const QString& name)
{
    return QStringConverter::encodingForName(name.toLatin1().constData()).has_value() && !isLatin1(name);
}

// Characters outside the BMP as one "?", as the printer will show them, so a
// surrogate pair does not turn into two.
QString withOneUnitPerCharacter(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result += QLatin1Char('?');
            ++i;
        } else if (c.isSurrogate()) {
            result += QLatin1Char('?');
        } else {
            result += c;
        }
    }
    return result;
}
} // namespace

CodePage::CodePage(const QString& name) : m_name(name.trimmed())
{
    if (isLatin1(m_name)) {
        m_kind = Kind::Latin1;
    } else if (isSupported(m_name)) {
        m_kind = Kind::Iconv;
    } else {
        m_kind = Kind::Latin1;
        m_name = QLatin1String(defaultName);
        m_fallback = true;
    }
}

bool CodePage::isSupported(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || isUnicode(trimmed))
        return false;
    if (isLatin1(trimmed))
        return true;
    IconvHandle iconv(trimmed);
    if (!iconv.isValid())
        return false;
    for (char c = 0x01; c < 0x7f; ++c) {
        const std::optional<char> converted = iconv.convert(QByteArray(1, c));
        if (!converted || *converted != c)
            return false;
    }
    return true;
}

QByteArray CodePage::encode(const QString& text) const
{
    const QString units = withOneUnitPerCharacter(text);
    if (m_kind == Kind::Latin1) {
        // Qt's Latin-1 encoder writes "?" for what Latin-1 lacks.
        QStringEncoder encoder(QStringConverter::Latin1);
        return encoder.encode(units);
    }
    IconvHandle iconv(m_name);
    QByteArray result;
    result.reserve(units.size());
    for (const QChar c : units) {
        if (c.unicode() < 0x80) {
            result += char(c.unicode()); // ASCII is kept as it is, see isSupported()
            continue;
        }
        const std::optional<char> converted = iconv.isValid() ? iconv.convert(QString(c).toUtf8()) : std::nullopt;
        result += converted.value_or('?');
    }
    return result;
}
