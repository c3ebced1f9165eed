/*
 * Collects facts about the program, the system, the registry settings, the stage and the slide as
 * text for a support request. SupportReportLines builds a full report as a list of lines, and
 * SupportEmailBody a shorter one as a single string; both take values prepared by the caller from
 * a TSupportSnapshot. The registry, system and application parts are guarded separately in each,
 * so a failure in one leaves an error line and the next still runs. MailtoUrl packs an address,
 * subject and body into a link, which OpenMailLink can hand to the desktop.
 */
#include "SupportReport.h"

#include "DesktopShell.h"
#include "Dialogs.h"
#include "KORgloblShared.h"
#include "KORlibUtils.h"
#include "KorLibShared.h"
#include "KorvelError.h"
#include "KorvelLiteLib.h"
#include "LoadedLibraries.h"
#include "MicroscopeSlide.h"
#include "Process.h"
#include "SteppingStage.h"
#include "SystemInfo.h"

#include <QDateTime>
#include <QUrl>
#include <exception>

namespace {

// The headings in both reports spell these paths out again as literals, so a changed key has to be
// changed there too.
const QString keyKorvel = QStringLiteral("\\Software\\Korvel");
const QString keyKorvelShared = QStringLiteral("\\Software\\KorvelShared");
const QString keyKorvelLite = QStringLiteral("\\Software\\KorvelLite");

QString DateTimeText(const QDateTime &moment)
{
    // Uses the program's current format settings, so every date in the reports is written the same
    // way.
    return SystemInfo::FileDateTimeText(moment, CurrentFormatSettings());
}

// Runs one part of a report; a failure adds its message after errorPrefix and the report
// goes on with the next part.
template <class Fill> void Section(QStringList &lines, const QString &errorPrefix, Fill fill)
{
    // Lines added before a throw stay in the list, so a part can appear half filled, followed by
    // its error line.
    try {
        fill();
    } catch (const std::exception &error) {
        lines << errorPrefix + ErrorText(error);
    }
}

void AddRegistrySettings(QStringList &lines)
{
    lines << QStringLiteral("key \\Software\\Korvel:");
    // The report depends on this call adding to lines and not replacing them, or the heading above
    // would be lost.
    RegistryValuesToList(keyKorvel, lines);
    lines << QString() << QStringLiteral("key \\Software\\KorvelShared:");
    RegistryValuesToList(keyKorvelShared, lines);
    lines << QString() << QStringLiteral("key \\Software\\KorvelLite:");
    RegistryValuesToList(keyKorvelLite, lines);
}

void AddOperatingSystemSettings(QStringList &lines, const QString &versionName)
{
    // The + binds tighter than <<, so each label and its value become one line before they are
    // added.
    lines << QStringLiteral("Operating System: ") + OpSysDisplayName()
          << QStringLiteral("User: ") + GetCurrentUserName()
          << QStringLiteral("Compiled as: ") + versionName
          << QStringLiteral("Personal folder: ") + PersonalDocumentsFolder()
          << QStringLiteral("Current directory: ") + SystemInfo::CurrentDirectory();
}

// The libraries this copy of the program is actually running with, so that a report names
// the Qt build and the system libraries behind a fault.
void AddLoadedLibraries(QStringList &lines)
{
    for (const QString &file : LoadedSharedLibraries()) {
        // Gives two lines for each library, the second indented under the file it belongs to.
        lines << QStringLiteral("File: ") + file
              << QStringLiteral("  ChangeDate: ") + DateTimeText(Process::FileModified(file));
    }
}

void AddApplicationSettings(QStringList &lines)
{
    lines << QStringLiteral("Application name: ") + SystemInfo::ProgramPath()
          << QStringLiteral("Application CurrentHelpFile: ") + ApplicationHelpFile()
          << QStringLiteral("Application HelpFile: ") + DefaultHelpFile()
          << QStringLiteral("Application version: ") + KorvelLiteVersion()
          << QStringLiteral("Application date: ") + KorvelLiteVersionDate()
          << QStringLiteral("Additional / third party files, DLLs, etc.:");
    // Comes last because the line just added is its heading. If it throws, the application details
    // above are still in the report.
    AddLoadedLibraries(lines);
}

void AddLocaleSettings(QStringList &lines)
{
    // Asks for the user's locale itself, where DateTimeText goes by CurrentFormatSettings.
    const QLocale locale = SystemInfo::UserLocale();
    // The marks around the separator make a blank or unusual one visible: a comma appears as
    // <<,>>.
    lines << QStringLiteral("Locale id (retrieved afresh) : ") +
                 QString::number(SystemInfo::LocaleId(locale))
          << QStringLiteral("Decimal separator: <<") +
                 QString(SystemInfo::FormatSettingsFor(locale).decimalSeparator) +
                 QStringLiteral(">>");
}

// An object's settings report, or the single line failure when there is no object or its
// report fails.
template <class Object>
QStringList SettingsReport(const Object *object, void (Object::*report)(QStringList &) const,
                           const QString &failure)
{
    // Filled apart from the caller's report, so that an incomplete result can be thrown away.
    QStringList lines;
    try {
        if (!object)
            return {failure};
        (object->*report)(lines);
    } catch (const std::exception &) {
        // Drops whatever was gathered before the throw: the caller gets the whole report or the
        // one failure line, whereas Section keeps partial lines.
        return {failure};
    }
    return lines;
}

} // namespace

QString KorvelLiteVersion()
{
    // The version and its date are separate literals, so a new release has to change both.
    return QStringLiteral("V2.51");
}

QString KorvelLiteVersionDate()
{
    return QStringLiteral("October 2009");
}

QString SupportMailSubject()
{
    // The blank at the end is part of the text; MailtoUrl would carry it as %20.
    return QStringLiteral("From KORVEL installation ");
}

// A null stage is allowed and gives the single line "Failed to ReportCurrentStepperValues".
QStringList StageValuesReport(const TSteppingStage *stage)
{
    return SettingsReport(stage, &TSteppingStage::ReportCurrentStepperValues,
                          QStringLiteral("Failed to ReportCurrentStepperValues"));
}

QStringList SlideValuesReport(const TMicroscopeSlide *slide)
{
    return SettingsReport(slide, &TMicroscopeSlide::ReportCurrentSlideValues,
                          QStringLiteral("Failed to ReportCurrentSlideValues"));
}

QStringList SupportReportLines(const TSupportSnapshot &snapshot)
{
    QStringList lines;
    lines << QStringLiteral("Current directory: ") + SystemInfo::CurrentDirectory()
          << QStringLiteral("Application name: ") + SystemInfo::ProgramPath()
          << QStringLiteral("Personal folder: ") + PersonalDocumentsFolder()
          << DateTimeText(QDateTime::currentDateTime()) << QString()
          << QStringLiteral("Current registry settings:") << QString();
    // The lambda captures the same list that Section writes to, so an error line lands right after
    // the part that failed.
    Section(lines, QStringLiteral("Information from the registry error: "),
            [&] { AddRegistrySettings(lines); });

    lines << QString() << QStringLiteral("Operating System settings:");
    Section(lines, QStringLiteral("OpsSys / Directory information error: "),
            [&] { AddOperatingSystemSettings(lines, snapshot.versionName); });

    lines << QString() << QStringLiteral("Application settings:");
    Section(lines, QStringLiteral("Application information error: "),
            [&] { AddApplicationSettings(lines); });

    lines << QString() << QStringLiteral("Locale settings:");
    Section(lines, QStringLiteral("Locale settings error: "), [&] { AddLocaleSettings(lines); });

    lines << QString() << QStringLiteral("Current Stepper Values:");
    // Needs no Section, because SettingsReport already turns an exception into a line. This reads
    // the stage as it is now, while the two lists after it were filled in before the call.
    lines << StageValuesReport(snapshot.stage);
    lines << snapshot.stStageValues << snapshot.mScopeSlideValues;
    return lines;
}

QString SupportEmailBody(const TSupportSnapshot &snapshot)
{
    QStringList items;
    items << QStringLiteral("System information:") << DateTimeText(QDateTime::currentDateTime());
    try {
        // Unlike the full report, the mail leaves out the KorvelLite key.
        items << QString() << QStringLiteral("Current registry settings:")
              << QStringLiteral("key \\Software\\Korvel:") << RegistryValuesToText(keyKorvel)
              << QString() << QStringLiteral("key \\Software\\KorvelShared:")
              << RegistryValuesToText(keyKorvelShared);
    } catch (const std::exception &error) {
        items << QStringLiteral(" Error (information from the registry) ") + ErrorText(error);
    }
    try {
        // The stepper values come from the snapshot's ready-made lines, so the stage itself is not
        // read for the mail.
        items << QString() << QStringLiteral("System and application settings:")
              << QStringLiteral("Operating System: ") + OpSysDisplayName()
              << QStringLiteral("User: ") + GetCurrentUserName()
              << QStringLiteral("Personal folder: ") + PersonalDocumentsFolder()
              << QStringLiteral("Current directory: ") + SystemInfo::CurrentDirectory()
              << QStringLiteral("Application name: ") + SystemInfo::ProgramPath()
              << QStringLiteral("Application CurrentHelpFile: ") + ApplicationHelpFile()
              << QStringLiteral("Application HelpFile: ") + DefaultHelpFile()
              << QStringLiteral("Application version: ") + KorvelLiteVersion()
              << QStringLiteral("Application date: ") + KorvelLiteVersionDate() << QString()
              << QStringLiteral("Current Stepper Values:") << snapshot.stStageValues;
    } catch (const std::exception &error) {
        items << QStringLiteral(" Error (directory information) ") + ErrorText(error);
    }
    // Joins everything into one string without line breaks. An empty item shows as two marks in a
    // row: "a", "" and "b" become "a~~b". MailtoUrl leaves this mark unencoded.
    return items.join(QLatin1Char('~'));
}

// Encoding keeps the parts of the link apart: a subject of "a b&c" becomes "a%20b%26c", so its &
// cannot be read as the start of another field.
QString MailtoUrl(const QString &address, const QString &subject, const QString &body)
{
    // The address keeps its "@"; everything else that is not a plain letter, digit or one of
    // "-._~" travels as %XX of its UTF-8 bytes.
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@")) +
           QStringLiteral("?subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject)) +
           QStringLiteral("&body=") + QString::fromLatin1(QUrl::toPercentEncoding(body));
}

// The routine name opens the error message, to show which command failed. Nothing is returned, so
// the operator learns of a failure but the caller does not.
void OpenMailLink(const QString &url, const QString &routine)
{
    QString error;
    if (!DesktopShell::OpenDocument(url, QString(), &error))
        ShowError(routine + QStringLiteral(" error: the mail program could not be started (") +
                  error + QStringLiteral(")"));
}
