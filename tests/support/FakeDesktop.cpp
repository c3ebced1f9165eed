/*
 * Builds the pieces of a pretend desktop below the private HOME: programs, .desktop files and a
 * manual. Installing a viewer ties a program, its entry and the recorded answer to the
 * default-application query together by the entry's id.
 */
#include "FakeDesktop.h"

#include "KorvelLiteLib.h"

#include <QFile>

const QString pdfQuery = QStringLiteral("xdg-mime query default application/pdf");

QString TDesktop::InstallProgram(const QString &name)
{
    const QString path = home.Path() + QStringLiteral("/bin/") + name;
    WriteFileBytes(path, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

void TDesktop::InstallDesktopFile(const QString &id, const QString &exec)
{
    // The action group has an Exec of its own, so a reader that runs past the main group would
    // find "other" instead of the viewer.
    WriteFileBytes(home.Path() + QStringLiteral("/.local/share/applications/") + id,
                   ("[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + exec +
                    "\nMimeType=application/pdf;\n\n[Desktop Action new]\nExec=other %U\n")
                       .toUtf8());
}

QString TDesktop::InstallViewer(const QString &id, const QString &programName,
                                const QString &exec)
{
    const QString program = InstallProgram(programName);
    // The program goes in first because its full path replaces "{program}": "{program} %f" becomes
    // the path followed by " %f".
    InstallDesktopFile(id, QString(exec).replace(QStringLiteral("{program}"), program));
    starter.queryOutputs.insert(pdfQuery, id + QStringLiteral("\n"));
    return program;
}

QString TDesktop::InstallManual(const QString &name)
{
    const QString path = home.Path() + QStringLiteral("/Help/") + name;
    WriteFileBytes(path, "%PDF-1.4\n%%EOF\n");
    SetApplicationHelpFile(path);
    return path;
}
