#pragma once
// The point-counting files (the itemised file, one record per logged point, and the
// cumulative file, one record per key and its total) and the help launcher that opens the
// manual at the topic of the calling window.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QObject;

// --- Point-counting files ---

// "KORVEL lite logging file 1" and the creation date and time.
void AddItemisedFileHeader(QStringList &list);
// "KORVEL lite logging file 2" and the creation date and time.
void AddCumulativeFileHeader(QStringList &list);
// The date and time of a file header: short date, a blank, long time; the time is left out
// when it is exactly midnight.
QString FileHeaderDateTime(const QDateTime &moment);
// Writes name2 holding only the cumulative header; false if anything fails.
bool CreateCumulativeFile(const QString &name1, const QString &name2);

// 9 (tab) when the line's first tab is its second character or a later one, else 44 (comma).
qint32 DetectDelimiter(const QString &line);
// The delimiter of one cumulative record: the configured one when the record splits at it (a
// file written with a delimiter other than tab or comma), otherwise DetectDelimiter's, so that
// tab and comma files read alike whatever the options say.
qint32 CumulativeRecordDelimiter(const QString &line, qint32 configuredDelimiter);
// Moves the text before the first delimiter into field and leaves the text after it; with no
// delimiter, or one in first place, both become empty.
void SplitFirstField(QString &text, QString &field, QChar delimiter);
// Reads "key d sum d percent d change". The skip key's record (a blank or "§" key) and a
// record whose sum is 0 may leave the percentage empty; the sum is a whole decimal number.
bool ParseCumulativeCountRecord(const QString &line, qint32 delimiter, QString &key,
                                double &percent, qint32 &sum);
// Checks the itemised file against the cumulative file, appending one text per problem to
// errors. The number of lines of file 1 after its header, or -1 when file 1 cannot be read.
qint32 CheckPointCountFilesConsistent(const QString &file1, const QString &file2,
                                      qint32 nHeaderLines, QStringList &errors, qint32 delimiter);
// One file of a count as read from the disk, once: its lines (and bytes), or why it could not
// be read. A file with more lines than any count's files hold is not read past that limit.
struct TPointCountFileRead
{
    QString path;
    QByteArray bytes;
    QStringList lines;
    bool read = false;
    bool tooManyLines = false;
    QString reason; // the system's reason when the file could not be opened
};
// The itemised and the cumulative file of a pair, each read once.
struct TPointCountFilesRead
{
    TPointCountFileRead itemised;
    TPointCountFileRead cumulative;
};
TPointCountFileRead ReadPointCountFile(const QString &path);
TPointCountFilesRead ReadPointCountFiles(const QString &file1, const QString &file2);
// CheckPointCountFilesConsistent on a pair already read: the same errors and the same result.
qint32 CheckPointCountFilesRead(const TPointCountFilesRead &files, qint32 nHeaderLines,
                                QStringList &errors, qint32 delimiter);
// The same check on the two files' lines (headers included), for a pair not yet written.
qint32 CheckPointCountLinesConsistent(const QStringList &lines1, const QStringList &lines2,
                                      qint32 nHeaderLines, QStringList &errors, qint32 delimiter);

// --- Help launcher ---

// Where users are sent for a new manual or for assistance.
#ifndef KORVEL_WEB_SITE
#define KORVEL_WEB_SITE "https://www.korvellite.org"
#endif
#ifndef KORVEL_SUPPORT_EMAIL
#define KORVEL_SUPPORT_EMAIL "support@korvellite.org"
#endif

// The support e-mail address users write to.
QString SupportEmail();
// Where an installed copy keeps its data files (the manual, the news), in the order they are
// looked for: beside the program (<bin>/../share/korvellite), then the installation prefix the
// program was built for.
QStringList InstalledDataFolders();
// The same, then the source tree's docs folder for a development build.
QStringList DataFolders();

// The manual installed with the program (<prefix>/share/korvellite/Help/KorvelLiteManual.pdf,
// found beside the program or under the prefix it was built for); a development build without
// an installed manual uses the one it built (<build>/docs/Help/).
QString DefaultHelpFile();
// The application's help file: the one set last, otherwise the registry value "Help_File" of
// "\Software\KorvelLite" when it is not blank, otherwise the default.
QString ApplicationHelpFile();
void SetApplicationHelpFile(const QString &path);

// The manual's named destination for a window; known is false for a window without one.
// HelpWindowNames lists every window that has one.
QString NamedDestinationFor(const QString &windowName, bool &known);
QStringList HelpWindowNames();
// Opens the manual at the topic of the window (its component name, e.g. "frmPointCounting";
// empty for the main menu). Every problem ends in a message; nothing is retried.
void KorvelLiteHelp(QObject *owner, const QString &windowName);
// The program the desktop opens the document with, or the empty text.
QString FindDefaultViewer(const QString &document);
QString ShellExecuteErrorText(int code);
