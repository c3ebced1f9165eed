#include "DemoMode.h"

#include "ConfirmDemoMode.h"
#include "Dialogs.h"
#include "KorLibShared.h"
#include "KorvelLiteState.h"
#include "MicroscopeSlide.h"
#include "Process.h"
#include "SteppingStage.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>

namespace {

// Holds every other command while demonstration mode runs: the main window's menus and the
// windows already open beside it (a manual move would change the sequence of moves). They
// are given back when the object goes, however the mode ends.
class TOtherCommandsHeld
{
public:
    explicit TOtherCommandsHeld(QMainWindow *mainWindow) : menus(mainWindow->menuBar())
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window != mainWindow && window->isVisible() && window->isEnabled()) {
                window->setEnabled(false);
                windows << window;
            }
        }
        menus->setEnabled(false);
    }
    ~TOtherCommandsHeld()
    {
        menus->setEnabled(true);
        for (const QPointer<QWidget> &window : windows) {
            if (window)
                window->setEnabled(true);
        }
    }
    TOtherCommandsHeld(const TOtherCommandsHeld &) = delete;
    TOtherCommandsHeld &operator=(const TOtherCommandsHeld &) = delete;

private:
    QMenuBar *menus;
    QList<QPointer<QWidget>> windows;
};

} // namespace

TDemoMode::TDemoMode(QMainWindow &mainWindow, QPushButton &breakButton,
                     std::function<bool()> closing)
    : mainWindow(mainWindow), breakButton(breakButton), closing(std::move(closing))
{
}

void TDemoMode::Start(TfrmConfirmDemoMode *confirm, const CKLState &klState,
                      TMicroscopeSlide &slide)
{
    if (!confirm || Dialogs().ExecModal(confirm) != mrOk) {
        ShowMessage(QStringLiteral("Cancelled"));
        return;
    }
    Run(klState, slide);
}

void TDemoMode::Run(const CKLState &klState, TMicroscopeSlide &slide)
{
    const TOtherCommandsHeld held(&mainWindow);
    running = true;
    continueLoop = true;
    breakButton.show();
    Process::ProcessPendingEvents();
    while (continueLoop && !closing())
        Step(klState, slide);
    // A window closing (the user's close, a log-out) ends the mode without a box to answer.
    if (!closing())
        ShowMessage(QStringLiteral("Demo mode closing"));
    breakButton.hide();
    slide.xStep = std::abs(slide.xStep);
    slide.yStep = std::abs(slide.yStep);
    running = false;
}

void TDemoMode::Step(const CKLState &klState, TMicroscopeSlide &slide)
{
    Pause(int(std::min<quint32>(klState.demoModeDelay, 24 * 3600)) * 1000);
    // Break Demo lets the step under way finish; a closing window does not move the stage.
    if (closing())
        return;
    RestartDemoModeWhenAreaCovered(slide);
    QString message;
    SendSpikeToStepper(&slide, message);
    Pause(1000);
    Process::ProcessPendingEvents();
}

void TDemoMode::Pause(int milliseconds)
{
    Process::PauseResponsively(milliseconds, [this] { return !continueLoop || closing(); });
}

void RestartDemoModeWhenAreaCovered(TMicroscopeSlide &slide)
{
    TSteppingStage *stage = slide.steppingStage;
    const TRect &area = slide.areaOfInterest;
    if (stage && stage->x > area.Right && stage->y > area.Top)
        stage->SetRecordedPosition(area.Left, area.Bottom);
}
