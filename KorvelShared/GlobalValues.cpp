/*
 * Loads two key codes and opens a trace file when the object is made, and writes the codes back
 * when it goes. Lines sent to ProgramTrace are forwarded to globalShared while that is set and
 * dropped otherwise. Each line written adds to a running byte count; once that reaches the limit,
 * the file is closed, renamed down a chain of numbered copies and followed by a fresh one.
 * Exceptions met while opening the trace or using the registry are shown in a message box rather
 * than passed on.
 */
#include "GlobalValues.h"
#include "RegistryValues.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "KORlibUtils.h"
#include "KorvelError.h"
#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <exception>

CGlobalValues *globalShared = nullptr;

namespace {

// Moves the trace file's older copies on by one and the file itself to the first of them; the
// oldest copy kept is deleted. A failure leaves the files as they are: the trace then goes on
// growing in the same file rather than being lost.
void MoveTraceFilesOn(const QString &traceFile)
{
    // QFile::rename does not overwrite, so each name must be free before a file moves to it: .3 is
    // deleted, then .2 becomes .3, .1 becomes .2 and the current file .1. Going upward from .1
    // would fail on the first name taken.
    QFile::remove(OlderTraceFileName(traceFile, CGlobalValues::keptOldTraceFiles));
    for (int n = CGlobalValues::keptOldTraceFiles - 1; n >= 1; --n) {
        if (QFileInfo::exists(OlderTraceFileName(traceFile, n)))
            QFile::rename(OlderTraceFileName(traceFile, n), OlderTraceFileName(traceFile, n + 1));
    }
    QFile::rename(traceFile, OlderTraceFileName(traceFile, 1));
}

// The bytes a line takes in the file: one per character in the single-byte code page, and the
// line end.
qint64 LineBytes(const QString &line)
{
    return line.size() + 2;
}

} // namespace

QString OlderTraceFileName(const QString &traceFile, int n)
{
    const QFileInfo file(traceFile);
    // completeBaseName runs to the last dot, so "run.old.txt" with 2 gives "run.old.2.txt"; a name
    // without a suffix ends in the number.
    return file.path() + QLatin1Char('/') + file.completeBaseName() + QLatin1Char('.') +
           QString::number(n) + (file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix());
}

QString DayNumberTraceLine(const QDateTime &moment)
{
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), moment.timeSpec());
    const qint64 days = epoch.date().daysTo(moment.date());
    const double fraction = moment.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the fraction is taken away, so that the whole part stays the day: 06:00 on
    // 29 December 1899 is -1 - 0.25 = -1.25.
    const double dayNumber = double(days) + (days >= 0 ? fraction : -fraction);
    char buffer[64];
    // The sign is left out here and put in front at the end, as a minus or a space, so both kinds
    // take the same width.
    std::snprintf(buffer, sizeof buffer, "%.14E", std::fabs(dayNumber));
    // buffer: "4.03305000000000E+04"; the exponent takes four digits.
    QString text = QString::fromLatin1(buffer);
    const int e = text.indexOf(QLatin1Char('E'));
    const QString mantissa = text.left(e);
    const QChar sign = text.at(e + 1);
    // Read as a number and padded again, so it does not matter how many exponent digits the
    // library printed: "04" becomes 4 and then "0004".
    const int exponent = text.mid(e + 2).toInt();
    return (dayNumber < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + mantissa +
           QLatin1Char('E') + sign + QStringLiteral("%1").arg(exponent, 4, 10, QLatin1Char('0'));
}

CGlobalValues::CGlobalValues()
{
    // Must come before OpenTraceFile, which builds the trace file's path from it.
    defaultDirectory = PersonalDocumentsFolder();
    missingValue = missingValueMarker;
    LoadSharedGlobalValuesFromRegistry();
    OpenTraceFile();
}

CGlobalValues::~CGlobalValues()
{
    WriteSharedGlobalValuesToRegistry();
    dbgStepperFile.Flush();
    dbgStepperFile.Close();
}

void CGlobalValues::OpenTraceFile()
{
    try {
        debugStepperFileName =
            defaultDirectory + QDir::separator() + QStringLiteral("DebugStepper.txt");
        // A missing file has size 0 and is not moved. This runs inside the constructor, so the
        // limit here is the default one; a value set by a caller comes later.
        if (QFileInfo(debugStepperFileName).size() >= traceFileLimit)
            MoveTraceFilesOn(debugStepperFileName);
        // Looked up again after the move: the file is gone if the move worked and gets rewritten,
        // but is appended to if it is still there.
        const bool existed = QFileInfo(debugStepperFileName).exists();
        traceFileBytes = existed ? QFileInfo(debugStepperFileName).size() : 0;
        // The exception goes to the catch below, so a file that cannot be opened is reported like
        // other failures and the object is still made.
        if (!dbgStepperFile.Open(debugStepperFileName, existed ? TTextFileWriter::Mode::Append
                                                               : TTextFileWriter::Mode::Rewrite))
            throw EKorvelError(dbgStepperFile.ErrorString());
        // An empty line sets this run apart from the one before.
        if (existed)
            WriteTraceLine(QString());
        WriteTraceLine(DayNumberTraceLine(QDateTime::currentDateTime()));
        dbgStepperFile.Flush();
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("CGlobalValues.Create, failed to initialise debug reporting: ") +
                    ErrorText(error));
    }
}

void CGlobalValues::WriteTraceLine(const QString &line)
{
    if (!dbgStepperFile.IsOpen())
        return;
    dbgStepperFile.WriteLine(line);
    traceFileBytes += LineBytes(line);
    // Tested after the line is written, so the line that reaches the limit stays whole in the old
    // file.
    if (traceFileBytes >= traceFileLimit)
        StartNewTraceFile();
}

void CGlobalValues::StartNewTraceFile()
{
    // The file has to be closed before it is moved on, since Windows does not normally let an open
    // file be renamed.
    dbgStepperFile.Flush();
    dbgStepperFile.Close();
    MoveTraceFilesOn(debugStepperFileName);
    const bool kept = QFileInfo::exists(debugStepperFileName);
    // If this fails, tracing stops without a message, and WriteTraceLine drops the lines that
    // follow.
    if (!dbgStepperFile.Open(debugStepperFileName, kept ? TTextFileWriter::Mode::Append
                                                        : TTextFileWriter::Mode::Rewrite))
        return;
    // When the file could not be moved on, the next try comes after another limit's worth.
    traceFileBytes = 0;
}

void CGlobalValues::FlushTrace()
{
    dbgStepperFile.Flush();
}

bool CGlobalValues::LoadSharedGlobalValuesFromRegistry()
{
    try {
        TRegistry registry;
        if (registry.OpenKey(QString::fromLatin1(registryKey), true)) {
            iBackArrowKey =
                ReadRegistryInteger(registry, QStringLiteral("keyBackArrow"), defaultBackArrowKey);
            // The name keyDeleteKey must stay the same here and in the writing method, or the
            // saved code is not found again.
            iBackSpaceKey =
                ReadRegistryInteger(registry, QStringLiteral("keyDeleteKey"), defaultBackSpaceKey);
        }
        return true;
    } catch (const std::exception &error) {
        ShowMessage(
            QStringLiteral(
                "CGlobalValues.LoadSharedGlobalValuesFromRegistry, state may be incomplete: ") +
            ErrorText(error));
        return false;
    }
}

bool CGlobalValues::WriteSharedGlobalValuesToRegistry()
{
    try {
        TRegistry registry;
        if (!registry.OpenKey(QString::fromLatin1(registryKey), true))
            return false;
        registry.WriteString(QStringLiteral("keyBackArrow"), QString::number(iBackArrowKey));
        registry.WriteString(QStringLiteral("keyDeleteKey"), QString::number(iBackSpaceKey));
        return true;
    } catch (const std::exception &error) {
        ShowMessage(
            QStringLiteral(
                "CGlobalValues.WriteSharedGlobalValuesToRegistry, state may be incomplete: ") +
            ErrorText(error));
        return false;
    }
}

namespace {

// Follows globalShared as the main window makes and releases it.
class TProgramTrace : public ITraceSink
{
public:
    void WriteTraceLine(const QString &line) override
    {
        // Checked for each line, because the pointer may be set or cleared between two calls.
        if (globalShared)
            globalShared->WriteTraceLine(line);
    }
    void FlushTrace() override
    {
        if (globalShared)
            globalShared->FlushTrace();
    }
};

} // namespace

ITraceSink &ProgramTrace()
{
    // Made on the first call and kept until the program ends, so a caller may hold the reference
    // before globalShared exists.
    static TProgramTrace trace;
    return trace;
}
