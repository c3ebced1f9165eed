/*
 * Runs the main window against the simulated controller: Start builds and shows it, Action finds
 * what a test triggers, and the port's log tells what was sent as a result.
 */
#include "ProgramOnStage.h"

#include "ApplicationForms.h"
#include "SlideOnStage.h"
#include "StageSimulator.h"

#include <QAction>
#include <QTest>

TProgramOnStage::~TProgramOnStage()
{
    if (window)
        window->close();
    // The window goes before ForgetApplicationForms runs and before the port and HOME, which are
    // destroyed after this body.
    window.reset();
    ForgetApplicationForms();
}

void TProgramOnStage::Start()
{
    window = std::make_unique<TfrmKRVLMain>();
    CreateApplicationForms(window.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    GiveSlideALoggableArea(*window->microscopeSlide);
    dialogs.Clear();
}

QString TProgramOnStage::Documents(const QString &name) const
{
    return home.DocumentsPath() + QLatin1Char('/') + name;
}

QAction *TProgramOnStage::Action(const char *name) const
{
    return window->findChild<QAction *>(QString::fromLatin1(name));
}

QStringList TProgramOnStage::SentWhenQuiet() const
{
    return port.Logged();
}

void TProgramOnStage::ClearSent()
{
    port.ClearLogged();
}
