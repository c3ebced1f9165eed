#pragma once
// What the program asks of the desktop: which application opens a kind of document (the
// desktop's default handler, as "xdg-mime query default" reports it, and its .desktop
// file's Exec line), and starting programs. Programs are always started with an argument
// list, never through a shell, and every start goes through one replaceable service so that
// a test sees the command line without anything being started.

#include <QString>
#include <QStringList>
#include <functional>

class IProcessStarter
{
public:
    virtual ~IProcessStarter() = default;
    // Starts program without waiting for it; false (and error, if given) when it could not start.
    virtual bool StartDetached(const QString &program, const QStringList &arguments,
                               const QString &workingFolder, QString *error) = 0;
    // Starts program without waiting for it, and calls finished with its exit code (-1 for a
    // crash) on the event loop when it ends; false (and error) when it could not start.
    virtual bool StartWatched(const QString &program, const QStringList &arguments,
                              std::function<void(int exitCode)> finished, QString *error) = 0;
    // Runs a short query to its end; its standard output, false when it failed.
    virtual bool RunForOutput(const QString &program, const QStringList &arguments,
                              QString &output) = 0;
};

// The service in force: the one installed last, otherwise the one that starts real processes.
IProcessStarter &ProcessStarter();
// Installs starter (not owned); nullptr goes back to real processes.
void InstallProcessStarter(IProcessStarter *starter);
IProcessStarter *InstalledProcessStarter();

// A desktop application as its .desktop file describes it.
struct TDesktopApplication
{
    QString desktopFileId; // e.g. "org.gnome.Evince.desktop"
    QStringList exec;      // the Exec line split into arguments, quoting removed

    // The program's absolute path when it is installed, otherwise the empty text.
    QString ProgramPath() const;
    // The program's arguments for opening files: the Exec line's file field code (%f, %F, %u,
    // %U) replaced by options followed by files, or both appended when the line has none.
    // Other field codes are dropped and "%%" stands for "%".
    QStringList ArgumentsToOpen(const QStringList &files, const QStringList &options = {}) const;
};

namespace DesktopShell {

// Splits an Exec value: blanks separate arguments; an argument in double quotes may hold
// blanks, and inside it a backslash takes the next character literally.
QStringList SplitExecValue(const QString &exec);
// The .desktop file of an application id, searched in the XDG applications folders.
QString DesktopFileFor(const QString &desktopFileId);
bool ReadDesktopApplication(const QString &desktopFile, TDesktopApplication &application);
// The desktop's default application for a MIME type such as "application/pdf".
bool DefaultApplicationFor(const QString &mimeType, TDesktopApplication &application);
// The MIME type of a document, judged by its name when it cannot be read.
QString MimeTypeOfDocument(const QString &document);
// Opens a document or a link with the desktop's default handler ("xdg-open").
bool OpenDocument(const QString &document, const QString &workingFolder, QString *error);
// The same, telling failed (on the event loop) when the handler ends without having opened the
// document: xdg-open's non-zero exit, when no program on the desktop takes the document.
bool OpenDocumentOrTell(const QString &document, std::function<void()> failed, QString *error);

} // namespace DesktopShell
