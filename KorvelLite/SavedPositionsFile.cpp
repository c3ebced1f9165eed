/*
 * Carries the named stage positions between a text file and the slide without losing what the file
 * held. Reading parses each line, adds the good positions to the slide and keeps the unusable
 * lines in klState; writing puts the slide's positions first and those lines after them. The two
 * are tied by klState: savedPositionsFileUnread, set when reading fails on an existing file, makes
 * the later write go to a backup name. ReadSavedPositions therefore has to run before
 * WriteSavedPositions.
 */
#include "SavedPositionsFile.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "FileLimits.h"
#include "KORgloblShared.h"
#include "KORlibUtils.h"
#include "KorvelError.h"
#include "KorvelLiteState.h"
#include "MicroscopeSlide.h"
#include "Process.h"
#include "SteppingStage.h"
#include "SystemInfo.h"
#include "TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

namespace {

// Reported one by one; beyond them only the total is given.
constexpr int maxSingleMessages = 5;

// Limits the messages for one file. Add is called for each bad line, and Summarise once after the
// last of them.
class TBadLineReport
{
public:
    void Add(const QString &message)
    {
        // The count goes on past the limit, so seven bad lines give five messages and then a total
        // of 7.
        if (++count <= maxSingleMessages)
            ShowMessage(message);
    }
    void Summarise(const QString &fileName) const
    {
        if (count > 0)
            ShowMessage(QString::number(count) + QStringLiteral(" bad records in file ") +
                        fileName);
    }

private:
    int count = 0;
};

// The travel's far edge is a position the stage goes to (Far Right, Top), so it is kept.
bool InRange(qint32 value, qint32 limit)
{
    // With a limit of 1000, both 0 and 1000 pass, while -1 and 1001 fail.
    return value >= 0 && value <= limit;
}

// A good line gives its position; a bad one is reported and gives false.
bool ParseSavedPositionLine(const QString &line, qint32 maxX, qint32 maxY, TNamedPosition &position,
                            TBadLineReport &report)
{
    QStringList fields;
    // Names are free text: "7" is a position's name here, not the code of a control key.
    if (ParsePlainQuotedStr(line, fields, QLatin1Char(','), QLatin1Char('"')) != 3) {
        report.Add(QStringLiteral("Failed to parse record ") + line);
        return false;
    }
    position.name = TrimmedText(fields[0]);
    // The order matters: the coordinates are range-checked only after both have been converted. On
    // failure position may be partly filled, so the caller must drop it.
    const bool good = !position.name.isEmpty() && Delphi::TryStrToInt(fields[1], position.x) &&
                      Delphi::TryStrToInt(fields[2], position.y) && InRange(position.x, maxX) &&
                      InRange(position.y, maxY);
    if (!good)
        report.Add(QStringLiteral("Bad record ") + line);
    return good;
}

// Where the positions go instead of a file that must be kept as it is.
void SaveBesideTheFile(QString &fileName)
{
    const QString backupName = SavedPositionsBackupName(fileName, QDateTime::currentDateTime());
    ShowMessage(QStringLiteral("Unable to save saved positions to file ") + fileName +
                QStringLiteral(" so saving instead to ") + backupName);
    // The name is changed for the caller too, so whatever it writes next goes to the backup and
    // the kept file is not touched.
    fileName = backupName;
}

QList<TNamedPosition> SlidePositions(const TMicroscopeSlide &slide)
{
    // The slide holds names, x and y in three parallel lists joined by index, so ListsAgree has to
    // be true before this is called.
    QList<TNamedPosition> positions;
    for (int i = 0; i < slide.namedPosition.size(); ++i)
        positions.append(
            {slide.namedPosition[i], slide.savedPtX.GetInteger(i), slide.savedPtY.GetInteger(i)});
    return positions;
}

bool ListsAgree(const TMicroscopeSlide &slide)
{
    if (slide.namedPosition.size() == slide.savedPtX.Count() &&
        slide.namedPosition.size() == slide.savedPtY.Count())
        return true;
    ShowMessage(QStringLiteral("Please report error to VNT: mismatched counts in named position "
                               "records: namedPosition.Count = ") +
                QString::number(slide.namedPosition.size()) +
                QStringLiteral(", savedPtX.Count = ") + QString::number(slide.savedPtX.Count()) +
                QStringLiteral(", savedPtY.Count = ") + QString::number(slide.savedPtY.Count()));
    return false;
}

} // namespace

QString SavedPositionRecord(const TNamedPosition &position)
{
    // A double quote inside the name would end the quoted field early when the line is read back.
    // The name a"b at 10, 20 is written as "a'b",10,20.
    return QLatin1Char('"') + ReplaceChar(position.name, QLatin1Char('"'), QLatin1Char('\'')) +
           QStringLiteral("\",") + QString::number(position.x) + QLatin1Char(',') +
           QString::number(position.y);
}

QString SavedPositionsBackupName(const QString &fileName, const QDateTime &moment)
{
    // Only the moment goes through SafeFileName, so the folder separators in fileName stay as they
    // are.
    return fileName + SafeFileName(SystemInfo::FileDateTimeText(moment, CurrentFormatSettings())) +
           QStringLiteral(".bck");
}

QList<TNamedPosition> LoadSavedPositions(const QString &fileName, qint32 maxExtensionX,
                                         qint32 maxExtensionY, QStringList *unusedLines)
{
    // The limit is checked before the lines are read into memory.
    FileLimits::RefuseFileOverLines(fileName, FileLimits::savedPositionsLines,
                                    QStringLiteral("any saved positions file holds"));
    QStringList lines;
    QString error;
    if (!ReadTextLines(fileName, lines, &error))
        throw EKorvelError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, error));
    QList<TNamedPosition> positions;
    TBadLineReport report;
    for (const QString &line : lines) {
        TNamedPosition position;
        // A position is kept only when its whole line is good. Other lines that are not blank go
        // to the caller, including those whose position lies beyond the present stage's travel, so
        // that a later save can write them back.
        if (ParseSavedPositionLine(line, maxExtensionX, maxExtensionY, position, report))
            positions.append(position);
        else if (unusedLines && !line.trimmed().isEmpty())
            unusedLines->append(line);
    }
    report.Summarise(fileName);
    return positions;
}

void SaveSavedPositions(QString &fileName, const QList<TNamedPosition> &positions,
                        const QStringList &unusedLines)
{
    QStringList lines;
    for (const TNamedPosition &position : positions)
        lines << SavedPositionRecord(position);
    // Without these lines, replacing the file would delete every record that could not be read.
    lines << unusedLines;
    // The file is replaced in one step, so a failure leaves the previous positions intact.
    QString error;
    if (WriteTextFileAtomically(fileName, lines, &error))
        return;
    // The backup name is for a file that exists but cannot be replaced. With no such file there is
    // nothing to keep, so the error is raised at once.
    if (!QFileInfo::exists(fileName))
        throw EKorvelError(error);
    SaveBesideTheFile(fileName);
    if (!WriteTextFileAtomically(fileName, lines, &error))
        throw EKorvelError(error);
}

void MakeSavedPositionsFileAbsolute(CKLState &klState)
{
    // With no default directory a relative name is left as it is.
    if (QFileInfo(klState.savedPositionsFile).isRelative() && !klState.defaultDirectory.isEmpty())
        klState.savedPositionsFile =
            QDir(klState.defaultDirectory).filePath(klState.savedPositionsFile);
}

void ReadSavedPositions(CKLState &klState, TMicroscopeSlide *slide)
{
    klState.savedPositionsFileUnread = false;
    try {
        // The path is settled before the early return, so a later write uses the same absolute
        // name even when nothing was read.
        MakeSavedPositionsFileAbsolute(klState);
        // A missing file is no error: no message is shown, and the flag stays false so that
        // writing can create the file.
        if (!slide || !Process::FileExists(klState.savedPositionsFile))
            return;
        KORVEL_ASSERT(slide->steppingStage, QStringLiteral("The slide has no stage"));
        // Lines left from an earlier read would otherwise be written twice.
        klState.unusedSavedPositionLines.clear();
        // The whole file is loaded before the first point is added, so a file that fails to load
        // leaves the slide's points unchanged.
        const QList<TNamedPosition> positions = LoadSavedPositions(
            klState.savedPositionsFile, slide->steppingStage->maxExtensionX,
            slide->steppingStage->maxExtensionY, &klState.unusedSavedPositionLines);
        for (const TNamedPosition &position : positions)
            slide->AddSavedPoint(position.name, position.x, position.y);
    } catch (const std::exception &error) {
        // An existing file that failed to load still holds the operator's positions; the flag
        // keeps WriteSavedPositions from replacing it.
        klState.savedPositionsFileUnread = Process::FileExists(klState.savedPositionsFile);
        MessageDlg(QStringLiteral("TfrmKRVLMain.ReadSavedPositions error: ") + ErrorText(error),
                   TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
    }
}

void WriteSavedPositions(CKLState &klState, const TMicroscopeSlide *slide)
{
    try {
        // The null check has to come first, since the other two look into the slide. ListsAgree
        // comes last because it shows a message when the lists differ.
        if (!slide || slide->namedPosition.isEmpty() || !ListsAgree(*slide))
            return;
        // This changes klState.savedPositionsFile itself, so the save below writes to the backup
        // name.
        if (klState.savedPositionsFileUnread)
            SaveBesideTheFile(klState.savedPositionsFile);
        SaveSavedPositions(klState.savedPositionsFile, SlidePositions(*slide),
                           klState.unusedSavedPositionLines);
    } catch (const std::exception &error) {
        MessageDlg(
            QStringLiteral("TfrmKRVLMain.WriteSavedPositions, setting up the file,  error: ") +
                ErrorText(error),
            TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
    }
}
