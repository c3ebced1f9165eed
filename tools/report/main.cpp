// korvel-report: KorvelLite's point counts read, checked, summarised and exported from the
// command line, without a display.

#include "ConsoleDialogs.h"
#include "ReportCommand.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

bool WriteAll(FILE *stream, const QByteArray &bytes)
{
    if (!bytes.isEmpty() && std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) !=
                                size_t(bytes.size()))
        return false;
    return std::fflush(stream) == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvel-report"));
    TConsoleDialogs dialogs;
    InstallDialogService(&dialogs);
    TReportIO io;
    int status = RunReport(QCoreApplication::arguments().mid(1), io);
    // A full disk or a closed pipe must not pass for a finished report.
    if (!WriteAll(stdout, io.out)) {
        io.Complain(QStringLiteral("the output could not be written"));
        status = reOutputFailed;
    }
    WriteAll(stderr, io.err);
    InstallDialogService(nullptr);
    return status;
}
