#pragma once
// The point-counting run's window: the itemised list, the cumulative table, the totals and the
// buttons of the count a TPointCountRun keeps. The window passes the operator's keys and
// commands to the run and shows what the run announces.

#include "CameraSettings.h"
#include "Hourglass.h"
#include "PointCountRun.h"

#include <QDialog>
#include <QKeyEvent>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class CGlobalValues;
class CKLState;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class TUniformRowView;
class TfrmCountMap;
class TfrmReviewWall;
class TRunUnderReview;
class TfrmCountStatistics;
class TfrmLiveView;
class TPointFrames;
class TfrmTrainingReport;
class TCumulativeTable;
class TdlgCommentEdit;
class TItemisedLog;
class TMicroscopeSlide;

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
    // Comments are asked for in commentDialog (the window's own when there is none).
    bool SetUp(int logMode, CGlobalValues *globalValues, CKLState *loggingState,
               TMicroscopeSlide *slide, TdlgCommentEdit *commentDialog = nullptr);

    // The count this window shows.
    TPointCountRun &Run() const { return *run; }
    // The camera beside the run, after SetUp: when settings keep frames of the points (at
    // every point or on request), the live view is shown beside the run and the frames are
    // kept beside the pair; otherwise neither.
    void SetUpCamera(const TCameraSettings &settings);
    TPointFrames &Frames() const { return *frames; }
    // The live view beside the run; null until a camera was set up.
    TfrmLiveView *LiveView() const { return liveView; }

    qint32 iCurrentCol = 0;
    qint32 iCurrentRow = 0;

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
    // The count map beside the run, shown or hidden (also F3).
    void btnMapClick();
    // The review wall of the count's frames beside the run, shown or hidden (also F5).
    void btnFramesClick();
    // The training report beside the run, following it live, shown or hidden; offered when
    // the camera is the virtual thin section.
    void btnTrainingClick();
    void btnExitClick();
    void btnHelpClick();
    void mnuAnnotateClick();
    void mnuDeleteClick();
    // Frames on request: the frame of the point the stage stands at is kept with it (F4).
    void mnuSaveFrameClick();

    const TItemisedLog &ItemisedList() const { return run->ItemisedList(); }
    const TCumulativeTable &CumulativeTable() const { return run->CumulativeTable(); }
    TfrmCountStatistics &Statistics() const { return *statistics; }
    TfrmCountMap &Map() const { return *countMap; }
    TfrmReviewWall &ReviewWall() const { return *reviewWall; }
    TfrmTrainingReport &Training() const { return *training; }
    // Whether the files hold everything logged (false after a save that failed, until the
    // next one succeeds).
    bool FilesAreUpToDate() const { return run->FilesAreUpToDate(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

public slots:
    void done(int result) override;

private:
    void BuildControls();
    QWidget *BuildTopPanel();
    QWidget *BuildButtonPanel();
    void BuildListMenu();
    void ReceiveKeysBeforeControls();
    void HandleKeyEvent(QKeyEvent *event);
    bool HoldWhilePositioning(QKeyEvent *event);
    void ShowPositioning(bool positioning);
    void FollowRun();
    void ShowIsolatedChannels();
    void PositionLstSequential();
    int SelectedLine() const;
    TdlgCommentEdit *CommentDialog();
    bool CommentFor(qint32 iPoint, const QString &existing, QString &text);
    void ResizeColumns();
    bool MayClose();
    void FormClose();
    void ShowLiveViewBeside();
    // The room the run's screen leaves to windows (none known: the empty rectangle).
    QRect AvailableScreen() const;

    bool closing = false;
    std::optional<THourglass> hourglass;
    std::vector<std::unique_ptr<QKeyEvent>> heldKeys;

    TPointCountRun *run = nullptr;
    TdlgCommentEdit *sharedCommentDialog = nullptr; // not owned
    TdlgCommentEdit *ownCommentDialog = nullptr;

    TUniformRowView *lstSequential = nullptr;
    TfrmCountStatistics *statistics = nullptr;
    TfrmCountMap *countMap = nullptr;
    TRunUnderReview *underReview = nullptr;
    TfrmReviewWall *reviewWall = nullptr;
    TPointFrames *frames = nullptr;
    TfrmLiveView *liveView = nullptr;
    bool liveViewWanted = false;
    TfrmTrainingReport *training = nullptr;
    TCameraSettings camera; // as SetUpCamera gave them
    QTableView *grdCumulative = nullptr;
    QMenu *popUpMnuSequential = nullptr;
    QAction *mnuAnnotate = nullptr;
    QAction *mnuDelete = nullptr;
    QAction *mnuSaveFrame = nullptr;
    QLabel *txtTarget = nullptr;
    QLabel *txtSkipKey = nullptr;
    QLabel *txtIsolatedChannelsTotal = nullptr;
    QLabel *txtIsolatedChannelsList = nullptr;
    QLabel *txtRunningTotal = nullptr;
    QLabel *txtTotalChange = nullptr;
    QPushButton *btnBack = nullptr;
    QPushButton *btnAnnotate = nullptr;
    QPushButton *btnStatistics = nullptr;
    QPushButton *btnMap = nullptr;
    QPushButton *btnFrames = nullptr;
    QPushButton *btnTraining = nullptr;
    QPushButton *btnExit = nullptr;
    QPushButton *btnHelp = nullptr;
};
