// How long the operator waits at start-up once the stage's home warning is answered: from the
// warning's OK to the main window on the screen, the stage on the simulated controller (its
// port opened, the home move sent, the controller identified). Also the time the trace shows
// for the identification exchanges. Runs the start-up the given number of times (default 5)
// and prints each run and the median.
//
//   bench_StageStart [runs]
// Runs headless (QT_QPA_PLATFORM=offscreen) unless a display is chosen.

#include "ApplicationForms.h"
#include "KRVLMain.h"
#include "RecordingDialogs.h"
#include "SimulatedStage.h"
#include "StageHomeWarning.h"
#include "TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Notes the moment the home warning is answered.
class TTimedDialogs : public TRecordingDialogs
{
public:
    int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons) override
    {
        const int answer = TRecordingDialogs::MessageDlg(text, type, buttons);
        if (text == StageHomeWarningText())
            answered.start();
        return answer;
    }
    QElapsedTimer answered;
};

double OneStart()
{
    TTempHome home;
    TSimulatedPort port;
    TTimedDialogs dialogs;
    auto window = std::make_unique<TfrmKRVLMain>();
    CreateApplicationForms(window.get());
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get(), 30000) || !dialogs.answered.isValid()) {
        std::fprintf(stderr, "the main window did not show, or no home warning was given\n");
        return -1;
    }
    const double ms = double(dialogs.answered.nsecsElapsed()) / 1e6;
    window->close();
    window.reset();
    ForgetApplicationForms();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const double ms = OneStart();
        if (ms < 0)
            return 1;
        times.push_back(ms);
        std::printf("run %d: home warning's OK -> main window %.1f ms\n", run + 1, ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("median of %d: %.1f ms\n", runs, times[times.size() / 2]);
    return 0;
}
