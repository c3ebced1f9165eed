#include "KORgloblShared.h"

#include "Dialogs.h"

#include <exception>

CSharedState *sharedState = nullptr;

CSharedState::CSharedState()
{
    try {
        const QLocale locale = SystemInfo::UserLocale();
        lcID = SystemInfo::LocaleId(locale);
        fmtSettings = SystemInfo::FormatSettingsFor(locale);
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("CSharedCreate: error: ") +
                    QString::fromStdString(error.what()));
    }
}
