#include "ProgramOnStage.h"

#include "ApplicationForms.h"
#include "KRVLMain.h"

#include <QTest>

TProgramOnStage::TProgramOnStage()
{
    if (sim.Start())
        qputenv("KORVEL_COM1", sim.DevicePath().toLocal8Bit());
}

TProgramOnStage::~TProgramOnStage()
{
    Close();
}

bool TProgramOnStage::Start()
{
    window = std::make_unique<TfrmKRVLMain>();
    CreateApplicationForms(window.get());
    window->show();
    const bool shown = QTest::qWaitForWindowExposed(window.get());
    dialogs.Clear();
    seen = int(sim.Log().size());
    return shown;
}

void TProgramOnStage::Close()
{
    if (window)
        window->close();
    window.reset();
    ForgetApplicationForms();
}

QStringList TProgramOnStage::SentSince(int count)
{
    sim.WaitForLogCount(seen + count, 3000);
    const QStringList log = sim.Log();
    const QStringList fresh = log.mid(seen);
    seen = int(log.size());
    return fresh;
}
