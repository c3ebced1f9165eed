#include "ManualViewer.h"

#include "KorvelLiteLib.h"

#include <QFile>

namespace {
const QString namedDestination = QStringLiteral("--named-dest=");
} // namespace

TManualViewer::TManualViewer(const TTempHome &home)
{
    const QString program = home.Path() + QStringLiteral("/bin/evince");
    WriteFileBytes(program, "#!/bin/sh\nexit 0\n");
    // The script must be executable to pass for an installed program.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    WriteFileBytes(home.Path() + QStringLiteral("/.local/share/applications/org.gnome.Evince.desktop"),
                   ("[Desktop Entry]\nType=Application\nName=Evince\nExec=" + program +
                    " %U\nMimeType=application/pdf;\n")
                       .toUtf8());
    starter.queryOutputs.insert(QStringLiteral("xdg-mime query default application/pdf"),
                                QStringLiteral("org.gnome.Evince.desktop\n"));
    const QString manual = home.Path() + QStringLiteral("/Help/KorvelLiteManual.pdf");
    WriteFileBytes(manual, "%PDF-1.4\n%%EOF\n");
    SetApplicationHelpFile(manual);
}

TManualViewer::~TManualViewer()
{
    SetApplicationHelpFile(QString());
}

QStringList TManualViewer::OpenedTopics() const
{
    QStringList topics;
    for (const TStartedProcess &process : starter.started) {
        for (const QString &argument : process.arguments) {
            // "--named-dest=Setup" yields "Setup"; other arguments, such as the manual's path, are
            // passed over.
            if (argument.startsWith(namedDestination))
                topics << argument.mid(namedDestination.size());
        }
    }
    return topics;
}
