/*
 * Parses the command line, then either writes the parser's answer and exits with its status or
 * hands over to RunKorvelLite.
 */
#include "ProgramCommandLine.h"
#include "ProgramEntry.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Answered before the application exists: --help needs no display and moves no stage.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TProgramCommandLine line = ParseProgramCommandLine(arguments);
    if (line.answered) {
        std::fwrite(line.out.constData(), 1, size_t(line.out.size()), stdout);
        std::fwrite(line.err.constData(), 1, size_t(line.err.size()), stderr);
        // A failed flush replaces the status, so that lost output does not pass for success.
        return std::fflush(stdout) == 0 ? line.exitStatus : 74;
    }
    QApplication application(argc, argv);
    return RunKorvelLite(application);
}
