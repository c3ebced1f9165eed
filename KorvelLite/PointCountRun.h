#pragma once
// The point-counting run without its window. The stage stands at one point of the slide's
// stepping pattern; the operator presses the key of what lies under the cross-hairs. Each key is
// logged in the itemised list with the stage position, counted in the cumulative table, both
// files are brought up to date on the disk (the itemised record appended and flushed, the
// cumulative file replaced whole) and the stage moves on to the next point. A point can be
// undone, annotated, and a count resumed later from its files.
//
// Every point logged, undone or changed is announced with its number, key and position: the
// windows beside the run (the statistics) follow the count through these signals and never
// take its keyboard.

#include "PointCountKeys.h"
#include "TextFile.h"

#include <QChar>
#include <QDate>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QVector>
#include <QStringList>
#include <functional>

class CGlobalValues;
class CKLState;
class TCumulativeTable;
class TItemisedLog;
class TMicroscopeSlide;

enum TfrmLoggingMode { logModeNew = 0, logModeResume = 1 };

class TPointCountRun : public QObject
{
    Q_OBJECT
public:
    // Asks for the comment of point iPoint (0-based among the records), showing existing;
    // false when the operator cancels.
    using TCommentAsker =
        std::function<bool(qint32 iPoint, const QString &existing, QString &text)>;
    // Waits while the stage settles between resume's moves.
    using TPause = std::function<void(qint64 milliseconds)>;

    explicit TPointCountRun(QObject *parent = nullptr);
    ~TPointCountRun() override;

    // The stage and the pattern checked before anything is read: false when the count cannot
    // start (the operator has been told why).
    bool Begin(CGlobalValues *globalValues, CKLState *loggingState, TMicroscopeSlide *slide,
               TCommentAsker askComment);
    // Reads the pair of a new or a resumed count after Begin and puts the stage at its next
    // point; false when the count cannot go on.
    bool Open(int logMode);
    // Begin and Open together.
    bool SetUp(int logMode, CGlobalValues *globalValues, CKLState *loggingState,
               TMicroscopeSlide *slide, TCommentAsker askComment = {});
    // How resume waits for the stage between its moves; the default sleeps.
    void SetPause(TPause stagePause);
    // The day a reclassification is dated with; the default is the system's date.
    void SetToday(std::function<QDate()> day);
    // The stage positions the run visits, in order, instead of the slide's pattern (a blind
    // recount's); none for the pattern. Given before Open; the target is then their number.
    void VisitPositions(const QVector<QPoint> &positions);
    const QVector<QPoint> &PositionsToVisit() const { return positionsToVisit; }

    // The operator's commands.
    // A key going down (a Windows key code): true when it was the run's Back key and went back.
    bool KeyDown(qint32 key);
    // The character a key typed: logged, Back, or refused with a beep.
    void KeyPress(QChar character);
    void KeyUp(qint32 key);
    void Back();
    // Asks for the comment the next point logged carries.
    void AnnotateNext();
    // Asks for the comment of the itemised line index and saves it; false when index is no
    // record's.
    bool AnnotateRecord(int index);
    void DeleteRecord(int index);
    void SortByColumn(int column);

    // A point seen again. The count pauses (no key is logged, Back does nothing) while the stage
    // stands at the position of the itemised line index, and goes on once the stage is back at
    // the point the count had reached. False, moving nothing, when index is no record's.
    bool BeginVisit(int index);
    void EndVisit();
    bool Paused() const { return paused; }
    // Gives the record at itemised line index the category of newKey: its key code and key
    // change, its comment keeps "reclassified from A to B on DATE" (after the comment it had), the
    // itemised file is replaced durably and the cumulative file rewritten from the counts. False,
    // after a message, when the key names no category of this count or a file cannot be saved;
    // false without a word when the point already has that category.
    bool Reclassify(int index, QChar newKey);
    // The last reclassification can be undone until the count changes otherwise: the record and
    // the cumulative file get back the bytes they had.
    bool CanUndoReclassification() const { return lastReclassification.index >= 0; }
    bool UndoReclassification();
    // Whether the run may end: points a failed save left only in memory are saved once more,
    // and the operator decides when that fails too.
    bool MayClose();
    // Ends the run: its debug file closed, the slide's steps pointing forward again.
    void Finish();

    // The run's routines.
    QChar KeyToLoggedChar(qint32 &code) const;
    bool ValidKey(qint32 code);
    void IncrementLogging(qint32 code);
    void UpdateNlogged();
    void UpdateFilesAndScreen();
    void DecrementLogging(int index);
    qint32 NSkippedSoFar();
    bool LoggingComplete();
    bool PatternReachable();
    void PositionStepperAtLastPoint();

    QChar SkipChar() const;
    QChar Delimiter() const;
    bool StageLost() const;
    // True while resume puts the stage at the last point: input to the run waits until then.
    bool Positioning() const { return positioning; }

    TItemisedLog &ItemisedList() const { return *itemised; }
    TCumulativeTable &CumulativeTable() const { return *cumulative; }
    // Whether the files hold everything logged (false after a save that failed, until the
    // next one succeeds).
    bool FilesAreUpToDate() const { return !filesPending; }

    // A line in the trace file when the operator asked for one.
    void TraceLogging(const QString &text);

    CKLState *klState = nullptr;                 // not owned
    CGlobalValues *globalValues = nullptr;       // not owned
    TMicroscopeSlide *microscopeSlide = nullptr; // not owned
    qint32 nLogged = 0;
    // The comment the next point logged carries, quoted as a record stores it.
    QString commentStr;

signals:
    // point counts the records from 1; key is the logged character, (x, y) the position
    // the record holds.
    // A key is being logged at point while the stage still stands there (what the camera sees
    // is of this point now); pointLogged follows once it is in the files, or nothing when the
    // stage is lost on the way.
    void pointBeingLogged(qint32 point, QChar key, qint32 x, qint32 y);
    void pointLogged(qint32 point, QChar key, qint32 x, qint32 y);
    void pointUndone(qint32 point, QChar key, qint32 x, qint32 y);
    void pointChanged(qint32 point, QChar key, qint32 x, qint32 y);
    // The table was sorted by a column.
    void countSorted(int column);
    // The points counted (less skips and isolated channels) and the isolated channels' points.
    void totalsChanged(qint32 logged, qint32 isolated);
    // The sum of the changes of the shares, when there is one to show.
    void totalChangeChanged(double totalChange);
    // After each save: whether there is a point to go back from.
    void backAvailableChanged(bool available);
    // A point was added at the end of the list.
    void listExtended();
    // The run has ended itself (target reached, or the stage lost and not reconnected).
    void stopRequested();
    // The run's window should take the keyboard back after a question of the run's own.
    void keyboardWanted();
    // Resume's moves to the last point begin (true) or have ended (false).
    void positioningChanged(bool positioning);
    // Whether there is a reclassification to undo.
    void reclassificationUndoableChanged(bool undoable);

private:
    class TPositioning;

    void LogKey(qint32 code);
    void ReportSteps();
    void StartDebugReportLogging();
    void TerminateDebugReportLogging();

    void RemoveStaleReplacementsOfPair();
    bool StageReadyForCount();
    bool ReconnectToStage(QString problem);
    bool ReconnectAndReturn(QString problem);
    void OfferToReconnect();
    bool SetUpNewRun();
    bool SetUpResumedRun();
    bool OfferToRebuildCumulativeFile();
    int ReadFile1AndWriteToScreen(const QString &name);
    qint32 ReadFile2AndWriteToScreen(const QString &name);

    void AddToGridCumulative(qint32 code);
    void UpdatePercentAndChangeColumns();
    bool SaveItemisedFile();
    bool SaveGridToFile2();
    void MoveStage(qint32 x, qint32 y);
    // The points the run ends at: the slide's target, or the number of positions to visit.
    qint32 Target() const;
    // Where a new count starts: the area's corner, or the first position to visit.
    QPoint FirstPoint() const;
    // The stage on to the next point of the pattern or of the positions to visit.
    void StepOn();
    // Resume's next position in the list: the one after the last record's.
    void PositionInListAfterLastPoint();
    void StepBack();
    bool CommentFor(qint32 iPoint, const QString &existing, QString &text);
    // The announcement of the record at itemised line index.
    void Announce(void (TPointCountRun::*signal)(qint32, QChar, qint32, qint32), int index,
                  const QString &record);

    TPointCountKeyRules keyRules;
    TCommentAsker askComment;
    TPause pause;
    std::function<QDate()> today;
    bool filesPending = false;
    bool keyHasBeenHandled = false;
    bool positioning = false;
    QString delimiter;
    QString hdrLine1File2;
    QString hdrLine2File2;
    QString logFileName;
    TTextFileWriter logFile;

    TItemisedLog *itemised = nullptr;
    TCumulativeTable *cumulative = nullptr;
    QVector<QPoint> positionsToVisit;

    // What undoing the last reclassification puts back.
    struct TReclassification
    {
        int index = -1;
        QString record;
        QStringList cumulativeLines;
    };
    void ForgetReclassification();
    bool SaveCumulativeLines(const QStringList &lines);

    TReclassification lastReclassification;
    bool paused = false;
    qint32 visitReturnX = 0;
    qint32 visitReturnY = 0;
};
