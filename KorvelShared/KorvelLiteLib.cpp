#include "KorvelLiteLib.h"

#include "CutShortRecord.h"
#include "DelphiRules.h"
#include "DesktopShell.h"
#include "Dialogs.h"
#include "FileLimits.h"
#include "KORgloblShared.h"
#include "KORlibUtils.h"
#include "KorvelError.h"
#include "PdfDestinations.h"
#include "Registry.h"
#include "SystemInfo.h"
#include "TextFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <exception>
#include <functional>

namespace {

bool IsInteger(const QString &text)
{
    qint32 value = 0;
    return Delphi::TryStrToInt(text, value);
}

// The first problem of one itemised record, or the empty text when it is sound.
QString ItemisedRecordProblem(const QStringList &fields)
{
    if (!IsInteger(fields.value(0)))
        return QStringLiteral(" in file lg1: ASCII character no. is incorrect (not an integer)");
    if (fields.size() < 2)
        return QStringLiteral(" in file lg1 has incorrect no. of fields (less than 2)");
    if (fields[1].size() != 1)
        return QStringLiteral(" in file lg1: 2nd field (key pressed) is incorrect format (not a "
                              "single character)");
    if (fields.size() < 3)
        return QStringLiteral(" in file lg1 has incorrect no. of fields (less than 3)");
    if (!IsInteger(fields[2]))
        return QStringLiteral(" in file lg1: 3rd field (x-axis position of stepper) is incorrect "
                              "format (not an integer)");
    if (fields.size() < 4)
        return QStringLiteral(" in file lg1 has incorrect no. of fields (less than 4)");
    if (!IsInteger(fields[3]))
        return QStringLiteral(" in file lg1: 4th field (y-axis position of stepper) is incorrect "
                              "format (not an integer)");
    return QString();
}

// A delimiter as the operator knows it: "tab (ASCII 9)", "\";\" (ASCII 59)".
QString DelimiterDescription(QChar delimiter)
{
    const QString code = QStringLiteral(" (ASCII ") + QString::number(delimiter.unicode()) +
                         QLatin1Char(')');
    if (delimiter == QChar(9))
        return QStringLiteral("tab") + code;
    return QLatin1Char('"') + delimiter + QLatin1Char('"') + code;
}

// A record whose code field is no integer may be sound in a file written with another
// delimiter: the character after its leading code is then that delimiter.
QString ForeignDelimiterHint(const QString &line, QChar delimiter)
{
    int end = line.startsWith(QLatin1Char('-')) ? 1 : 0;
    while (end < line.size() && line[end].isDigit())
        ++end;
    if (end == 0 || end >= line.size() || line[end] == delimiter)
        return QString();
    const QChar other = line[end];
    QStringList fields;
    if (ParseQuotedStr(line, fields, other, QLatin1Char('\'')) <= 0 ||
        !ItemisedRecordProblem(fields).isEmpty())
        return QString();
    return QStringLiteral("; the file seems to use ") + DelimiterDescription(other) +
           QStringLiteral(" as its delimiter, not ") + DelimiterDescription(delimiter) +
           QStringLiteral(" as the logging options say");
}

// The number of lines before the first record; a negative count means there is no header,
// never a line before the first.
int HeaderLineCount(qint32 nHeaderLines)
{
    return qMax(nHeaderLines, 0);
}

// The lines of a file read, or the error its check reports for it.
QStringList LinesOrThrow(const TPointCountFileRead &file)
{
    if (file.tooManyLines)
        throw EKorvelError(FileLimits::TooManyLinesMessage(
            file.path, FileLimits::PointCountLines(), FileLimits::countFilesHold()));
    if (!file.read)
        throw EKorvelError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(file.path, file.reason));
    return file.lines;
}

// Checks the records of the itemised file; j counts the sound ones. The file's bytes, when the
// lines were read from one, show whether its last record was cut short; lines made in memory
// are whole.
qint32 CheckItemisedLines(QStringList lines, const QByteArray *fileBytes, qint32 nHeaderLines,
                          QStringList &errors, QChar delimiter, qint32 &j)
{
    const int headerLines = HeaderLineCount(nHeaderLines);
    // A record cut short by a save that stopped half-way is no point, whatever it parses as.
    const TCutShortRecord cutShort =
        fileBytes ? FindCutShortRecord(*fileBytes, headerLines, delimiter) : TCutShortRecord();
    if (cutShort.found && !lines.isEmpty()) {
        lines.removeLast();
        errors << QStringLiteral("Record no. ") + QString::number(cutShort.lineNumber) +
                      QStringLiteral(" in file lg1: ") + CutShortRecordText(cutShort);
    }
    for (int n = headerLines + 1; n <= lines.size(); ++n) {
        const QString &line = lines[n - 1];
        QStringList fields;
        if (ParseQuotedStr(line, fields, delimiter, QLatin1Char('\'')) <= 0)
            continue;
        const QString problem = ItemisedRecordProblem(fields);
        if (problem.isEmpty())
            ++j;
        else
            errors << QStringLiteral("Record no. ") + QString::number(n) + problem +
                          (IsInteger(fields.value(0)) ? QString()
                                                      : ForeignDelimiterHint(line, delimiter));
    }
    return qint32(lines.size()) - headerLines;
}

// Adds up the cumulative file's sums; a bad record after the sums already agree is the
// harmless tail of a file and is passed over.
qint32 SumCumulativeLines(const QStringList &lines, qint32 nHeaderLines, QStringList &errors,
                          qint32 j, qint32 configuredDelimiter)
{
    qint32 s = 0;
    for (int n = HeaderLineCount(nHeaderLines) + 1; n <= lines.size(); ++n) {
        const QString &line = lines[n - 1];
        const qint32 delimiter = CumulativeRecordDelimiter(line, configuredDelimiter);
        if (TrimmedText(line).isEmpty())
            continue;
        QString key;
        double percent = 0;
        qint32 sum = 0;
        if (ParseCumulativeCountRecord(line, delimiter, key, percent, sum))
            s = Delphi::Add(s, sum);
        else if (j != s)
            errors << QStringLiteral("Record no. ") + QString::number(n) +
                          QStringLiteral(" in file lg2 is incorrect format");
    }
    return s;
}

// The check of a pair once each file's lines are known; a file that could not be read comes
// as a null list with its error.
qint32 CheckPairLines(const std::function<QStringList()> &lines1,
                      const std::function<QStringList()> &lines2, qint32 nHeaderLines,
                      QStringList &errors, qint32 delimiter,
                      const std::function<QByteArray()> &bytes1 = {})
{
    qint32 j = 0;
    qint32 result = -1;
    try {
        QByteArray bytes;
        if (bytes1)
            bytes = bytes1();
        result = CheckItemisedLines(lines1(), bytes1 ? &bytes : nullptr, nHeaderLines, errors,
                                    QChar(char16_t(delimiter)), j);
    } catch (const std::exception &error) {
        errors << QStringLiteral("Checking 1st file (lg1): ") + ErrorText(error);
        result = -1;
        j = 0;
    }
    try {
        const qint32 s = SumCumulativeLines(lines2(), nHeaderLines, errors, j, delimiter);
        if (j != s)
            errors << QStringLiteral("Sums do not match: 1st file (itemised, lg1) has ") +
                          QString::number(j) +
                          QStringLiteral(" items logged, second file (cumulative, lg2) has ") +
                          QString::number(s);
    } catch (const std::exception &error) {
        errors << QStringLiteral("Checking 2nd file (lg2): ") + ErrorText(error);
    }
    return result;
}

} // namespace

// --- Point-counting files ---

QString FileHeaderDateTime(const QDateTime &moment)
{
    const TFormatSettings formats = CurrentFormatSettings();
    if (moment.time() == QTime(0, 0))
        return moment.date().toString(formats.shortDateFormat);
    return SystemInfo::FileDateTimeText(moment, formats);
}

void AddItemisedFileHeader(QStringList &list)
{
    list << QStringLiteral("KORVEL lite logging file 1")
         << FileHeaderDateTime(QDateTime::currentDateTime());
}

void AddCumulativeFileHeader(QStringList &list)
{
    list << QStringLiteral("KORVEL lite logging file 2")
         << FileHeaderDateTime(QDateTime::currentDateTime());
}

bool CreateCumulativeFile(const QString &name1, const QString &name2)
{
    Q_UNUSED(name1);
    try {
        QStringList header;
        AddCumulativeFileHeader(header);
        return WriteTextFileAtomically(name2, header);
    } catch (const std::exception &) {
        return false;
    }
}

qint32 DetectDelimiter(const QString &line)
{
    return line.indexOf(QChar(9)) > 0 ? 9 : 44;
}

qint32 CumulativeRecordDelimiter(const QString &line, qint32 configuredDelimiter)
{
    if (configuredDelimiter != 9 && configuredDelimiter != 44 && configuredDelimiter > 0 &&
        configuredDelimiter <= 0xFFFF) {
        QString key;
        double percent = 0;
        qint32 sum = 0;
        if (ParseCumulativeCountRecord(line, configuredDelimiter, key, percent, sum))
            return configuredDelimiter;
    }
    return DetectDelimiter(line);
}

void SplitFirstField(QString &text, QString &field, QChar delimiter)
{
    const int p = int(text.indexOf(delimiter));
    if (p <= 0) {
        field.clear();
        text.clear();
        return;
    }
    field = text.left(p);
    text = text.mid(p + 1);
}

bool ParseCumulativeCountRecord(const QString &line, qint32 delimiter, QString &key,
                                double &percent, qint32 &sum)
{
    const QChar d = QChar(char16_t(delimiter));
    percent = 0;
    sum = 0;
    QString rest = line;
    // With a comma delimiter a record cannot begin with its key's comma, so a leading comma
    // stands for the "#" key. With any other delimiter a leading comma is the comma key
    // itself, which is a category like any other.
    if (d == QLatin1Char(',') && rest.startsWith(QLatin1Char(','))) {
        key = QStringLiteral("#");
        rest.remove(0, 1);
    } else {
        SplitFirstField(rest, key, d);
    }
    if (key.isEmpty() || rest.isEmpty())
        return false;

    QString sumText;
    SplitFirstField(rest, sumText, d);
    if (sumText.isEmpty() || !Delphi::TryStrToDecimalInt(sumText, sum))
        return false;

    QString percentText;
    SplitFirstField(rest, percentText, d);
    // The skip key's record has no share; nor has a key whose count was undone back to 0
    // while only skips were left (the run empties every share then).
    if (percentText.isEmpty())
        return key == QLatin1String(" ") || key == QStringLiteral("\u00A7") || sum == 0;
    return Delphi::TryStrToFloat(percentText, percent, CurrentFormatSettings().decimalSeparator);
}

namespace {

void AssertPairNamed(const QString &file1, const QString &file2)
{
    KORVEL_ASSERT(!TrimmedText(file1).isEmpty(),
                  QStringLiteral("CheckPointCountFilesConsistent: File 1 not passed in"));
    KORVEL_ASSERT(!TrimmedText(file2).isEmpty(),
                  QStringLiteral("CheckPointCountFilesConsistent: File 2 not passed in"));
}

} // namespace

TPointCountFileRead ReadPointCountFile(const QString &path)
{
    TPointCountFileRead file;
    file.path = path;
    switch (FileLimits::ReadFileWithinLines(path, FileLimits::PointCountLines(), file.bytes,
                                            file.reason)) {
    case FileLimits::TLimitedRead::Read:
        file.read = true;
        file.lines = SplitTextLines(file.bytes);
        break;
    case FileLimits::TLimitedRead::TooManyLines:
        file.tooManyLines = true;
        file.bytes.clear();
        break;
    case FileLimits::TLimitedRead::Unreadable:
        break;
    }
    return file;
}

TPointCountFilesRead ReadPointCountFiles(const QString &file1, const QString &file2)
{
    return {ReadPointCountFile(file1), ReadPointCountFile(file2)};
}

qint32 CheckPointCountFilesRead(const TPointCountFilesRead &files, qint32 nHeaderLines,
                                QStringList &errors, qint32 delimiter)
{
    AssertPairNamed(files.itemised.path, files.cumulative.path);
    return CheckPairLines([&files] { return LinesOrThrow(files.itemised); },
                          [&files] { return LinesOrThrow(files.cumulative); }, nHeaderLines,
                          errors, delimiter, [&files] { return files.itemised.bytes; });
}

qint32 CheckPointCountFilesConsistent(const QString &file1, const QString &file2,
                                      qint32 nHeaderLines, QStringList &errors, qint32 delimiter)
{
    AssertPairNamed(file1, file2);
    return CheckPointCountFilesRead(ReadPointCountFiles(file1, file2), nHeaderLines, errors,
                                    delimiter);
}

qint32 CheckPointCountLinesConsistent(const QStringList &lines1, const QStringList &lines2,
                                      qint32 nHeaderLines, QStringList &errors, qint32 delimiter)
{
    return CheckPairLines([&lines1] { return lines1; }, [&lines2] { return lines2; },
                          nHeaderLines, errors, delimiter);
}

// --- Help launcher ---

namespace {

const char *const manualName = "KorvelLiteManual.pdf";

QString helpFileOverride;

struct TNamedDestination
{
    const char *windowName;
    const char *destination;
};

const TNamedDestination namedDestinations[] = {
    {"frmKRVLMain", "QuickStart"},
    {"frmConfirmDemoMode", "DemoMode"},
    {"frmConfigureStepper", "StepperConfigure"},
    {"frmStepperControlMouse", "StepperControlWithMouse"},
    {"frmStepperControlKeyboard", "StepperControlFromKeyboard"},
    {"frmStorePosition", "StepperStorePosition"},
    {"frmGoToPosition", "StepperGoToPosition"},
    {"frmCalibrateEnglandFinder", "StepperCalibrateEnglandFinder"},
    {"frmCalibrateStepper", "StepperConfigure"},
    {"frmSlideConfigure", "SlideConfigure"},
    {"frmSetAreaOfInterest", "SlideAreaOfInterest"},
    {"frmShowAreaOfInterest", "SlideShowPoints"},
    {"frmShowPoints", "SlideShowPoints"},
    {"frmLoggingOptions", "SlideLoggingOptions"},
    {"frmLogging", "LoggingLogNew"},
    {"frmPointLogger", "LoggingLogNewForPointLogging"},
    {"frmPointCounting", "LoggingLogNewForPointCounting"},
    {"frmCoordnateSystem", "LoggingLogNew"},
    {"frmDemoMode", "LoggingLogNew"},
    {"frmTernaryDiagram", "RockNamesDiagram"},
    {"dlgClassificationScheme", "RockNamesScheme"},
    {"frmCountAgreement", "CountAgreement"},
    {"frmTrainingReport", "TrainingReport"},
};

// The extension with its dot, as the name's last "." gives it ("" when there is none).
QString FileExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    return dot < 0 ? QString() : name.mid(dot);
}

bool HasExtension(const QString &path, const char *extension)
{
    // A file's kind does not change with the case of its name: "MANUAL.PDF" is a PDF.
    return FileExtension(path).compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
}

QString WebSite()
{
    return QStringLiteral(KORVEL_WEB_SITE);
}

// How a viewer is told where to open: a named destination (evince, okular, a web browser), a
// page number (zathura, mupdf, qpdfview), or nothing at all.
enum class TPdfViewerKind { Evince, Okular, WebBrowser, Zathura, MuPdf, QPdfView, Other };

TPdfViewerKind KindOfViewer(const TDesktopApplication &viewer)
{
    const QString names =
        (viewer.desktopFileId + QLatin1Char(' ') + QFileInfo(viewer.exec.value(0)).fileName())
            .toLower();
    if (names.contains(QLatin1String("evince")))
        return TPdfViewerKind::Evince;
    if (names.contains(QLatin1String("okular")))
        return TPdfViewerKind::Okular;
    if (names.contains(QLatin1String("zathura")))
        return TPdfViewerKind::Zathura;
    if (names.contains(QLatin1String("mupdf")))
        return TPdfViewerKind::MuPdf;
    if (names.contains(QLatin1String("qpdfview")))
        return TPdfViewerKind::QPdfView;
    static const char *const browsers[] = {"firefox", "chromium", "chrome",   "brave",
                                           "vivaldi", "epiphany", "msedge",   "microsoft-edge",
                                           "opera",   "falkon",   "konqueror"};
    for (const char *browser : browsers) {
        if (names.contains(QLatin1String(browser)))
            return TPdfViewerKind::WebBrowser;
    }
    return TPdfViewerKind::Other;
}

// The arguments of a viewer that takes a page number, opening the manual at page (the first
// page when the destination is not in the manual's table).
QStringList PageArguments(const TDesktopApplication &viewer, TPdfViewerKind kind,
                          const QString &helpFile, int page)
{
    if (page <= 0)
        return viewer.ArgumentsToOpen({helpFile});
    const QString number = QString::number(page);
    switch (kind) {
    case TPdfViewerKind::Zathura:
        return viewer.ArgumentsToOpen({helpFile}, {QStringLiteral("--page=") + number});
    case TPdfViewerKind::MuPdf:
        return viewer.ArgumentsToOpen({helpFile, number});
    case TPdfViewerKind::QPdfView:
        return viewer.ArgumentsToOpen({helpFile + QLatin1Char('#') + number});
    default:
        return viewer.ArgumentsToOpen({helpFile});
    }
}

// The viewer's arguments that open the manual at the destination, in the viewer's own
// syntax where it has one; without a destination the manual is simply opened.
QStringList ViewerArguments(const TDesktopApplication &viewer, const QString &helpFile,
                            const QString &destination)
{
    if (destination.isEmpty())
        return viewer.ArgumentsToOpen({helpFile});
    switch (KindOfViewer(viewer)) {
    case TPdfViewerKind::Evince:
        return viewer.ArgumentsToOpen({helpFile}, {QStringLiteral("--named-dest=") + destination});
    case TPdfViewerKind::Okular:
    case TPdfViewerKind::WebBrowser: {
        QUrl url = QUrl::fromLocalFile(helpFile);
        url.setFragment(QStringLiteral("nameddest=") + destination);
        return viewer.ArgumentsToOpen({url.toString(QUrl::FullyEncoded)});
    }
    case TPdfViewerKind::Zathura:
    case TPdfViewerKind::MuPdf:
    case TPdfViewerKind::QPdfView:
        return PageArguments(viewer, KindOfViewer(viewer), helpFile,
                             PdfPageOfNamedDestination(helpFile, destination));
    case TPdfViewerKind::Other:
        break;
    }
    return viewer.ArgumentsToOpen({helpFile});
}

bool FindDefaultViewerApplication(const QString &document, TDesktopApplication &viewer)
{
    try {
        return DesktopShell::DefaultApplicationFor(DesktopShell::MimeTypeOfDocument(document),
                                                   viewer) &&
               !viewer.ProgramPath().isEmpty();
    } catch (const std::exception &) {
        return false;
    }
}

// The result code the shell would have given for a program that did not start.
int FailedStartCode(const QString &program)
{
    const QFileInfo file(program);
    if (!file.exists())
        return 2;
    if (!file.isExecutable())
        return 5;
    return -1;
}

void ShowFailedToShow(const QString &helpFile, int code)
{
    ShowMessage(QStringLiteral("Failed to show help file. Looking for file:\n") + helpFile +
                QStringLiteral("\nError: ") + ShellExecuteErrorText(code));
}

// The help file as the started program must receive it. A relative setting is relative to our
// own working folder, which the other program does not share (the Windows help file opens from
// its own folder); and a name such as "-manual.pdf" would be taken for one of its options.
QString PathForOtherProgram(const QString &helpFile)
{
    return QFileInfo(helpFile).absoluteFilePath();
}

void OpenWindowsHelpFile(const QString &helpFile)
{
    QString error;
    if (!DesktopShell::OpenDocument(PathForOtherProgram(helpFile),
                                    QFileInfo(helpFile).absolutePath(), &error))
        ShowFailedToShow(helpFile, QFileInfo::exists(helpFile) ? 31 : 2);
}

// Without a PDF viewer of its own, the desktop's default handler may still open the manual (at
// its first page); only when nothing does is the user told, with the manual's path so that it
// can be opened by hand.
void OpenWithTheDesktop(const QString &helpFile)
{
    const auto tellNoViewer = [helpFile] {
        ShowMessage(QStringLiteral("There does not appear to be a default PDF viewer on this "
                                   "computer. Please either install Acrobat Reader (free download "
                                   "from Adobe) or ask VNT for a Windows help file.\n") +
                    helpFile);
    };
    QString error;
    if (!DesktopShell::OpenDocumentOrTell(helpFile, tellNoViewer, &error))
        tellNoViewer();
}

QString DestinationForHelp(const QString &windowName)
{
    bool known = false;
    const QString destination = NamedDestinationFor(windowName, known);
    if (known)
        return destination;
    MessageDlg(QStringLiteral("There is no specific help available for ") + windowName +
                   QStringLiteral("; if you think there should be, please contact ") +
                   SupportEmail() + QStringLiteral(" or consult the website (") + WebSite() +
                   QStringLiteral(") to find out if this has already been requested.") +
                   QStringLiteral("\nHelp will now open at the index page."),
               TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK);
    return QString();
}

void OpenManual(const QString &helpFile, const QString &windowName)
{
    if (!QFileInfo::exists(helpFile)) {
        ShowMessage(QStringLiteral("KorvelLite expects to find its Help file at ") + helpFile +
                    QStringLiteral("\n but this file does not exist. Please download a new help "
                                   "file from the website (") +
                    WebSite() + QStringLiteral(") or e-mail us for assistance (") + SupportEmail() +
                    QStringLiteral(")."));
        return;
    }
    TDesktopApplication viewer;
    if (!FindDefaultViewerApplication(helpFile, viewer) &&
        !FindDefaultViewerApplication(QFileInfo(helpFile).fileName(), viewer)) {
        OpenWithTheDesktop(PathForOtherProgram(helpFile));
        return;
    }
    const QString destination = DestinationForHelp(windowName);
    const QString program = viewer.ProgramPath();
    QString error;
    const QStringList arguments =
        ViewerArguments(viewer, PathForOtherProgram(helpFile), destination);
    if (!ProcessStarter().StartDetached(program, arguments, QString(), &error))
        ShowFailedToShow(helpFile, FailedStartCode(program));
}

} // namespace

QString DefaultHelpFile()
{
    const QString installed =
        QStringLiteral(KORVEL_INSTALL_DATADIR "/Help/") + QLatin1String(manualName);
    QStringList candidates;
    for (const QString &folder : InstalledDataFolders())
        candidates << folder + QStringLiteral("/Help/") + QLatin1String(manualName);
    candidates << QStringLiteral(KORVEL_BUILD_HELP_DIR) + QLatin1String(manualName);
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).absoluteFilePath();
    }
    return installed;
}

QString ApplicationHelpFile()
{
    if (!helpFileOverride.isEmpty())
        return helpFileOverride;
    TRegistry registry;
    if (registry.OpenKey(QStringLiteral("\\Software\\KorvelLite"), false)) {
        const QString configured = TrimmedText(registry.ReadString(QStringLiteral("Help_File")));
        if (!configured.isEmpty())
            return configured;
    }
    return DefaultHelpFile();
}

void SetApplicationHelpFile(const QString &path)
{
    helpFileOverride = path;
}

QString NamedDestinationFor(const QString &windowName, bool &known)
{
    known = true;
    if (TrimmedText(windowName).isEmpty())
        return QStringLiteral("QuickStart");
    for (const TNamedDestination &entry : namedDestinations) {
        if (windowName == QLatin1String(entry.windowName))
            return QString::fromLatin1(entry.destination);
    }
    known = false;
    return QString();
}

QStringList HelpWindowNames()
{
    QStringList names;
    for (const TNamedDestination &entry : namedDestinations)
        names << QString::fromLatin1(entry.windowName);
    return names;
}

void KorvelLiteHelp(QObject *owner, const QString &windowName)
{
    // The viewer is a program of its own; no window of ours becomes its parent.
    Q_UNUSED(owner);
    try {
        const QString helpFile = ApplicationHelpFile();
        if (HasExtension(helpFile, ".hlp") || HasExtension(helpFile, ".chm"))
            OpenWindowsHelpFile(helpFile);
        else if (!HasExtension(helpFile, ".pdf"))
            ShowMessage(QStringLiteral("Unknown help file extension: ") + helpFile);
        else
            OpenManual(helpFile, windowName);
    } catch (const std::exception &error) {
        MessageDlg(QStringLiteral("KorvelLiteHelp error: ") + ErrorText(error),
                   TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
    }
}

QString FindDefaultViewer(const QString &document)
{
    TDesktopApplication viewer;
    return FindDefaultViewerApplication(document, viewer) ? viewer.ProgramPath() : QString();
}

QString ShellExecuteErrorText(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("The operating system is out of memory or resources.");
    case 2:
        return QStringLiteral("The specified file was not found.");
    case 3:
        return QStringLiteral("The specified path was not found.");
    case 5:
        return QStringLiteral("The operating system denied access to the specified file.");
    case 8:
        return QStringLiteral("There was not enough memory to complete the operation.");
    case 11:
        return QStringLiteral(
            "The .exe file is invalid (non-Microsoft Win32 .exe or error in .exe image).");
    case 26:
        return QStringLiteral("A sharing violation occurred.");
    case 27:
        return QStringLiteral("The file name association is incomplete or invalid.");
    case 28:
        return QStringLiteral(
            "The DDE transaction could not be completed because the request timed out.");
    case 29:
        return QStringLiteral("The DDE transaction failed.");
    case 30:
        return QStringLiteral("The Dynamic Data Exchange (DDE) transaction could not be "
                              "completed because other DDE transactions were being processed.");
    case 31:
        return QStringLiteral("There is no application associated with the given file name "
                              "extension. This error will also be returned if you attempt to "
                              "print a file that is not printable.");
    case 32:
        return QStringLiteral("The specified DLL was not found.");
    default:
        return QStringLiteral("Unspecified error return from ShellExecute");
    }
}

QString SupportEmail()
{
    return QStringLiteral(KORVEL_SUPPORT_EMAIL);
}

QStringList InstalledDataFolders()
{
    return {QCoreApplication::applicationDirPath() + QStringLiteral("/../share/korvellite"),
            QStringLiteral(KORVEL_INSTALL_DATADIR)};
}

QStringList DataFolders()
{
    return InstalledDataFolders() << QStringLiteral(KORVEL_SOURCE_ROOT "docs");
}
