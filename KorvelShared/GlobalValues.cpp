#include "GlobalValues.h"
#include "RegistryValues.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "KORlibUtils.h"
#include "KorvelError.h"
#include "Registry.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <exception>

CGlobalValues *globalShared = nullptr;

namespace {

} // namespace

QString DayNumberTraceLine(const QDateTime &moment)
{
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), moment.timeSpec());
    const qint64 days = epoch.date().daysTo(moment.date());
    const double fraction = moment.time().msecsSinceStartOfDay() / 86400000.0;
    const double dayNumber = double(days) + (days >= 0 ? fraction : -fraction);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14E", std::fabs(dayNumber));
    // buffer: "4.03305000000000E+04"; the exponent takes four digits.
    QString text = QString::fromLatin1(buffer);
    const int e = text.indexOf(QLatin1Char('E'));
    const QString mantissa = text.left(e);
    const QChar sign = text.at(e + 1);
    const int exponent = text.mid(e + 2).toInt();
    return (dayNumber < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + mantissa +
           QLatin1Char('E') + sign + QStringLiteral("%1").arg(exponent, 4, 10, QLatin1Char('0'));
}

CGlobalValues::CGlobalValues()
{
    defaultDirectory = PersonalDocumentsFolder();
    missingValue = -32000;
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
        const bool existed = QFileInfo(debugStepperFileName).exists();
        if (!dbgStepperFile.Open(debugStepperFileName, existed ? TTextFileWriter::Mode::Append
                                                               : TTextFileWriter::Mode::Rewrite))
            throw EKorvelError(dbgStepperFile.ErrorString());
        if (existed)
            dbgStepperFile.WriteLine(QString());
        dbgStepperFile.WriteLine(DayNumberTraceLine(QDateTime::currentDateTime()));
        dbgStepperFile.Flush();
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("CGlobalValues.Create, failed to initialise debug reporting: ") +
                    ErrorText(error));
    }
}

void CGlobalValues::WriteTraceLine(const QString &line)
{
    dbgStepperFile.WriteLine(line);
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
