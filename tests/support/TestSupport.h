#pragma once
// Helpers every test may use: a private HOME for a test, the project's fixture folder, and
// the paths of the built programs.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class QWidget;

// A fresh HOME (with its own configuration, documents and runtime folders) for as long as
// the object lives, so that a test starts as a first run and leaves nothing behind.
class TTempHome
{
public:
    TTempHome();
    ~TTempHome();
    QString Path() const { return dir.path(); }
    QString DocumentsPath() const { return dir.path() + QStringLiteral("/Documents"); }
    QString ConfigPath() const { return dir.path() + QStringLiteral("/.config"); }
    QString RuntimePath() const { return dir.path() + QStringLiteral("/runtime"); }
    // The INI file that stands for a registry key such as "\Software\KorvelShared".
    QString RegistryFile(const QString &key) const;

private:
    QTemporaryDir dir;
    QByteArray savedHome, savedConfig, savedRuntime, savedData;
};

// The working folder is path for as long as the object lives, as for a program started there.
class TWorkingFolder
{
public:
    explicit TWorkingFolder(const QString &path);
    ~TWorkingFolder();
    TWorkingFolder(const TWorkingFolder &) = delete;
    TWorkingFolder &operator=(const TWorkingFolder &) = delete;

private:
    QString previous;
};

QString TestDataPath(const QString &name);
// Saves what a window looks like as name.png when KORVEL_SCREENSHOT_DIR names a folder, for a
// person to look at; tests never depend on it.
void SaveScreenshot(QWidget *window, const QString &name);
QByteArray ReadFileBytes(const QString &path);
bool WriteFileBytes(const QString &path, const QByteArray &bytes);
// The built korvel-stage-sim and KorvelLite executables.
QString StageSimExecutable();
QString ApplicationExecutable();
// The built korvel-report.
QString ReportExecutable();
