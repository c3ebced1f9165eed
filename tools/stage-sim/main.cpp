// korvel-stage-sim: the simulated stage controller as a program of its own.

#include "SimCommandLine.h"
#include "StageSimulator.h"

#include <QFile>

#include <csignal>
#include <cstdio>
#include <pthread.h>

namespace {

sigset_t StopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

void PrintLine(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    // Output to a pipe is usually block-buffered, so without the flush a parent process waiting
    // for the "serving" line might not see it until exit.
    std::fflush(stream);
}

QByteArrayList Arguments(int argc, char **argv)
{
    QByteArrayList arguments;
    // Starts at 1 because argv[0] is the program name.
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    return arguments;
}

} // namespace

int main(int argc, char **argv)
{
    // Help and version are checked before the error, so either one wins with exit code 0 if both
    // are set; a bad command line gives 2 and a failed start gives 1.
    const TSimCommandLine line = TSimCommandLine::Parse(Arguments(argc, argv));
    if (line.showHelp) {
        PrintLine(stdout, TSimCommandLine::HelpText());
        return 0;
    }
    if (line.showVersion) {
        PrintLine(stdout, TSimCommandLine::VersionText());
        return 0;
    }
    if (!line.error.isEmpty()) {
        PrintLine(stderr, QStringLiteral("korvel-stage-sim: %1 (see --help)").arg(line.error));
        return 2;
    }

    // Blocked before the serving thread starts, so only sigwait() below sees them
    // and the link is always removed on the way out.
    const sigset_t stopSignals = StopSignals();
    // A new thread inherits this mask, and a signal that arrives before sigwait() stays pending,
    // so an early SIGTERM still leads to the orderly stop below.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    TStageSimulator simulator(line.options);
    if (!simulator.Start(line.linkPath)) {
        PrintLine(stderr, QStringLiteral("korvel-stage-sim: %1").arg(simulator.ErrorString()));
        return 1;
    }
    PrintLine(stdout, QStringLiteral("korvel-stage-sim: serving %1 at %2")
                          .arg(simulator.DevicePath(), line.linkPath));

    int received = 0;
    sigwait(&stopSignals, &received);
    simulator.Stop();
    return 0;
}
