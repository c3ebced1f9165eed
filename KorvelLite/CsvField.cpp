/*
 * Inner quotes are doubled before the outer pair is added, which must stay single: a"b becomes
 * "a""b", while plain text passes unchanged.
 */
#include "CsvField.h"

QByteArray CsvField(const QString &text)
{
    QString field = text;
    if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
        field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r')) ||
        field != field.trimmed()) {
        field.replace(QLatin1String("\""), QLatin1String("\"\""));
        field = QLatin1Char('"') + field + QLatin1Char('"');
    }
    return field.toUtf8();
}
