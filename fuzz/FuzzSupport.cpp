#include "FuzzSupport.h"

#include "RecordingDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Where the private HOME is made: in memory when the machine offers it, since the writers
// flush every file to the disk; under KORVEL_FUZZ_SCRATCH when the script that runs the
// targets names a folder it removes afterwards (a target stopped by a failure never reaches
// its exit handlers).
QString ScratchTemplate()
{
    const QString scratch = qEnvironmentVariable("KORVEL_FUZZ_SCRATCH");
    if (!scratch.isEmpty() && QDir(scratch).exists())
        return scratch + QStringLiteral("/korvel-fuzz-XXXXXX");
    if (QDir(QStringLiteral("/dev/shm")).exists())
        return QStringLiteral("/dev/shm/korvel-fuzz-XXXXXX");
    return QDir::tempPath() + QStringLiteral("/korvel-fuzz-XXXXXX");
}

} // namespace

void PrepareFuzzRun()
{
    static int argc = 1;
    static char name[] = "korvel-fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *application = nullptr;
    // Held by a static owner so that the folder is removed when the fuzzer ends the process
    // with exit() at the end of its time, instead of one folder being left per run.
    static std::unique_ptr<QTemporaryDir> home;
    static TRecordingDialogs *dialogs = nullptr;
    if (!application) {
        application = new QCoreApplication(argc, argv);
        home = std::make_unique<QTemporaryDir>(ScratchTemplate());
        const QByteArray path = QFile::encodeName(home->path());
        qputenv("HOME", path);
        qputenv("XDG_CONFIG_HOME", path + "/.config");
        qputenv("XDG_DATA_HOME", path + "/.local/share");
        qputenv("XDG_DOCUMENTS_DIR", path + "/Documents");
        QDir(home->path()).mkpath("Documents");
        dialogs = new TRecordingDialogs();
        dialogs->defaultAnswer = mrNo;
    }
    dialogs->Clear();
}

void FuzzFailure(const char *property, const QString &found)
{
    std::fprintf(stderr, "\nProperty failed: %s\nFound: %s\n", property,
                 found.toUtf8().constData());
    std::abort();
}
