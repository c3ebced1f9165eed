#include "ProgramEntry.h"

#include "ApplicationForms.h"
#include "Dialogs.h"
#include "KRVLMain.h"
#include "Process.h"
#include "ProgramIcon.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <QWidget>

bool TakeSingleInstanceGuard(TSingleInstanceGuard &guard)
{
    if (guard.TryAcquire())
        return true;
    ShowMessage(QStringLiteral("KorvelLite is already running"));
    return false;
}

void SetApplicationTitle()
{
    // Only the name: a display name would be added by the platform to every window's
    // caption (" — KorvelLite"), which must read exactly as the window gives it.
    QApplication::setApplicationName(QStringLiteral("KorvelLite"));
}

int RunKorvelLite(QApplication &application)
{
    SetApplicationTitle();
    // The desktop entry's id ties the windows to the installed entry and its icon; a copy run
    // from the build tree shows the icon built into the program.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.korvellite.KorvelLite"));
    QApplication::setWindowIcon(ProgramIcon());

    // Held until the process ends.
    TSingleInstanceGuard guard(QStringLiteral("KorvelLite"));
    if (!TakeSingleInstanceGuard(guard))
        return 1;

    TfrmKRVLMain mainWindow;
    CreateApplicationForms(&mainWindow);
    // Asked to end from outside, the program closes as the user would close it and keeps
    // its settings and stored positions. The dialogs open at that moment go first, as the
    // user would close them, so that the command that opened them can finish; the main window
    // closes once it has.
    Process::CloseGracefullyOnTerminationSignals([&mainWindow] {
        while (QWidget *modal = QApplication::activeModalWidget()) {
            if (!modal->close())
                break;
        }
        QApplication::closeAllWindows();
        mainWindow.close();
    });
    mainWindow.show();
    // KORVEL_LIVE_VIEW=1 (as scripts/run sets it) opens the live view with the main window.
    // It waits until the window manager has put the main window on the screen, so that it
    // opens beside it rather than over it.
    if (qEnvironmentVariable("KORVEL_LIVE_VIEW") == QStringLiteral("1")) {
        auto *openLiveView = new QTimer(&mainWindow);
        openLiveView->setInterval(50);
        QObject::connect(openLiveView, &QTimer::timeout, &mainWindow, [&mainWindow, openLiveView] {
            const QWindow *window = mainWindow.windowHandle();
            if (window && !window->isExposed())
                return;
            openLiveView->stop();
            openLiveView->deleteLater();
            if (auto *entry = mainWindow.findChild<QAction *>(QStringLiteral("mnuStepperLiveView")))
                entry->trigger();
        });
        openLiveView->start();
    }
    const int result = application.exec();
    ForgetApplicationForms();
    return result;
}
