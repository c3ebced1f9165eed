#include "ProgramEntry.h"

#include "ApplicationForms.h"
#include "Dialogs.h"
#include "KRVLMain.h"
#include "Process.h"

#include <QApplication>

bool TakeSingleInstanceGuard(TSingleInstanceGuard &guard)
{
    if (guard.TryAcquire())
        return true;
    ShowMessage(QStringLiteral("KorvelLite is already running"));
    return false;
}

int RunKorvelLite(QApplication &application)
{
    QApplication::setApplicationName(QStringLiteral("KorvelLite"));
    QApplication::setApplicationDisplayName(QStringLiteral("KorvelLite"));

    // Held until the process ends.
    TSingleInstanceGuard guard(QStringLiteral("KorvelLite"));
    if (!TakeSingleInstanceGuard(guard))
        return 1;

    TfrmKRVLMain mainWindow;
    CreateApplicationForms(&mainWindow);
    mainWindow.show();
    const int result = application.exec();
    ForgetApplicationForms();
    return result;
}
