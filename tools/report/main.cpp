// korvel-report: KorvelLite's point counts read, checked, summarised and exported from the
// command line, without a display.

#include "ConsoleDialogs.h"
#include "ReportCommand.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

bool WriteAll(FILE *stream, const QByteArray &bytes)
{
    if (!bytes.isEmpty() && std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) !=
                                size_t(bytes.size()))
        return false;
    return std::fflush(stream) == 0;
}

// The toolkit's own notes (such as a missing XDG_RUNTIME_DIR on a server) are no part of a
// report: the standard error holds the tool's complaints only. Its critical messages stay.
void QuietToolkitNotes(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char *argv[])
{
    // A diagram's PNG and PDF are painted with fonts, which need a QGuiApplication; the
    // offscreen platform gives it without a display. Every other command stays a
    // QCoreApplication.
    const bool paints = argc > 1 && std::strcmp(argv[1], "plot") == 0;
    if (paints) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(QuietToolkitNotes);
    }
    const std::unique_ptr<QCoreApplication> application(
        paints ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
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
