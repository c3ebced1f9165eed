/*
 * Converts between raw bytes and a printable backslash notation, in both directions. Escaping
 * works one byte at a time and cannot fail, while unescaping walks the text with an index that the
 * escape reader moves forward itself. Whatever the escaping side writes, the unescaping side turns
 * back into the same bytes.
 */
#include "TextEscapes.h"

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray EscapeByte(unsigned char c)
{
    switch (c) {
    case '\\':
        return "\\\\";
    case '"':
        return "\\\"";
    case '\r':
        return "\\r";
    case '\n':
        return "\\n";
    case '\t':
        return "\\t";
    default:
        break;
    }
    if (c >= 0x20 && c < 0x7F)
        return QByteArray(1, char(c));
    static const char digits[] = "0123456789ABCDEF";
    // Two digits are written even for small values, so a following character is not absorbed on
    // reading: byte 0x01 and then 'A' gives \x01A, which reads back as the same two bytes.
    return QByteArray("\\x") + digits[c >> 4] + digits[c & 0x0F];
}

// Reads the escape that starts after the backslash at text[i]; advances i past it.
bool TakeEscape(const QByteArray &text, int &i, QByteArray &out, QString &error)
{
    if (i + 1 >= text.size()) {
        error = QStringLiteral("a backslash ends the text (write \\\\ for a backslash)");
        return false;
    }
    const char code = text[i + 1];
    // From here i is past the code letter, so only \x has more to consume.
    i += 2;
    switch (code) {
    case '\\':
        out += '\\';
        return true;
    case '"':
        out += '"';
        return true;
    case 'r':
        out += '\r';
        return true;
    case 'n':
        out += '\n';
        return true;
    case 't':
        out += '\t';
        return true;
    case '0':
        out += '\0';
        return true;
    case 'x':
        break;
    default:
        error = QStringLiteral("unknown escape \\%1").arg(QLatin1Char(code));
        return false;
    }
    // Staying at -1 means no digit was found; \x41 goes 4, then 4 * 16 + 1 = 65.
    int value = -1;
    for (int digits = 0; digits < 2 && i < text.size() && HexValue(text[i]) >= 0; ++digits, ++i)
        value = (value < 0 ? 0 : value * 16) + HexValue(text[i]);
    if (value < 0) {
        error = QStringLiteral("\\x must be followed by one or two hexadecimal digits");
        return false;
    }
    out += char(value);
    return true;
}

} // namespace

QByteArray EscapeBytes(const QByteArray &bytes)
{
    QByteArray escaped;
    for (char c : bytes)
        escaped += EscapeByte(static_cast<unsigned char>(c));
    return escaped;
}

bool UnescapeText(const QByteArray &text, QByteArray &bytes, QString &error)
{
    QByteArray out;
    int i = 0;
    while (i < text.size()) {
        if (text[i] != '\\') {
            out += text[i++];
            continue;
        }
        if (!TakeEscape(text, i, out, error))
            return false;
    }
    // Assigned only after the whole text has parsed, so a failure leaves the caller's bytes
    // untouched.
    bytes = out;
    return true;
}
