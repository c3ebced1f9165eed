/*
 * Runs a point count on a stepping stage: an accepted key logs the point under the cross-hairs,
 * moves the stage on and saves both files. SetUp first has Begin check the stage and the pattern,
 * then has Open read the files and place the stage; keys come after that. The itemised list holds
 * the points in order and the cumulative table their totals by key, so logging, undoing and
 * reclassifying change both. The slide's iStep is the index of the next point, in the pattern or
 * in a list of positions. A lost stage blocks logging until it is reconnected.
 */
#include "PointCountRun.h"

#include "CumulativeTable.h"
#include "DebugLoggingFile.h"
#include "DelphiRules.h"
#include "FileLimits.h"
#include "Dialogs.h"
#include "GlobalValues.h"
#include "Hourglass.h"
#include "InterruptedSave.h"
#include "ItemisedLog.h"
#include "KORgloblShared.h"
#include "KORlibUtils.h"
#include "KorLibShared.h"
#include "KorvelError.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "MicroscopeSlide.h"
#include "PatternReach.h"
#include "PointCountRebuild.h"
#include "PointReclassification.h"
#include "Process.h"
#include "SteppingStage.h"

#include <QFile>
#include <QFileInfo>
#include <exception>

namespace {

QString Number(qint64 value)
{
    return QString::number(value);
}

// A command of the run that fails (a target the stage cannot reach without overflowing, a count
// out of range) is reported under its routine's name and the run carries on, as every other
// command of the program does.
template <class TCommand> bool RunCommand(const char *routine, TCommand &&command)
{
    // Exceptions derived from std::exception are caught here; others pass through. Whatever the
    // command changed before it threw stays changed, and the caller learns of the failure from the
    // result.
    try {
        command();
        return true;
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("TfrmPointCounting.") + QString::fromLatin1(routine) +
                    QStringLiteral(" error: ") + ErrorText(error));
        return false;
    }
}

QStringList ReadLinesOrThrow(const QString &name)
{
    // The line limit is applied before the file is read. A file that cannot be read throws,
    // because an empty list would look to the set-up like a file without records.
    FileLimits::RefuseFileOverLines(name, FileLimits::PointCountLines(),
                                    FileLimits::countFilesHold());
    QStringList lines;
    QString error;
    if (!ReadTextLines(name, lines, &error))
        throw EKorvelError(QStringLiteral("Cannot open file \"%1\". %2").arg(name, error));
    return lines;
}

QByteArray ReadBytesOrThrow(const QString &name)
{
    FileLimits::RefuseFileOverLines(name, FileLimits::PointCountLines(),
                                    FileLimits::countFilesHold());
    // Gives the bytes rather than lines, since TakeAsSaved is handed the exact content of the file
    // along with its name.
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw EKorvelError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(name, file.errorString()));
    return file.readAll();
}

// The position fields of an itemised record, read without a word to the operator (0 where a
// field is not a whole number).
void RecordPosition(const QString &record, QChar delimiter, qint32 &x, qint32 &y)
{
    // "65,A,1200,800" gives x 1200 and y 800. value() returns an empty text for a field that is
    // not there, so "65,A,1200" gives 1200 and 0 instead of failing.
    const QStringList fields = record.split(delimiter);
    x = TrimmedText(fields.value(2)).toInt();
    y = TrimmedText(fields.value(3)).toInt();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Set-up

TPointCountRun::TPointCountRun(QObject *parent)
    : QObject(parent), pause([](qint64 milliseconds) { Process::SleepMs(milliseconds); }),
      today(SystemToday())
{
    itemised = new TItemisedLog(this);
    cumulative = new TCumulativeTable(this);
    // A reclassification is undone by putting back the bytes it replaced: once the count has
    // changed otherwise, those bytes are no longer the count's.
    connect(this, &TPointCountRun::pointLogged, this, &TPointCountRun::ForgetReclassification);
    connect(this, &TPointCountRun::pointUndone, this, &TPointCountRun::ForgetReclassification);
    connect(this, &TPointCountRun::pointChanged, this, &TPointCountRun::ForgetReclassification);
    connect(this, &TPointCountRun::countSorted, this, &TPointCountRun::ForgetReclassification);
}

TPointCountRun::~TPointCountRun() = default;

// Replaces the wait between the repeated moves of a resume. The default really sleeps, five times
// 250 ms, which makes 1.25 s for each positioning.
void TPointCountRun::SetPause(TPause stagePause)
{
    pause = std::move(stagePause);
}

// The function must not be empty: Reclassify calls it without testing it.
void TPointCountRun::SetToday(std::function<QDate()> day)
{
    today = std::move(day);
}

// An empty list means the pattern is walked; any other takes its place wherever the target, the
// first point or the next point is asked for. It has to be set before SetUp, which already moves
// the stage to a place on the walk.
void TPointCountRun::VisitPositions(const QVector<QPoint> &positions)
{
    positionsToVisit = positions;
}

qint32 TPointCountRun::Target() const
{
    // A list sets its own target: 40 positions make a target of 40, whatever nTarget says.
    return positionsToVisit.isEmpty() ? microscopeSlide->nTarget
                                      : qint32(positionsToVisit.size());
}

QPoint TPointCountRun::FirstPoint() const
{
    // Used both to start a new count and to step back from its only record, so the two lead to the
    // same spot.
    return positionsToVisit.isEmpty()
               ? QPoint(microscopeSlide->areaOfInterest.Left, microscopeSlide->areaOfInterest.Bottom)
               : positionsToVisit.first();
}

// iStep counts the positions visited as it counts the pattern's points, so that Back and resume
// find their place in either walk the same way.
void TPointCountRun::StepOn()
{
    if (positionsToVisit.isEmpty()) {
        StepToNextPoint(microscopeSlide);
        return;
    }
    // The index may end one past the list. With 3 positions, logging the last takes iStep from 2
    // to 3: the stage stays where it is, and IncrementLogging refuses the next key because 3 is
    // not below 3.
    microscopeSlide->iStep = microscopeSlide->iStep + 1;
    if (microscopeSlide->iStep < positionsToVisit.size()) {
        const QPoint next = positionsToVisit.at(microscopeSlide->iStep);
        MoveStage(next.x(), next.y());
    }
}

// Resume's moves to the last point, announced as they begin and once they have ended.
class TPointCountRun::TPositioning
{
public:
    // The end is announced by the destructor, so positioningChanged(false) is sent even when a
    // move throws.
    explicit TPositioning(TPointCountRun &run) : run(run)
    {
        run.positioning = true;
        emit run.positioningChanged(true);
    }
    ~TPositioning()
    {
        run.positioning = false;
        emit run.positioningChanged(false);
    }
    // A copy would announce the end a second time when it is destroyed.
    TPositioning(const TPositioning &) = delete;
    TPositioning &operator=(const TPositioning &) = delete;

private:
    TPointCountRun &run;
};

bool TPointCountRun::SetUp(int logMode, CGlobalValues *values, CKLState *loggingState,
                           TMicroscopeSlide *slide, TCommentAsker asker)
{
    // Open uses the pointers that Begin stores, so it may run only after Begin has succeeded.
    return Begin(values, loggingState, slide, std::move(asker)) && Open(logMode);
}

bool TPointCountRun::Begin(CGlobalValues *values, CKLState *loggingState,
                           TMicroscopeSlide *slide, TCommentAsker asker)
{
    KORVEL_ASSERT(loggingState != nullptr, QStringLiteral("klState is nil"));
    KORVEL_ASSERT(slide != nullptr, QStringLiteral("mSlide is nil"));
    // What is kept for an undo belongs to the count before; put back now, it would go into the
    // files of this one.
    ForgetReclassification();
    paused = false;
    // The pointers are kept as given, so the objects have to stay alive while the run uses them.
    // They are stored before the two checks below, which already work with the slide.
    globalValues = values;
    klState = loggingState;
    microscopeSlide = slide;
    askComment = std::move(asker);
    filesPending = false;
    keyHasBeenHandled = false;
    commentStr.clear();
    // Both checks may talk to the operator; the pattern is looked at only when the stage check has
    // let the count through.
    return StageReadyForCount() && PatternReachable();
}

bool TPointCountRun::Open(int logMode)
{
    StartDebugReportLogging();
    // Has to be set before the two lines below, which take it through Delimiter(). Otherwise they
    // would work with a comma, or with the delimiter of the count before.
    delimiter = QString(QChar(char16_t(klState->delimiterAscii)));
    keyRules = TPointCountKeyRules(klState->caseSignificant, klState->skipKeyAscii, Delimiter());
    itemised->SetLayout(klState->nHeaderLines, Delimiter());
    RemoveStaleReplacementsOfPair();

    bool result = false;
    // A standard exception thrown during the set-up, be it an unreadable file or a failed move,
    // ends as a message and a false result.
    try {
        microscopeSlide->SetAreaOfInterestParameters();
        if (logMode == logModeNew)
            result = SetUpNewRun();
        else if (logMode == logModeResume)
            result = SetUpResumedRun();
        else
            ShowError(QStringLiteral("Unexpected value of logging mode"));
    } catch (const std::exception &error) {
        ShowError(ErrorText(error));
        result = false;
    }
    if (nLogged >= Target())
        ShowMessage(QStringLiteral("Warning - this file has already completed its target."));
    // Replaces the total read from the cumulative file by the number of points without skipped and
    // isolated ones.
    UpdateNlogged();
    return result;
}

// ---------------------------------------------------------------------------------------------
// Keys

bool TPointCountRun::KeyDown(qint32 key)
{
    TraceLogging(QStringLiteral("FormKeyDown: ") + Number(key));
    if (paused)
        return false;
    const bool backArrow =
        klState && klState->useBackArrow && globalValues && key == globalValues->iBackArrowKey;
    const bool backSpace =
        klState && klState->useBackSpace && globalValues && key == globalValues->iBackSpaceKey;
    // Remembered for the KeyPress that belongs to the same keystroke. The back-space key also
    // arrives there as character 8, and without this flag one keystroke would step back twice.
    keyHasBeenHandled = backArrow || backSpace;
    if (keyHasBeenHandled)
        Back();
    return keyHasBeenHandled;
}

void TPointCountRun::KeyPress(QChar character)
{
    if (keyHasBeenHandled || !klState || !microscopeSlide || paused)
        return;
    qint32 code = character.unicode();
    TraceLogging(QStringLiteral("FormKeyPress: ") + QString(character) +
                 QStringLiteral(" (ASCII ") + Number(code) + QStringLiteral(")"));
    // Called for its effect on code: when case does not matter, "a" comes in as 97 and leaves as
    // 65, and the changed code is what is tested and logged below.
    KeyToLoggedChar(code);
    if (code == 8) {
        Back();
        // Back from a typed backspace leaves the keyboard with the run, as the button does.
        emit keyboardWanted();
    } else if (ValidKey(code)) {
        LogKey(code);
    } else if (klState->beepInvalid) {
        Beep();
    }
}

void TPointCountRun::LogKey(qint32 code)
{
    // The files keep what was last saved when a point fails half-way.
    RunCommand("IncrementLogging", [&] { IncrementLogging(code); });
}

void TPointCountRun::KeyUp(qint32 key)
{
    TraceLogging(QStringLiteral("FormKeyUp: ") + Number(key));
}

QChar TPointCountRun::KeyToLoggedChar(qint32 &code) const
{
    return keyRules.KeyToLoggedChar(code);
}

bool TPointCountRun::ValidKey(qint32 code)
{
    // Works on a copy, so the caller's code stays as it is. Mapping twice does no harm: when case
    // does not matter, 97 and 65 both end as 65.
    qint32 mapped = code;
    const QChar character = KeyToLoggedChar(mapped);
    if (keyRules.Accepts(mapped, character))
        return true;
    Beep();
    return false;
}

// Sends whichever point signal the member pointer names, with key and position read back from the
// record's text. The record is handed over as well as its index because an undone one is no longer
// in the list.
void TPointCountRun::Announce(void (TPointCountRun::*signal)(qint32, QChar, qint32, qint32),
                              int index, const QString &record)
{
    qint32 x = 0;
    qint32 y = 0;
    RecordPosition(record, Delimiter(), x, y);
    // Points are numbered from 1 and headers do not count: with two header lines, index 2 is point
    // 2 - 2 + 1 = 1.
    const qint32 point = index - itemised->HeaderLines() + 1;
    emit(this->*signal)(point, RetrieveKeyFromRecord(record, Delimiter()), x, y);
}

// A pattern with points beyond the travel or on one position twice would log one spot many
// times: the count does not start until the area or the travel is changed.
bool TPointCountRun::PatternReachable()
{
    try {
        // Has to come before PatternReachProblems, which looks at the slide these parameters are
        // set on.
        microscopeSlide->SetAreaOfInterestParameters();
    } catch (const std::exception &) {
        return true; // the set-up reports the failure as before
    }
    const QString problems = PatternReachProblems(*microscopeSlide);
    if (problems.isEmpty())
        return true;
    ShowError(problems);
    return false;
}

// A run stopped between writing a file's replacement and renaming it leaves the replacement
// beside the pair.
void TPointCountRun::RemoveStaleReplacementsOfPair()
{
    TidyReplacementsOfPair(*klState);
}

bool TPointCountRun::SetUpNewRun()
{
    const QString &file1 = klState->lgFileName1;
    const QString &file2 = klState->lgFileName2;
    bool result = true;
    // A new pair must hold its headers and nothing more: exactly nHeaderLines lines that are not
    // empty in the first file, and a total of 0 in the second. A wrong first file does not end the
    // method, so the operator hears of both files in one go.
    const int a = ReadFile1AndWriteToScreen(file1);
    if (a != klState->nHeaderLines) {
        ShowError(QStringLiteral("File ") + file1 + QStringLiteral(" has ") + Number(a) +
                  QStringLiteral(" header lines; expecting ") + Number(klState->nHeaderLines));
        result = false;
    }
    nLogged = ReadFile2AndWriteToScreen(file2);
    if (nLogged != 0) {
        ShowError(QStringLiteral("File ") + file2 +
                  QStringLiteral(" is not empty or has the wrong number of header lines (should "
                                 "have ") +
                  Number(klState->nHeaderLines) + QStringLiteral(")."));
        result = false;
    }
    // The stage goes to the start of the area whatever the files hold. A move that fails is
    // an error of the set-up like any other.
    const QPoint first = FirstPoint();
    MoveStage(first.x(), first.y());
    // The stage stands on point 0, the next one to be logged.
    microscopeSlide->iStep = 0;
    return result;
}

bool TPointCountRun::SetUpResumedRun()
{
    const QString &file1 = klState->lgFileName1;
    const QString &file2 = klState->lgFileName2;
    // Comes before either file is read, so that the numbers below are taken from the files as this
    // call leaves them.
    if (!OfferToRemoveCutShortRecord(*klState))
        return false;
    const int a = ReadFile1AndWriteToScreen(file1);
    if (a < klState->nHeaderLines)
        ShowError(QStringLiteral("File ") + file1 + QStringLiteral(" has ") + Number(a) +
                  QStringLiteral(" lines; expecting >=") + Number(klState->nHeaderLines));
    // 52 lines less 2 headers make 50 records. The number is negative when even the headers are
    // incomplete; such a pair is neither rebuilt nor resumed.
    const qint32 records = a - klState->nHeaderLines;
    nLogged = ReadFile2AndWriteToScreen(file2);
    if (records != nLogged) {
        ShowError(QStringLiteral("File ") + file1 + QStringLiteral(" has ") + Number(records) +
                  QStringLiteral(" lines; expecting ") + Number(nLogged) +
                  QStringLiteral(" from the cumulative total file (") + file2 +
                  QStringLiteral(")."));
        // A rebuild writes the cumulative file alone, so records still holds and only the second
        // file has to be read again.
        if (records >= 0 && OfferToRebuildCumulativeFile())
            nLogged = ReadFile2AndWriteToScreen(file2);
    }
    // Also ends the set-up when the rebuild was declined, failed or left the totals apart.
    if (records < 0 || records != nLogged)
        return false;
    PositionStepperAtLastPoint();
    emit listExtended();
    // The positioning moves may themselves lose the stage. The resume then succeeds only if the
    // operator reconnects and the stage is brought back to its place.
    return !StageLost() || ReconnectAndReturn(QString());
}

// The itemised file is what was counted: a cumulative file that disagrees with it (a crash
// between the two rewrites) is rebuilt from it when the operator agrees.
bool TPointCountRun::OfferToRebuildCumulativeFile()
{
    QStringList errors;
    const qint32 check =
        CheckPointCountFilesConsistent(klState->lgFileName1, klState->lgFileName2,
                                       klState->nHeaderLines, errors, klState->delimiterAscii);
    // The leading :: is needed: without it the member function of the same name would be found,
    // and the call would not compile.
    return ::OfferToRebuildCumulativeFile(*klState, check, errors);
}

int TPointCountRun::ReadFile1AndWriteToScreen(const QString &name)
{
    const THourglass hourglass;
    const QByteArray fileBytes = ReadBytesOrThrow(name);
    // Empty lines are left out, so the list's indexes and the number returned count headers and
    // records alone: 2 headers, an empty line and 3 records give 5.
    QStringList kept;
    for (const QString &line : SplitTextLines(fileBytes)) {
        if (!line.isEmpty())
            kept << line;
    }
    itemised->Load(kept);
    // A file the list gives back byte for byte takes the next key's record as an append.
    itemised->TakeAsSaved(name, fileBytes);
    return int(kept.size());
}

qint32 TPointCountRun::ReadFile2AndWriteToScreen(const QString &name)
{
    // The itemised file has to be read first: its record count decides below whether a bad line
    // matters, and the shares are worked out from it.
    cumulative->InitialiseGrid();
    const QStringList lines = ReadLinesOrThrow(name);
    // Kept as read because SaveGridToFile2 writes them back. value() gives an empty text when the
    // file has fewer lines.
    hdrLine1File2 = lines.value(0);
    hdrLine2File2 = lines.value(1);
    qint32 total = 0;
    int errors = 0;
    for (int n = klState->nHeaderLines; n < lines.size(); ++n) {
        const QString &line = lines[n];
        const qint32 lineDelimiter = CumulativeRecordDelimiter(line, klState->delimiterAscii);
        if (TrimmedText(line).isEmpty())
            continue;
        QString key;
        double percent = 0;
        qint32 sum = 0;
        if (ParseCumulativeCountRecord(line, lineDelimiter, key, percent, sum)) {
            cumulative->AppendRow(key, Number(sum), ShareText(percent), QString());
            total = Delphi::Add(total, sum);
        } else if (itemised->RecordCount() != total) {
            // A line that does not parse is an error only while the total differs from the number
            // of itemised records. With 50 records and rows that already add up to 50, a stray
            // line at the end is passed over.
            ++errors;
            ShowMessage(QStringLiteral("Error: failed to parse cumulative count record: ") + line +
                        QStringLiteral(" (record no. ") + Number(cumulative->RowCount() + 1) +
                        QStringLiteral(")"));
            cumulative->AppendRow(QStringLiteral("Error"), QStringLiteral("##"), QString(),
                                  QString());
        }
    }
    if (errors > 0)
        ShowMessage(Number(errors) +
                    QStringLiteral(" lines have an error in the field storing the running total"));
    UpdatePercentAndChangeColumns();
    return total;
}

// ---------------------------------------------------------------------------------------------
// Logging a point

QChar TPointCountRun::SkipChar() const
{
    return klState ? SkipKeyCharacter(klState->skipKeyAscii) : QChar();
}

QChar TPointCountRun::Delimiter() const
{
    // The comma stands in until Open has set the delimiter, so at(0) is not called on an empty
    // text.
    return delimiter.isEmpty() ? QLatin1Char(',') : delimiter.at(0);
}

// Logs one point in a fixed order: the record is built and announced, the stage moves on, and only
// then do the list, the table and the files take the point. The early returns leave all of these
// as they were and keep commentStr for the next key that succeeds.
void TPointCountRun::IncrementLogging(qint32 code)
{
    TraceLogging(QStringLiteral("IncrementLogging"));
    // Nothing the stage did not reach is logged: a key while it does not answer logs nothing.
    if (StageLost()) {
        OfferToReconnect();
        return;
    }
    TSteppingStage &stage = *microscopeSlide->steppingStage;
    // A list of positions ends with its last: nothing is logged beyond it.
    if (!positionsToVisit.isEmpty() && microscopeSlide->iStep >= positionsToVisit.size()) {
        ShowMessage(QStringLiteral("Every position of this count has been counted (") +
                    Number(positionsToVisit.size()) + QStringLiteral(" points)."));
        return;
    }
    if (code == klState->skipKeyAscii) {
        microscopeSlide->handlingSkips = 1;
        ReportSteps();
        NSkippedSoFar();
        ReportSteps();
        TraceLogging(QStringLiteral("Skipped point at: ") + Number(stage.x) +
                     QStringLiteral(" , ") + Number(stage.y));
    }
    const QChar d = Delimiter();
    qint32 mapped = code;
    const QChar loggedChar = KeyToLoggedChar(mapped);
    // Built before StepOn, since stage.x and stage.y change with the move. Key 65 at 1200, 800
    // with a comma gives "65,A,1200,800", and a comment follows as the fifth field.
    QString record = Number(code) + d + loggedChar + d + Number(stage.x) + d + Number(stage.y);
    // The test looks at the text inside the quotes, so a comment of nothing but blanks adds no
    // field.
    if (!TrimmedText(DequotedComment(commentStr)).isEmpty())
        record += d + commentStr;

    TraceLogging(QStringLiteral("Position of stepper before move: ") + Number(stage.x) +
                 QStringLiteral(" , ") + Number(stage.y));
    // The point is logged once the stage has taken the move to the next one: a stage that
    // stopped answering may never have reached this one either.
    const qint32 stepBefore = microscopeSlide->iStep;
    // What lies under the cross-hairs is taken now, before the stage moves on.
    emit pointBeingLogged(itemised->RecordCount() + 1, loggedChar, stage.x, stage.y);
    // A pattern to walk that is missing does not keep the point from being logged: the run
    // says so once the point is in the files' lists.
    QString warning;
    // An EKorvelError is held back as a warning and the point is still logged. Another exception
    // leaves the method here, before the list or the table has been changed.
    try {
        StepOn();
    } catch (const EKorvelError &error) {
        warning = error.Message();
    }
    if (StageLost()) {
        // StepOn may have advanced the index already, but the point was not logged, so the index
        // goes back to it.
        microscopeSlide->iStep = stepBefore;
        OfferToReconnect();
        return;
    }
    // The list goes before the table, whose shares are worked out from the list's record count,
    // and both go before the files. UpdateNlogged comes later still, as it takes the skips from
    // the table.
    itemised->Append(record);
    AddToGridCumulative(code);
    if (!warning.isEmpty())
        ShowMessage(QStringLiteral("TfrmPointCounting.IncrementLogging:") + warning);
    TSteppingStage &movedStage = *microscopeSlide->steppingStage;
    TraceLogging(QStringLiteral("Position of stepper after move: ") + Number(movedStage.x) +
                 QStringLiteral(" , ") + Number(movedStage.y));

    UpdateFilesAndScreen();
    UpdateNlogged();
    Announce(&TPointCountRun::pointLogged, itemised->Count() - 1, record);
    if (LoggingComplete()) {
        TraceLogging(QStringLiteral("Target reached: ") + Number(nLogged));
        if (Confirm(QStringLiteral("Target reached; stop now?")))
            emit stopRequested();
    }
    emit listExtended();
    // A comment belongs to one point, so it is dropped once that point is logged; otherwise the
    // next record would carry it too.
    commentStr.clear();
    TraceLogging(QStringLiteral("Leaving IncrementLogging"));
}

void TPointCountRun::AddToGridCumulative(qint32 code)
{
    // The table counts the same mapped character that was put into the record, so that both files
    // name the point by one key.
    qint32 mapped = code;
    const QChar loggedChar = KeyToLoggedChar(mapped);
    cumulative->AddToGridCumulative(loggedChar, klState->caseSignificant);
    UpdatePercentAndChangeColumns();
}

void TPointCountRun::UpdatePercentAndChangeColumns()
{
    // The shares rest on the number of itemised records, so a record has to be added to or taken
    // from the list before this is called. The signal goes out only for a change above 0.
    double totalChange = 0;
    if (cumulative->UpdatePercentAndChangeColumns(itemised->RecordCount(), SkipChar(),
                                                  totalChange) &&
        totalChange > 0)
        emit totalChangeChanged(totalChange);
}

qint32 TPointCountRun::NSkippedSoFar()
{
    const qint32 skips = cumulative->NSkippedSoFar(SkipChar());
    const int row = cumulative->SkipRow(SkipChar());
    // The trace counts rows from 1: row 0 appears as 1, and a table without a skip row as -1.
    TraceLogging(QStringLiteral("Leaving NSkippedSoFar, nSkips = ") + Number(skips) +
                 QStringLiteral(", iRowSkipCount = ") + Number(row < 0 ? -1 : row + 1));
    return skips;
}

void TPointCountRun::UpdateNlogged()
{
    if (!klState)
        return;
    // The skips come from the table and the isolated keys from the list, so both must be up to
    // date. 120 records with 5 skips and 3 isolated points leave 112 logged.
    const qint32 skips = NSkippedSoFar();
    const int row = cumulative->SkipRow(SkipChar());
    const qint32 isolated = itemised->RecordsWithKeysIn(klState->strLstIsolatedChannels);
    nLogged = itemised->RecordCount() - skips - isolated;
    emit totalsChanged(nLogged, isolated);
    TraceLogging(QStringLiteral("Leaving UpdateNlogged, nSkips = ") + Number(skips) +
                 QStringLiteral(", iRowSkipCount = ") + Number(row < 0 ? -1 : row + 1) +
                 QStringLiteral(", nLogged = ") + Number(nLogged));
}

bool TPointCountRun::LoggingComplete()
{
    TraceLogging(QStringLiteral("LoggingComplete, nLogged = ") + Number(nLogged) +
                 QStringLiteral(", microscopeSlide.nTarget = ") + Number(Target()));
    // Tested for equality, so that a count carried on past its target is left in peace: with a
    // target of 100 the question comes at 100 but not at 101.
    return Target() == nLogged;
}

// ---------------------------------------------------------------------------------------------
// Saving. The itemised file goes first: should the program stop between the two, the itemised
// file holds every point and the cumulative file can be rebuilt from it. A failed save leaves
// the count in memory and the next change saves everything again.

void TPointCountRun::UpdateFilesAndScreen()
{
    TraceLogging(QStringLiteral("UpdateFilesAndScreen"));
    // The && matters: when the itemised file could not be saved, the cumulative file is not
    // written either, so it cannot get ahead of the record of the points. filesPending stays set
    // until a later save succeeds, and MayClose asks for it.
    filesPending = !(SaveItemisedFile() && SaveGridToFile2());
    emit backAvailableChanged(itemised->RecordCount() > 0);
}

bool TPointCountRun::SaveItemisedFile()
{
    QString error;
    if (itemised->SaveTo(klState->lgFileName1, &error))
        return true;
    ShowError(QStringLiteral("UpdateFiles: ") + QStringLiteral("Cannot save file \"") +
              klState->lgFileName1 + QStringLiteral("\". ") + error);
    MessageDlg(QStringLiteral("Check backup files: ") + klState->lgFileName1 +
                   QStringLiteral(" and ") + klState->lgFileName2 +
                   QStringLiteral(", and do not proceed until you have taken copies"),
               TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK);
    return false;
}

bool TPointCountRun::SaveGridToFile2()
{
    // The headers are the ones ReadFile2AndWriteToScreen kept, so the file must have been read
    // before the first save; otherwise two empty lines would take their place.
    QStringList lines{hdrLine1File2, hdrLine2File2};
    lines << cumulative->Records(Delimiter());
    QString error;
    if (WriteTextFileAtomically(klState->lgFileName2, lines, &error))
        return true;
    MessageDlg(QStringLiteral("Operation \"Save grid to 2nd file\" failed: ") +
                   QStringLiteral("Cannot save file \"") + klState->lgFileName2 +
                   QStringLiteral("\". ") + error,
               TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Back and Delete

void TPointCountRun::MoveStage(qint32 x, qint32 y)
{
    // Does nothing without a slide or a stage. The caller gets no result, so one that depends on
    // the move has to ask StageLost() afterwards.
    if (microscopeSlide && microscopeSlide->steppingStage)
        microscopeSlide->steppingStage->MoveTo(x, y);
}

void TPointCountRun::Back()
{
    if (!klState || !microscopeSlide || paused)
        return;
    TraceLogging(QStringLiteral("btnBackClick; sender = TfrmPointCounting"));
    // Going back needs the stage as much as going on.
    if (StageLost()) {
        OfferToReconnect();
        return;
    }
    TraceLogging(QStringLiteral("btnBackClick; microscopeSlide.iStep on entry = ") +
                 Number(microscopeSlide->iStep));
    RunCommand("btnBackClick", [this] { StepBack(); });
    // The move back can lose the stage as well, so the contact is looked at again after it.
    if (StageLost())
        OfferToReconnect();
    TraceLogging(QStringLiteral("btnBackClick; microscopeSlide.iStep on exit = ") +
                 Number(microscopeSlide->iStep));
}

void TPointCountRun::StepBack()
{
    // The stage already stands on the next point, so the last record holds the place to go back
    // to. The move is made before the record is removed, and if it throws, the record stays and
    // Back reports the error.
    const int records = itemised->RecordCount();
    if (records <= 0) {
        ShowMessage(QStringLiteral("Cannot step back - stepper is at the start position for "
                                   "logging"));
    } else {
        const int last = itemised->Count() - 1;
        const TSteppingStage &stage = *microscopeSlide->steppingStage;
        TraceLogging(QStringLiteral("Position of stepper before move: ") + Number(stage.x) +
                     QStringLiteral(" , ") + Number(stage.y));
        // With a single record the goal is the start of the walk, so the coordinates in the record
        // are not needed.
        if (records == 1) {
            const QPoint first = FirstPoint();
            MoveStage(first.x(), first.y());
        } else {
            qint32 x = 0;
            qint32 y = 0;
            const QString record = itemised->Line(last);
            if (RetrieveCoordsFromRecord(record, Delimiter(), x, y))
                MoveStage(x, y);
            else
                ShowMessage(QStringLiteral("Unable to extract co-ordinates from <<") + record +
                            QStringLiteral(">> to return to previous position."));
        }
        TraceLogging(QStringLiteral("Position of stepper after  move: ") + Number(stage.x) +
                     QStringLiteral(" , ") + Number(stage.y));
        DecrementLogging(last);
    }
    UpdateNlogged();
    UpdateFilesAndScreen();
    // records is the number before the removal. With 3 points logged and iStep 3 the index becomes
    // 2; at the start position it stays where it is and cannot fall below 0 by this step.
    if (records > 0)
        microscopeSlide->iStep = microscopeSlide->iStep - 1;
}

// Shared by stepping back and by deleting a chosen record. It leaves iStep alone, because a
// deletion in the middle of the list does not move the stage; StepBack lowers the index itself.
void TPointCountRun::DecrementLogging(int index)
{
    TraceLogging(QStringLiteral("DecrementLogging"));
    if (!itemised->IsRecord(index)) {
        ShowMessage(QStringLiteral("Error: impossible path (asked to delete item ") +
                    Number(index) +
                    QStringLiteral(" from the lstSequential.Items list but it has ") +
                    Number(klState->nHeaderLines) + QStringLiteral(" headers and only ") +
                    Number(itemised->Count()) + QStringLiteral(" items)."));
        return;
    }
    // Copied before the line is removed: the table needs its key and the signal its whole text
    // afterwards.
    const QString record = itemised->Line(index);
    const QChar key = RetrieveKeyFromRecord(record, Delimiter());
    itemised->RemoveAt(index);
    if (!key.isNull())
        cumulative->DecrementKey(key, klState->caseSignificant);
    UpdatePercentAndChangeColumns();
    UpdateFilesAndScreen();
    Announce(&TPointCountRun::pointUndone, index, record);
}

void TPointCountRun::DeleteRecord(int index)
{
    TraceLogging(QStringLiteral("mnuDeleteClick"));
    if (itemised->IsRecord(index))
        RunCommand("mnuDeleteClick", [this, index] {
            // The files are saved inside DecrementLogging, but nLogged is not recounted there,
            // hence the second call.
            DecrementLogging(index);
            UpdateNlogged();
        });
}

// ---------------------------------------------------------------------------------------------
// Annotation

// The comment the operator gives; false when the dialog was cancelled (or there is none).
bool TPointCountRun::CommentFor(qint32 iPoint, const QString &existing, QString &text)
{
    // Cleared first, so that a cancelled dialog cannot hand back an earlier text.
    text.clear();
    return askComment && askComment(iPoint, existing, text);
}

void TPointCountRun::AnnotateNext()
{
    if (!klState)
        return;
    TraceLogging(QStringLiteral("btnAnnotateClick"));
    QString text;
    // The comment waits here until the next point is logged. Cancelling the dialog empties it, so
    // a comment given earlier for that point is lost.
    commentStr =
        CommentFor(itemised->RecordCount(), QString(), text) ? QuotedComment(text) : QString();
    UpdateFilesAndScreen();
}

bool TPointCountRun::AnnotateRecord(int index)
{
    TraceLogging(QStringLiteral("mnuAnnotateClick"));
    if (!klState || !itemised->IsRecord(index))
        return false;
    QString comment;
    QString withoutComment;
    // The record is taken apart so that the new comment takes the place of the old one instead of
    // being added behind it.
    SplitCommentFromRecord(itemised->Line(index), Delimiter(), comment, withoutComment);
    QString text;
    if (CommentFor(index - klState->nHeaderLines, comment, text)) {
        const QString quoted = QuotedComment(text);
        // Two characters are no more than the pair of quotes: an empty comment removes the old one
        // together with its delimiter.
        itemised->ReplaceAt(index, TrimmedText(quoted).size() <= 2
                                       ? withoutComment
                                       : withoutComment + Delimiter() + quoted);
        // Only the itemised file is written here. Success therefore does not clear filesPending,
        // as the cumulative file may still be waiting for a save.
        if (!SaveItemisedFile())
            filesPending = true;
        // pointChanged also drops a reclassification that could have been undone, since its kept
        // record would wipe out the new comment.
        Announce(&TPointCountRun::pointChanged, index, itemised->Line(index));
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Seeing a point again and reclassifying it

bool TPointCountRun::BeginVisit(int index)
{
    if (!klState || !microscopeSlide || paused || !itemised->IsRecord(index))
        return false;
    if (StageLost()) {
        OfferToReconnect();
        return false;
    }
    qint32 x = 0;
    qint32 y = 0;
    // Read before anything is changed, so that a record without usable coordinates does not leave
    // the run paused.
    if (!RetrieveCoordsFromRecord(itemised->Line(index), Delimiter(), x, y))
        return false;
    TraceLogging(QStringLiteral("BeginVisit: record ") + Number(index) + QStringLiteral(" at ") +
                 Number(x) + QStringLiteral(" , ") + Number(y));
    const TSteppingStage *stage = microscopeSlide->steppingStage;
    // The stage's present position is kept, not the record's: it is the next point to log, and
    // EndVisit has to bring the stage back there.
    visitReturnX = stage ? stage->x : 0;
    visitReturnY = stage ? stage->y : 0;
    // From here KeyDown, KeyPress and Back do nothing, so no point can be logged at the visited
    // spot. The pause holds even when the move fails, and the result is still true, so the caller
    // has to call EndVisit in either case.
    paused = true;
    RunCommand("BeginVisit", [&] { MoveStage(x, y); });
    return true;
}

void TPointCountRun::EndVisit()
{
    // Without a visit the kept return position means nothing, so the stage must not be sent there.
    if (!paused)
        return;
    TraceLogging(QStringLiteral("EndVisit: back to ") + Number(visitReturnX) +
                 QStringLiteral(" , ") + Number(visitReturnY));
    RunCommand("EndVisit", [this] { MoveStage(visitReturnX, visitReturnY); });
    // Keys are let through again only after the move back has been made, and before a reconnection
    // is offered.
    paused = false;
    if (StageLost())
        OfferToReconnect();
    else
        emit keyboardWanted();
}

bool TPointCountRun::Reclassify(int index, QChar newKey)
{
    if (!klState || !itemised->IsRecord(index))
        return false;
    const QChar d = Delimiter();
    const QString record = itemised->Line(index);
    const QDate day = today();
    // The outcome is worked out on a copy of the record; until it is known to be a real change,
    // neither the list nor the files are touched.
    const TReclassifiedRecord change = ReclassifyRecord(record, newKey, keyRules, SkipChar(), day);
    if (change.outcome == TReclassifiedRecord::TOutcome::unchanged)
        return false;
    if (change.outcome == TReclassifiedRecord::TOutcome::refused) {
        ShowError(change.error);
        return false;
    }
    const QChar oldKey = change.from;
    const QChar loggedChar = change.to;
    TraceLogging(QStringLiteral("Reclassify: record ") + Number(index) + QStringLiteral(", ") +
                 ReclassificationNote(oldKey, loggedChar, day));

    TReclassification undo;
    undo.index = index;
    undo.record = record;
    // Taken before the table changes. Undo writes these lines back, which restores the old order
    // of the rows as well as their counts.
    undo.cumulativeLines = QStringList{hdrLine1File2, hdrLine2File2} + cumulative->Records(d);
    itemised->ReplaceAt(index, change.record);
    // The itemised file is what was counted: the cumulative file follows it only once it holds
    // the new key.
    if (!SaveItemisedFile()) {
        // The table has not been touched yet, so with the old record back in place the list and
        // the table agree again.
        itemised->ReplaceAt(index, record);
        return false;
    }
    // One point moves from the old key to the new one and the number of records stays the same.
    // nLogged is still recounted below, since either key may be one of the isolated ones.
    if (!oldKey.isNull())
        cumulative->DecrementKey(oldKey, klState->caseSignificant);
    cumulative->AddToGridCumulative(loggedChar, klState->caseSignificant);
    UpdatePercentAndChangeColumns();
    filesPending = !SaveGridToFile2();
    UpdateNlogged();
    Announce(&TPointCountRun::pointChanged, index, itemised->Line(index));
    // Has to follow the Announce above: pointChanged is connected to ForgetReclassification, so an
    // undo stored any earlier would be thrown away at once.
    lastReclassification = undo;
    emit reclassificationUndoableChanged(true);
    return true;
}

bool TPointCountRun::UndoReclassification()
{
    if (!CanUndoReclassification() || !itemised->IsRecord(lastReclassification.index))
        return false;
    // A copy is needed because ForgetReclassification below empties the member while its index and
    // texts are still in use.
    const TReclassification undo = lastReclassification;
    const QString reclassified = itemised->Line(undo.index);
    itemised->ReplaceAt(undo.index, undo.record);
    if (!SaveItemisedFile()) {
        // The save failed, so the list takes the reclassified record back. The undo is not
        // forgotten yet and can be tried again.
        itemised->ReplaceAt(undo.index, reclassified);
        return false;
    }
    TraceLogging(QStringLiteral("UndoReclassification: record ") + Number(undo.index));
    ForgetReclassification();
    if (!SaveCumulativeLines(undo.cumulativeLines)) {
        // The table counts as the itemised file does; the next save writes it.
        const QChar back = RetrieveKeyFromRecord(undo.record, Delimiter());
        const QChar from = RetrieveKeyFromRecord(reclassified, Delimiter());
        if (!from.isNull())
            cumulative->DecrementKey(from, klState->caseSignificant);
        if (!back.isNull())
            cumulative->AddToGridCumulative(back, klState->caseSignificant);
        UpdatePercentAndChangeColumns();
        filesPending = true;
    }
    UpdateNlogged();
    Announce(&TPointCountRun::pointChanged, undo.index, undo.record);
    return true;
}

// The cumulative file as it was, and the table read back from it.
bool TPointCountRun::SaveCumulativeLines(const QStringList &lines)
{
    QString error;
    if (!WriteTextFileAtomically(klState->lgFileName2, lines, &error)) {
        MessageDlg(QStringLiteral("Operation \"Save grid to 2nd file\" failed: ") +
                       QStringLiteral("Cannot save file \"") + klState->lgFileName2 +
                       QStringLiteral("\". ") + error,
                   TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
        return false;
    }
    // The table is read back from the file instead of being adjusted, so it shows the rows just as
    // the restored lines hold them.
    return RunCommand("UndoReclassification",
                      [this] { ReadFile2AndWriteToScreen(klState->lgFileName2); });
}

void TPointCountRun::ForgetReclassification()
{
    // A negative index stands for nothing to undo. Returning here keeps the signal from going out
    // with every point that is logged.
    if (lastReclassification.index < 0)
        return;
    lastReclassification = TReclassification();
    emit reclassificationUndoableChanged(false);
}

// ---------------------------------------------------------------------------------------------
// Resuming

namespace {

// The walk index that follows the last point logged, at (x, y). A deleted record makes the
// record count smaller than the walk index the run had reached, never larger, so the search
// starts where the count puts the last point; past the pattern the walk repeats with the
// pattern's period, so one period more covers every point it can reach. Files whose last
// position is not on the walk from there (hand-edited, or written for another area) go on
// from the record count.
qint32 WalkIndexAfter(const TMicroscopeSlide &slide, qint32 x, qint32 y, qint32 records)
{
    // Without a pattern there is no walk point to compare with, so the record count has to do.
    const qint32 count = slide.stepsX.Count();
    if (count < 1)
        return records;
    // With a pattern of 100 points and 40 records the search runs from 39 to 199; with 250 records
    // it runs from 249 to 349. A match at 39 returns 40, the point after it. Starting at records -
    // 1 keeps an earlier pass over the same position from being found first.
    const qint32 first = std::max<qint32>(records - 1, 0);
    const qint32 last = std::max<qint32>(first, count - 1) + count;
    for (qint32 k = first; k <= last; ++k) {
        qint32 px = 0;
        qint32 py = 0;
        WalkPoint(slide, k, px, py);
        if (px == x && py == y)
            return k + 1;
    }
    return records;
}

} // namespace

void TPointCountRun::PositionStepperAtLastPoint()
{
    TraceLogging(QStringLiteral("PositionStepperAtLastPoint"));
    // A list of positions has no direction of travel, so the handling of xStep below does not
    // concern it.
    if (!positionsToVisit.isEmpty()) {
        PositionInListAfterLastPoint();
        return;
    }
    TMicroscopeSlide &slide = *microscopeSlide;
    const int records = itemised->RecordCount();
    const QChar d = Delimiter();
    qint32 targetX = 0, targetY = 0, lx = 0, ly = 0, px = 0, py = 0;
    bool haveLast = false;
    if (records <= 0) {
        ShowMessage(QStringLiteral("There are no previous points logged in this file; starting "
                                   "from the beginning of the Area of Interest."));
        if (slide.stepsX.Count() > 0) {
            targetX = slide.stepsX.GetInteger(0);
            targetY = slide.stepsY.GetInteger(0);
        }
        slide.iStep = 0;
    } else if (RetrieveCoordsFromRecord(itemised->LastLine(), d, lx, ly)) {
        haveLast = true;
        targetX = lx;
        targetY = ly;
        slide.iStep = WalkIndexAfter(slide, lx, ly, records);
    } else {
        ShowMessage(QStringLiteral("Error reading co-ordinates of last point from record <<") +
                    itemised->LastLine() + QStringLiteral(">>"));
    }
    // A last point that could not be read says nothing of the direction of travel.
    if (haveLast && records >= 2 &&
        RetrieveCoordsFromRecord(itemised->Line(itemised->Count() - 2), d, px, py)) {
        // The last two records tell which way the run was going, as the slide starts each count
        // with a positive xStep after Finish. The sign has to be right before the walk goes on.
        const qint32 s = slide.xStep;
        // A smaller y means that the run has just moved up a row. With Right at 1000, a last x of
        // 1000 and a step of 50, 1050 lies outside, so the row is walked leftwards with -50. The
        // sum is taken in 64 bits so that it cannot overflow.
        if (ly < py && qint64(lx) + s > slide.areaOfInterest.Right) {
            if (s > 0) {
                slide.xStep = -s;
                TraceLogging(QStringLiteral("Changed direction because just moved up, "
                                            "penultimateY = ") +
                             Number(py) + QStringLiteral(", lastY = ") + Number(ly));
            } else {
                TraceLogging(QStringLiteral("just moved up, but not changed direction; "
                                            "penultimateY = ") +
                             Number(py) + QStringLiteral(", lastY = ") + Number(ly) +
                             QStringLiteral(", microscopeSlide.xStep = ") + Number(s));
            }
        } else if (lx < px && s > 0) {
            // x went down within a row, for instance from 300 to 250, so the run was already going
            // left and a step of 50 becomes -50.
            slide.xStep = -s;
            TraceLogging(QStringLiteral("Changed direction because end of line, penultimateX = ") +
                         Number(px) + QStringLiteral(", lastX = ") + Number(lx));
        }
    }
    TraceLogging(QStringLiteral("PositionStepperAtLastPoint: Previous (penultimate) point: (") +
                 Number(px) + QStringLiteral(", ") + Number(py) +
                 QStringLiteral(");  Position at: (") + Number(lx) + QStringLiteral(", ") +
                 Number(ly) + QStringLiteral(")"));
    {
        // Lives in a block of its own, so that the end of the positioning is announced before the
        // message below can open.
        const TPositioning inProgress(*this);
        for (int n = 0; n < 5; ++n) {
            MoveStage(targetX, targetY);
            pause(250);
        }
    }
    const TSteppingStage &stage = *slide.steppingStage;
    if (stage.x != targetX || stage.y != targetY)
        ShowMessage(QStringLiteral("Failed to move to last position - please press space key to "
                                   "see if this helps; if not, please report error to VNT."));
    // The next point to log is point iStep of the walk, an in-fill point once the count has run
    // past the pattern: the uninterrupted run would stand there now.
    if (slide.stepsX.Count() < 1) {
        QString message;
        SendSpikeToStepper(microscopeSlide, message);
    } else {
        qint32 nextX = 0;
        qint32 nextY = 0;
        WalkPoint(slide, slide.iStep, nextX, nextY);
        MoveStage(nextX, nextY);
    }
}

// The list's counterpart of the walk's search: the position after the last record's, searched
// from where the record count puts it (a deleted record makes the count smaller, never larger);
// a last position not in the list goes on from the record count.
void TPointCountRun::PositionInListAfterLastPoint()
{
    TMicroscopeSlide &slide = *microscopeSlide;
    const int records = itemised->RecordCount();
    qint32 lx = 0;
    qint32 ly = 0;
    // The answer when the last position is not found in the list. With positions A, B, C, D and 2
    // records of which the last is at C, the search starts at B, finds C at index 2 and sets iStep
    // to 3.
    slide.iStep = records;
    if (records > 0 && RetrieveCoordsFromRecord(itemised->LastLine(), Delimiter(), lx, ly)) {
        for (qint32 k = std::max(records - 1, 0); k < positionsToVisit.size(); ++k) {
            if (positionsToVisit.at(k) == QPoint(lx, ly)) {
                slide.iStep = k + 1;
                break;
            }
        }
    }
    // When the whole list has been counted, iStep equals its size, so the last position is taken
    // instead: index 3 for 4 positions. The list must not be empty, which the caller has tested.
    // Here the stage goes straight to the next position, without stopping at the last point first.
    const QPoint target =
        positionsToVisit.at(std::min<qint32>(slide.iStep, qint32(positionsToVisit.size()) - 1));
    {
        const TPositioning inProgress(*this);
        for (int n = 0; n < 5; ++n) {
            MoveStage(target.x(), target.y());
            pause(250);
        }
    }
    const TSteppingStage &stage = *slide.steppingStage;
    if (stage.x != target.x() || stage.y != target.y())
        ShowMessage(QStringLiteral("Failed to move to last position - please press space key to "
                                   "see if this helps; if not, please report error to VNT."));
}

// ---------------------------------------------------------------------------------------------
// A stage that stops answering

namespace {

const QString reconnectQuestion = QStringLiteral(
    "Reconnect? Yes opens the port again and puts the stage back at the last logged point; No "
    "stops the count (the files keep every point logged so far).");

} // namespace

bool TPointCountRun::StageLost() const
{
    // A stage that is merely silent does not count as lost, and neither does a missing one.
    return microscopeSlide && microscopeSlide->steppingStage &&
           microscopeSlide->steppingStage->Contact() == TStageContact::lost;
}

// Before the first point: a stage that stopped answering is reconnected, and a count on a port
// where no stepper answered goes ahead only when the operator wants it.
bool TPointCountRun::StageReadyForCount()
{
    TSteppingStage *stage = microscopeSlide->steppingStage;
    if (!stage)
        return true;
    // A silent stage is left to the operator's judgement: Yes starts the count without any attempt
    // to reconnect.
    if (stage->Contact() == TStageContact::silent)
        return MessageDlg(QStringLiteral("No stepper answered on port COM%1 (%2) when it was last "
                                         "asked: the stage may not move to the points of this "
                                         "count, and the positions logged would then be wrong."
                                         "\n\nCount anyway?")
                              .arg(stage->port())
                              .arg(stage->DevicePath()),
                          TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNo) == mrYes;
    // ReconnectToStage is enough at this point. The files have not been read yet, so there is no
    // last point to return to.
    return !StageLost() || ReconnectToStage(stage->LostContactText());
}

// Asks until the stage answers again or the operator gives up; true when it answers.
bool TPointCountRun::ReconnectToStage(QString problem)
{
    TSteppingStage &stage = *microscopeSlide->steppingStage;
    for (;;) {
        if (MessageDlg(problem + QStringLiteral("\n\n") + reconnectQuestion,
                       TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNo) != mrYes)
            return false;
        if (!stage.Reconnect()) {
            // The next question then gives the reason of the latest attempt, not the one that
            // started the loop.
            problem = stage.LostContactText();
            continue;
        }
        // An open port does not prove that a stepper is attached, so the stage is asked for its
        // serial number, and an empty answer leads to another round.
        if (!TrimmedText(stage.GetSerialNumber()).isEmpty())
            return true;
        problem = QStringLiteral("Port COM%1 (%2) is open again, but no stepper answers on it.")
                      .arg(stage.port())
                      .arg(stage.DevicePath());
    }
}

// Reconnects and puts the stage back at the last logged point, as a resumed run does.
bool TPointCountRun::ReconnectAndReturn(QString problem)
{
    TSteppingStage &stage = *microscopeSlide->steppingStage;
    for (;;) {
        if (!ReconnectToStage(problem.isEmpty() ? stage.LostContactText() : problem))
            return false;
        // Works out iStep again from the records as well as moving the stage, so the walk goes on
        // from what was really logged.
        PositionStepperAtLastPoint();
        // The moves can lose the stage once more; the loop then asks again until it holds or the
        // operator gives up.
        if (!StageLost())
            return true;
        // A text handed in by the caller serves for the first question only; after that the
        // stage's own text is used.
        problem.clear();
    }
}

// The count logs nothing until the stage answers again; the operator reconnects or stops.
void TPointCountRun::OfferToReconnect()
{
    TraceLogging(QStringLiteral("OfferToReconnect"));
    // Giving up asks for the count to be stopped. The run does not close itself, so until it is
    // closed a further key leads to the same question.
    if (!ReconnectAndReturn(QString()))
        emit stopRequested();
    emit keyboardWanted();
}

// ---------------------------------------------------------------------------------------------
// Sorting

void TPointCountRun::SortByColumn(int column)
{
    TraceLogging(QStringLiteral("SortByCurrentColumn"));
    // Sorts the table without saving it: the new order reaches the cumulative file with the next
    // save. countSorted also drops a pending undo, whose lines hold the old order.
    cumulative->SortByColumn(column);
    emit countSorted(column);
}

// ---------------------------------------------------------------------------------------------
// Closing

bool TPointCountRun::MayClose()
{
    if (!filesPending || !klState)
        return true;
    // Tries the save once more, so the operator is asked only when it has failed again. When
    // nothing is pending, the window may close without a question.
    UpdateFilesAndScreen();
    if (!filesPending)
        return true;
    return Confirm(QStringLiteral("The logging files could not be saved, so the points logged "
                                  "since the last successful save exist only in this window. "
                                  "Close it anyway and lose them?"));
}

void TPointCountRun::Finish()
{
    TraceLogging(QStringLiteral("FormClose; sender = TfrmPointCounting"));
    // Comes after the trace line above and writes one more itself before it ends the debug file.
    TerminateDebugReportLogging();
    if (microscopeSlide) {
        // Resuming may have turned xStep negative for a row walked leftwards. The slide is not the
        // run's own, so the signs are taken off again and the next count on it starts in the
        // normal direction.
        microscopeSlide->xStep = std::abs(microscopeSlide->xStep);
        microscopeSlide->yStep = std::abs(microscopeSlide->yStep);
    }
}

// ---------------------------------------------------------------------------------------------
// Trace and debug files

void TPointCountRun::TraceLogging(const QString &text)
{
    // May be called before Begin, when there is no state yet. With debugStepper off nothing is
    // written.
    if (!klState || !klState->debugStepper || !globalValues)
        return;
    globalValues->WriteTraceLine(text);
    // Flushed after each line, so that the trace holds the steps up to the point where a program
    // stopped.
    globalValues->FlushTrace();
}

void TPointCountRun::ReportSteps()
{
    if (!globalValues)
        return;
    // Errors are caught here because IncrementLogging calls this before a skipped point is logged:
    // an exception that got out would cost the point for the sake of a trace.
    try {
        const TMicroscopeSlide &slide = *microscopeSlide;
        for (int i = 0; i < slide.stepsX.Count(); ++i)
            globalValues->WriteTraceLine(Number(slide.stepsX.GetInteger(i)) + QStringLiteral(", ") +
                                         Number(slide.stepsY.GetInteger(i)));
        globalValues->FlushTrace();
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("TfrmPointCounting.ReportSteps error: ") + ErrorText(error));
    }
}

void TPointCountRun::StartDebugReportLogging()
{
    // Done before the option is looked at, so a debug file left open by the count before is closed
    // even when this count writes none.
    logFile.Close();
    logFileName.clear();
    if (!klState->debugStepper)
        return;
    logFileName = StartRunDebugFile(logFile, klState->defaultDirectory, 3,
                                    microscopeSlide->steppingStage, klState->lgFileName1,
                                    klState->lgFileName2);
}

void TPointCountRun::TerminateDebugReportLogging()
{
    TraceLogging(QStringLiteral("TerminateDebugReportLogging"));
    EndRunDebugFile(logFile);
}
