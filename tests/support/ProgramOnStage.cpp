#include "ProgramOnStage.h"

#include "ApplicationForms.h"
#include "StageSimulator.h"

#include <QAction>
#include <QTest>

TProgramOnStage::TProgramOnStage() : port(1) {}

TProgramOnStage::~TProgramOnStage()
{
    if (window)
        window->close();
    window.reset();
    ForgetApplicationForms();
}

bool TProgramOnStage::Start()
{
    window = std::make_unique<TfrmKRVLMain>();
    CreateApplicationForms(window.get());
    window->show();
    const bool shown = QTest::qWaitForWindowExposed(window.get());
    dialogs.Clear();
    return shown;
}

QAction *TProgramOnStage::Action(const char *name) const
{
    return window->findChild<QAction *>(QString::fromLatin1(name));
}

QStringList TProgramOnStage::SentWhenQuiet() const
{
    // A move is logged once the line has been idle for a moment.
    QTest::qWait(3 * TStageSimulator::idleGapMs);
    return port.sim.Log();
}

void TProgramOnStage::ClearSent()
{
    SentWhenQuiet();
    port.sim.ClearLog();
}
