/*
 * Stateless questions to Qt about the user, the machine and the locale, answered anew on every
 * call. FormatSettingsFor turns a QLocale into separators and Qt format strings, and
 * FileDateTimeText writes a moment with them, so text written from one TFormatSettings value keeps
 * its format even if the default locale changes.
 */
#include "SystemInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>
#include <QtGlobal>

namespace SystemInfo {

QString DocumentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt gives an empty path when it cannot determine the folder; nothing is created then.
    if (folder.isEmpty())
        return QString();
    QDir().mkpath(folder);
    // The size test keeps a bare root: "/" stays "/", while "/home/a//" becomes "/home/a".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return QDir::toNativeSeparators(folder);
}

QString UserName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    return name;
}

QString ComputerName()
{
    return QSysInfo::machineHostName();
}

QString OperatingSystemName()
{
    return QSysInfo::prettyProductName();
}

QLocale UserLocale()
{
    return QLocale();
}

qint32 LocaleId(const QLocale &locale)
{
    // The factor leaves three digits for the territory: language 30 with territory 5 gives 30005.
    return qint32(locale.language()) * 1000 + qint32(locale.territory());
}

TFormatSettings FormatSettingsFor(const QLocale &locale)
{
    TFormatSettings formats;
    formats.decimalSeparator = locale.decimalPoint().at(0);
    // A locale may have no group separator, and at(0) needs at least one character.
    formats.thousandSeparator =
        locale.groupSeparator().isEmpty() ? QChar(' ') : locale.groupSeparator().at(0);
    formats.shortDateFormat = locale.dateFormat(QLocale::ShortFormat);
    QString time = locale.timeFormat(QLocale::LongFormat);
    // Files carry local time without a zone name.
    time.remove(QLatin1Char('t'));
    // Removing the zone letters leaves their blank behind: "HH:mm:ss t" is "HH:mm:ss " until
    // trimmed.
    formats.longTimeFormat = time.trimmed();
    return formats;
}

QString FileDateTimeText(const QDateTime &moment, const TFormatSettings &formats)
{
    return moment.date().toString(formats.shortDateFormat) + QLatin1Char(' ') +
           moment.time().toString(formats.longTimeFormat);
}

QString CurrentDirectory()
{
    return QDir::currentPath();
}

QString ProgramPath()
{
    return QCoreApplication::applicationFilePath();
}

} // namespace SystemInfo
