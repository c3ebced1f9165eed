/*
 * Finds the desktop application registered for a document type, builds its command line, and
 * starts programs. DefaultApplicationFor asks xdg-mime for a desktop file id, DesktopFileFor turns
 * the id into a path, and ReadDesktopApplication splits that file's Exec line into a program and
 * arguments; ProgramPath and ArgumentsToOpen then make these ready to run. Programs started by the
 * DesktopShell functions go through ProcessStarter, so an installed starter replaces the real one
 * for them all.
 */
#include "DesktopShell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace {

class TRealProcessStarter : public IProcessStarter
{
public:
    bool StartDetached(const QString &program, const QStringList &arguments,
                       const QString &workingFolder, QString *error) override
    {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        if (!workingFolder.isEmpty())
            process.setWorkingDirectory(workingFolder);
        process.setStandardInputFile(QProcess::nullDevice());
        if (process.startDetached())
            return true;
        if (error)
            *error = process.errorString();
        return false;
    }

    bool StartWatched(const QString &program, const QStringList &arguments,
                      std::function<void(int exitCode)> finished, QString *error) override
    {
        // The process object lives as long as the program it watches (a handler such as
        // xdg-open may stay until its viewer is closed) and deletes itself then; it has no
        // parent, so that closing KorvelLite leaves the viewer open.
        auto *process = new QProcess;
        process->setProgram(program);
        process->setArguments(arguments);
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::finished, process,
                         [process, finished](int exitCode, QProcess::ExitStatus status) {
                             process->deleteLater();
                             // The exit code means nothing after a crash, so -1 stands for one and
                             // callers need only test for non-zero.
                             finished(status == QProcess::NormalExit ? exitCode : -1);
                         });
        process->start();
        // Blocks the caller for up to ten seconds, but only until the program has started, not
        // until it ends.
        if (process->waitForStarted(10000))
            return true;
        if (error)
            *error = process->errorString();
        // Disconnected first, so that finished cannot run for a start already reported as failed
        // by the return value.
        process->disconnect();
        delete process;
        return false;
    }

    bool RunForOutput(const QString &program, const QStringList &arguments,
                      QString &output) override
    {
        QProcess process;
        process.start(program, arguments, QIODevice::ReadOnly);
        // The caller waits at most about six seconds: five for the answer and one for the killed
        // process to go. On any failure output keeps its former value.
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(1000);
            return false;
        }
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return false;
        output = QString::fromLocal8Bit(process.readAllStandardOutput());
        return true;
    }
};

// Not owned: whoever installs a starter keeps it alive until another, or null, is installed. Null
// selects the real one.
IProcessStarter *installedStarter = nullptr;

bool IsFileFieldCode(const QString &argument)
{
    return argument == QLatin1String("%f") || argument == QLatin1String("%F") ||
           argument == QLatin1String("%u") || argument == QLatin1String("%U");
}

// Field codes other than the files': the icon, the name, the location and the deprecated ones
// give nothing here; "%%" is a percent sign.
QString ExpandOtherFieldCodes(const QString &argument)
{
    QString result;
    for (int i = 0; i < argument.size(); ++i) {
        // A percent sign at the very end starts no code and is kept. "50%%" gives "50%", and "%c"
        // gives an empty string.
        if (argument[i] != QLatin1Char('%') || i + 1 == argument.size()) {
            result += argument[i];
            continue;
        }
        ++i;
        if (argument[i] == QLatin1Char('%'))
            result += QLatin1Char('%');
    }
    return result;
}

// The escapes of a .desktop string value: \s \n \t \r \\.
QString UnescapeValue(const QString &value)
{
    QString result;
    for (int i = 0; i < value.size(); ++i) {
        // A backslash at the end is kept, and so is one before an unlisted character, together
        // with that character: the quoting escapes, such as a backslash before a quote, are left
        // for SplitExecValue.
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        const QChar next = value[++i];
        if (next == QLatin1Char('s'))
            result += QLatin1Char(' ');
        else if (next == QLatin1Char('n'))
            result += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            result += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            result += QLatin1Char('\r');
        else if (next == QLatin1Char('\\'))
            result += QLatin1Char('\\');
        else
            result += QLatin1Char('\\') + next;
    }
    return result;
}

bool IsFlatpakForwardingMark(const QString &argument)
{
    return argument == QLatin1String("@@") || argument == QLatin1String("@@u");
}

} // namespace

IProcessStarter &ProcessStarter()
{
    static TRealProcessStarter real;
    return installedStarter ? *installedStarter : real;
}

void InstallProcessStarter(IProcessStarter *starter)
{
    installedStarter = starter;
}

IProcessStarter *InstalledProcessStarter()
{
    return installedStarter;
}

// An absolute program must be executable as it stands; any other name is searched for in PATH.
// Empty means there is nothing to run.
QString TDesktopApplication::ProgramPath() const
{
    if (exec.isEmpty())
        return QString();
    const QString program = exec.first();
    if (QFileInfo(program).isAbsolute())
        return QFileInfo(program).isExecutable() ? program : QString();
    return QStandardPaths::findExecutable(program);
}

QStringList TDesktopApplication::ArgumentsToOpen(const QStringList &files,
                                                 const QStringList &options) const
{
    QStringList arguments;
    bool filesPlaced = false;
    // Entry 0 is the program itself, so the arguments start at 1.
    for (int i = 1; i < exec.size(); ++i) {
        if (IsFileFieldCode(exec[i])) {
            if (!filesPlaced) {
                // Flatpak's "@@u %U @@" forwards what lies between its marks as files, so
                // options go in front of the opening mark.
                int at = int(arguments.size());
                // With exec "flatpak run @@u %U @@", option "-p" and file "a.pdf", the result is
                // "run -p @@u a.pdf @@".
                if (at > 0 && IsFlatpakForwardingMark(arguments.last()))
                    --at;
                // Each option is inserted at the same place, so going backwards leaves them in
                // their given order.
                for (int k = int(options.size()) - 1; k >= 0; --k)
                    arguments.insert(at, options[k]);
                arguments << files;
                filesPlaced = true;
            }
            // Later file codes are dropped, so the files appear once. All files go in at the first
            // code, even for %f and %u.
            continue;
        }
        const QString expanded = ExpandOtherFieldCodes(exec[i]);
        // An argument that held only field codes vanishes, while one written as an empty pair of
        // quotes is kept as an empty argument.
        if (!expanded.isEmpty() || !exec[i].contains(QLatin1Char('%')))
            arguments << expanded;
    }
    // An Exec line without a file code still gets the files, at its end and after the options.
    if (!filesPlaced)
        arguments << options << files;
    return arguments;
}

namespace DesktopShell {

// Splits at spaces and tabs outside double quotes. Within quotes a backslash makes the next
// character literal, and text touching a quoted part joins the same argument: a"b c"d gives "ab
// cd". An unclosed quote runs to the end of the value.
QStringList SplitExecValue(const QString &exec)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size())
                current += exec[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                current += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            // Set at the quote itself, so that "" counts as an argument although it adds no
            // characters.
            inArgument = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments << current;
    return arguments;
}

QString DesktopFileFor(const QString &desktopFileId)
{
    // An id is a plain name; refusing slashes keeps the lookup from being led to a path outside
    // the folders by the id.
    if (desktopFileId.isEmpty() || desktopFileId.contains(QLatin1Char('/')))
        return QString();
    QStringList candidates{desktopFileId};
    // "kde-okular.desktop" may live as "kde/okular.desktop".
    const int dash = int(desktopFileId.indexOf(QLatin1Char('-')));
    if (dash > 0)
        candidates << desktopFileId.left(dash) + QLatin1Char('/') + desktopFileId.mid(dash + 1);
    const QStringList folders =
        QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    // The folders come in order of priority, so the first match wins, and within one folder the
    // plain name goes before the subfolder form.
    for (const QString &folder : folders) {
        for (const QString &candidate : candidates) {
            const QString path = folder + QLatin1Char('/') + candidate;
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return QString();
}

bool ReadDesktopApplication(const QString &desktopFile, TDesktopApplication &application)
{
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inDesktopEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Other groups, such as the desktop actions, have Exec lines of their own that must
            // not be taken for the main one.
            inDesktopEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inDesktopEntry || !line.startsWith(QLatin1String("Exec")))
            continue;
        const int equals = int(line.indexOf(QLatin1Char('=')));
        // The key must be exactly Exec: the test above also lets longer keys with that beginning
        // through. Spaces around the equals sign are allowed.
        if (equals < 0 || line.left(equals).trimmed() != QLatin1String("Exec"))
            continue;
        application.desktopFileId = QFileInfo(desktopFile).fileName();
        // The string escapes are undone before the splitting, because the quoting rules apply to
        // the unescaped value. In the other order a doubled backslash inside quotes would lose one
        // level too early.
        application.exec = SplitExecValue(UnescapeValue(line.mid(equals + 1).trimmed()));
        return !application.exec.isEmpty();
    }
    return false;
}

// False when xdg-mime fails or names no application, when its desktop file is not found, or when
// that file has no usable Exec line.
bool DefaultApplicationFor(const QString &mimeType, TDesktopApplication &application)
{
    QString output;
    if (!ProcessStarter().RunForOutput(
            QStringLiteral("xdg-mime"),
            {QStringLiteral("query"), QStringLiteral("default"), mimeType}, output))
        return false;
    // Several ids may come back separated by semicolons; the first is the default.
    const QString id = output.trimmed().section(QLatin1Char(';'), 0, 0).trimmed();
    const QString desktopFile = DesktopFileFor(id);
    if (desktopFile.isEmpty())
        return false;
    if (!ReadDesktopApplication(desktopFile, application))
        return false;
    // Replaces the bare file name set by the reader: for an application found as
    // "kde/okular.desktop" that is "okular.desktop", while the id is "kde-okular.desktop".
    application.desktopFileId = id;
    return true;
}

QString MimeTypeOfDocument(const QString &document)
{
    return QMimeDatabase().mimeTypeForFile(document).name();
}

// True says only that xdg-open was started; whether it could open the document is not learned
// here.
bool OpenDocument(const QString &document, const QString &workingFolder, QString *error)
{
    return ProcessStarter().StartDetached(QStringLiteral("xdg-open"), {document}, workingFolder,
                                          error);
}

bool OpenDocumentOrTell(const QString &document, std::function<void()> failed, QString *error)
{
    // With the real starter, a start that fails gives false and error without calling failed;
    // failed is for an xdg-open that started and then crashed or ended with a non-zero code, which
    // may be long after this returns.
    return ProcessStarter().StartWatched(
        QStringLiteral("xdg-open"), {document},
        [failed](int exitCode) {
            if (exitCode != 0)
                failed();
        },
        error);
}

} // namespace DesktopShell
