#pragma once
// The point-counting run. The stage stands at one point of the slide's stepping pattern; the
// operator presses the key of what lies under the cross-hairs. Each key is logged in the
// itemised list with the stage position, counted in the cumulative table, and the stage moves
// on to the next point; both files are rewritten after every change, each replaced whole so
// that a crash leaves every file either as it was or as it should be. A point can be undone,
// annotated, and a count resumed later from its files.

#include "PointCountKeys.h"
#include "TextFile.h"

#include <QDialog>
#include <QString>

class CGlobalValues;
class CKLState;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class TUniformRowView;
class TfrmCountStatistics;
class TCumulativeTable;
class TdlgCommentEdit;
class TItemisedLog;
class TMicroscopeSlide;

enum TfrmLoggingMode { logModeNew = 0, logModeResume = 1 };

// The width of each of the table's four columns: the table's width less 25 pixels when a
// vertical scroll bar is needed and less 5 otherwise, shared out.
int CumulativeColumnWidth(int tableWidth, bool verticalScrollBarNeeded);

class TfrmPointCounting : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPointCounting(QWidget *parent = nullptr);
    ~TfrmPointCounting() override;

    // Prepares a new or a resumed run on klState's two files; show the window only when true.
    bool SetUp(int logMode, CGlobalValues *globalValues, CKLState *loggingState,
               TMicroscopeSlide *slide);

    // Fields, besides the controls.
    CKLState *klState = nullptr;                 // not owned
    CGlobalValues *globalShared = nullptr;       // not owned
    TMicroscopeSlide *microscopeSlide = nullptr; // not owned
    QString hdrLine1File1;
    QString hdrLine2File1;
    QString hdrLine1File2;
    QString hdrLine2File2;
    QString logFileName;
    TTextFileWriter logFile;
    qint32 nLogged = 0;
    QString commentStr;
    QString delimiter;
    qint32 delimiterAscii = 44;
    QChar keyPressed;
    qint32 iKeyPressed = 0;
    bool keyHasBeenHandled = false;
    qint32 iCurrentCol = 0;
    qint32 iCurrentRow = 0;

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
    void SortByCurrentColumn();

    // Key events as the run sees them: a key going down (a Windows key code) and the
    // character it types.
    void FormKeyDown(qint32 key);
    void FormKeyPress(QChar character);
    void FormKeyUp(qint32 key);

    // The buttons and the list's menu.
    void btnBackClick();
    void btnAnnotateClick();
    void btnStatisticsClick();
    void btnExitClick();
    void btnHelpClick();
    void mnuAnnotateClick();
    void mnuDeleteClick();

    const TItemisedLog &ItemisedList() const { return *itemised; }
    const TCumulativeTable &CumulativeTable() const { return *cumulative; }
    TfrmCountStatistics &Statistics() const { return *statistics; }
    // Whether the files hold everything logged (false after a save that failed, until the
    // next one succeeds).
    bool FilesAreUpToDate() const { return !filesPending; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

public slots:
    void done(int result) override;

private:
    void BuildControls();
    QWidget *BuildTopPanel();
    QWidget *BuildButtonPanel();
    void BuildListMenu();
    void ReceiveKeysBeforeControls();
    void HandleKeyEvent(QKeyEvent *event);
    void LogKey(qint32 code);

    void RemoveStaleReplacementsOfPair();
    bool StageLost() const;
    bool StageReadyForCount();
    bool ReconnectToStage(QString problem);
    bool ReconnectAndReturn(QString problem);
    void OfferToReconnect();
    bool SetUpNewRun();
    bool SetUpResumedRun();
    bool OfferToRebuildCumulativeFile();
    int ReadFile1AndWriteToScreen(const QString &name);
    qint32 ReadFile2AndWriteToScreen(const QString &name);
    void ShowIsolatedChannels();

    QChar SkipChar() const;
    QChar Delimiter() const;
    void AddToGridCumulative(qint32 code);
    void UpdatePercentAndChangeColumns();
    bool SaveItemisedFile();
    bool SaveGridToFile2();
    void PositionLstSequential();
    void MoveStage(qint32 x, qint32 y);
    void StepBack();
    int SelectedLine() const;
    TdlgCommentEdit *CommentDialog();
    bool CommentFor(qint32 iPoint, const QString &existing, QString &text);
    void ResizeColumns();
    bool MayClose();
    void FormClose();

    void TraceLogging(const QString &text);
    void ReportSteps();
    void StartDebugReportLogging();
    void TerminateDebugReportLogging();

    TPointCountKeyRules keyRules;
    bool filesPending = false;
    bool closing = false;

    TItemisedLog *itemised = nullptr;
    TCumulativeTable *cumulative = nullptr;
    TdlgCommentEdit *ownCommentDialog = nullptr;

    TUniformRowView *lstSequential = nullptr;
    TfrmCountStatistics *statistics = nullptr;
    QTableView *grdCumulative = nullptr;
    QMenu *popUpMnuSequential = nullptr;
    QAction *mnuAnnotate = nullptr;
    QAction *mnuDelete = nullptr;
    QLabel *txtTarget = nullptr;
    QLabel *txtSkipKey = nullptr;
    QLabel *txtIsolatedChannelsTotal = nullptr;
    QLabel *txtIsolatedChannelsList = nullptr;
    QLabel *txtRunningTotal = nullptr;
    QLabel *txtTotalChange = nullptr;
    QPushButton *btnBack = nullptr;
    QPushButton *btnAnnotate = nullptr;
    QPushButton *btnStatistics = nullptr;
    QPushButton *btnExit = nullptr;
    QPushButton *btnHelp = nullptr;
};
