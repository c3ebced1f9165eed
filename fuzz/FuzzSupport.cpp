#include "FuzzSupport.h"

#include "RecordingDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

void PrepareFuzzRun()
{
    static int argc = 1;
    static char name[] = "korvel-fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *application = nullptr;
    static QTemporaryDir *home = nullptr;
    static TRecordingDialogs *dialogs = nullptr;
    if (!application) {
        application = new QCoreApplication(argc, argv);
        // Files are rewritten for every input: in memory when the machine offers it, since the
        // writers flush every file to the disk.
        home = QDir(QStringLiteral("/dev/shm")).exists()
                   ? new QTemporaryDir(QStringLiteral("/dev/shm/korvel-fuzz-XXXXXX"))
                   : new QTemporaryDir();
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
