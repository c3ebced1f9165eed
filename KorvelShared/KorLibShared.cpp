#include "KorLibShared.h"

#include "Dialogs.h"
#include "KORgloblShared.h"
#include "KORlibUtils.h"
#include "KorvelError.h"
#include "Registry.h"
#include "SteppingStage.h"

#include <exception>

namespace {

QString ErrorMessageOf(const std::exception &error)
{
    if (const auto *korvel = dynamic_cast<const EKorvelError *>(&error))
        return korvel->Message();
    return QString::fromStdString(error.what());
}

QString NameAndValue(const TRegistry &registry, const QString &name)
{
    return name + QLatin1Char('\t') + registry.ReadString(name);
}

} // namespace

QString ReportSerialNumber(TSteppingStage *stage)
{
    try {
        if (!stage)
            return QStringLiteral("Error: stepper object has not been created.");
        const QString serialNumber = TrimmedText(stage->GetSerialNumber());
        const QString portName = QString::fromLatin1(PortIdToPortNameAnsi(stage->portNumber));
        if (serialNumber.isEmpty())
            return QStringLiteral("No Stepper detected on comms port ") +
                   QString::number(stage->portNumber) + QStringLiteral(" (") + portName +
                   QStringLiteral(")");
        if (serialNumber.startsWith(QLatin1Char('?')))
            return QStringLiteral("Unknown return message (") + serialNumber +
                   QStringLiteral(") when querying port ") + portName;
        const QString identifier = TrimmedText(stage->GetUniqueID());
        if (identifier.isEmpty())
            return QStringLiteral("Stepper Type ") + serialNumber +
                   QStringLiteral(" is attached to port ") + portName;
        return QStringLiteral("Stepper ") + serialNumber + QStringLiteral(" (") + identifier +
               QStringLiteral(") is attached to port ") + portName;
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("ReportSerialNumber - error ") + ErrorMessageOf(error));
        return QString();
    }
}

void RegistryValuesToList(const QString &keyPath, QStringList &list)
{
    TRegistry registry;
    if (!registry.OpenKey(keyPath, false)) {
        list << QStringLiteral("Error opening key ") + keyPath;
        return;
    }
    for (const QString &name : registry.GetValueNames())
        list << NameAndValue(registry, name);
}

QString RegistryValuesToText(const QString &keyPath)
{
    TRegistry registry;
    if (!registry.OpenKey(keyPath, false))
        return QStringLiteral("Error opening key ") + keyPath;
    const QStringList names = registry.GetValueNames();
    if (names.isEmpty())
        return QStringLiteral("key <<") + keyPath + QStringLiteral(">> is empty");
    QStringList lines;
    for (const QString &name : names)
        lines << NameAndValue(registry, name);
    return lines.join(QStringLiteral("\r\n"));
}
