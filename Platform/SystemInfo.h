#pragma once
// What the program asks of the system about the user and the machine.

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>

// The number and date formats of a locale, as the program uses them.
struct TFormatSettings
{
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandSeparator = QLatin1Char(',');
    QString shortDateFormat; // Qt date format, e.g. "dd/MM/yyyy"
    QString longTimeFormat;  // Qt time format without a time zone, e.g. "HH:mm:ss"
};

namespace SystemInfo {

// The user's documents folder (XDG documents folder, following HOME), created when it does
// not exist yet, without a trailing separator.
QString DocumentsFolder();
// The logged-on user's name; the empty text when the system cannot give it.
QString UserName();
QString ComputerName();
// The operating system's own name and version, e.g. "Debian GNU/Linux 12 (bookworm)".
QString OperatingSystemName();
// The locale of the user's language (QLocale's default, which tests may set).
QLocale UserLocale();
// A number standing for the locale, stable for one locale.
qint32 LocaleId(const QLocale &locale);
TFormatSettings FormatSettingsFor(const QLocale &locale);
// A date and time as the program's files write it: short date, one blank, long time.
QString FileDateTimeText(const QDateTime &moment, const TFormatSettings &formats);
QString CurrentDirectory();
QString ProgramPath();

} // namespace SystemInfo
