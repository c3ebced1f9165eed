/*
 * Gives tests a private environment and access to files. TTempHome and TWorkingFolder change state
 * of the whole process in their constructors and put it back in their destructors, so nested
 * objects have to be released in reverse order of creation, as local variables are. The functions
 * for the built programs take an environment variable first and fall back to the build folder.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

TTempHome::TTempHome()
    : savedHome(qgetenv("HOME")), savedConfig(qgetenv("XDG_CONFIG_HOME")),
      savedRuntime(qgetenv("XDG_RUNTIME_DIR")), savedData(qgetenv("XDG_DATA_HOME"))
{
    QDir().mkpath(DocumentsPath());
    QDir().mkpath(ConfigPath());
    QDir().mkpath(RuntimePath());
    // The XDG rules want the runtime folder open to its owner alone, and Qt warns about other
    // permissions.
    QFile::setPermissions(RuntimePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", dir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", ConfigPath().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", RuntimePath().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (dir.path() + QStringLiteral("/.local/share")).toLocal8Bit());
}

namespace {
void Restore(const char *name, const QByteArray &value)
{
    // Null means the variable was unset; an empty value is put back as empty.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}
} // namespace

TTempHome::~TTempHome()
{
    // The variables are restored first; the temporary folder is removed afterwards, when dir is
    // destroyed.
    Restore("HOME", savedHome);
    Restore("XDG_CONFIG_HOME", savedConfig);
    Restore("XDG_RUNTIME_DIR", savedRuntime);
    Restore("XDG_DATA_HOME", savedData);
}

QString TTempHome::RegistryFile(const QString &key) const
{
    QString path = key;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "\Software\KorvelShared" becomes "Software/KorvelShared" and so ends in
    // Registry/Software/KorvelShared.ini.
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return ConfigPath() + QStringLiteral("/KorvelLite/Registry/") + path + QStringLiteral(".ini");
}

TWorkingFolder::TWorkingFolder(const QString &path) : previous(QDir::currentPath())
{
    QDir::setCurrent(path);
}

TWorkingFolder::~TWorkingFolder()
{
    QDir::setCurrent(previous);
}

QString TestDataPath(const QString &name)
{
    return QStringLiteral(KORVEL_TEST_DATA) + QLatin1Char('/') + name;
}

QByteArray ReadFileBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file and an empty one give the same empty result.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A write that stores fewer bytes than given counts as a failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QString StageSimExecutable()
{
    // A variable set to empty text counts as unset here.
    const QString fromEnvironment = qEnvironmentVariable("KORVEL_STAGE_SIM");
    return fromEnvironment.isEmpty() ? QStringLiteral(KORVEL_BINARY_DIR) +
                                           QStringLiteral("/tools/stage-sim/korvel-stage-sim")
                                     : fromEnvironment;
}

QString ApplicationExecutable()
{
    const QString fromEnvironment = qEnvironmentVariable("KORVEL_APP");
    return fromEnvironment.isEmpty()
               ? QStringLiteral(KORVEL_BINARY_DIR) + QStringLiteral("/KorvelLite/KorvelLite")
               : fromEnvironment;
}

QString ReportExecutable()
{
    const QString fromEnvironment = qEnvironmentVariable("KORVEL_REPORT");
    return fromEnvironment.isEmpty() ? QStringLiteral(KORVEL_BINARY_DIR) +
                                           QStringLiteral("/tools/report/korvel-report")
                                     : fromEnvironment;
}

void SaveScreenshot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
