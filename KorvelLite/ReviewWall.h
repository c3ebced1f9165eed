#pragma once
// The review wall: the frames of a count's points in a grid, each with its point number, key
// and category name, filtered by category; one frame large with the cross-hairs over it; and a
// point reclassified from its frame, with the undo of the last reclassification.
//
// Keys: the arrows, Home, End and the page keys move through the grid (and from frame to frame
// in the large view), Enter shows the frame large, Escape goes back to the grid (and closes the
// wall from the grid), F2 reclassifies the point, Ctrl+Z undoes the last reclassification.
// Beside a run the wall does not take the keyboard when it appears, and any other key pressed
// while it is active goes on to the run, as the statistics and the map pass theirs.

#include "CategoryNames.h"
#include "CoalescedCall.h"
#include "FormPlacement.h"
#include "ReviewWallContent.h"

#include <QDialog>
#include <QImage>
#include <QPointer>

class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QFileSystemWatcher;
class TCountUnderReview;
class TPaintBox;
class TdlgReclassifyPoint;

class TFrameTilesModel;

class TfrmReviewWall : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmReviewWall(QWidget *parent = nullptr);
    ~TfrmReviewWall() override;

    // Shows count's frames (count outlives the wall's use of it). runWindow, when given, is the
    // run's window: the wall stays beside it and passes it the keys it does not use. The new
    // key is asked for in reclassifyDialog (the wall's own when there is none).
    void SetUp(TCountUnderReview &count, QWidget *runWindow = nullptr,
               TdlgReclassifyPoint *reclassifyDialog = nullptr);
    // Reads the count and its frames again, keeping the point shown.
    void Refresh();
    const TReviewWallContent &Content() const { return content; }
    // The tiles the grid shows now (those of the chosen category).
    const QVector<TReviewTile> &Shown() const { return shown; }
    // Shown beside the run's window (to its right when there is room), without the keyboard.
    void ShowBeside(const QRect &runFrame);
    // On the side of the run with the more room (the right when even), narrowed to that room
    // as far as the wall's smallest width allows; what still does not fit lies over the run's
    // edge, never off the screen.
    static const TBesideRule placeBesideRun;

    // The point the grid's current tile or the large view shows (0 when none).
    qint32 CurrentPoint() const;
    bool LargeViewShown() const;
    void ShowLarge();
    void ShowGrid();
    void btnReclassifyClick();
    void btnUndoClick();

    QComboBox *cmbCategory = nullptr;
    QListView *lstFrames = nullptr;
    TPaintBox *paintFrame = nullptr;
    QLabel *lblCount = nullptr;
    QLabel *lblFrame = nullptr;
    QPushButton *btnLarge = nullptr;
    QPushButton *btnReclassify = nullptr;
    QPushButton *btnUndo = nullptr;
    QPushButton *btnClose = nullptr;

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BuildControls();
    void BuildShortcuts();
    void ScheduleRefresh();
    void FillCategories();
    void ShowCategory();
    void SelectPoint(qint32 point);
    void Step(int by);
    void ShowControlsState();
    void ShowFrameCaption();
    void PaintFrame(QPainter &painter);
    bool NavigationKey(const QKeyEvent *event) const;
    bool HandleKey(QKeyEvent *event);
    QString CountName() const;

    QPointer<TCountUnderReview> count;
    QWidget *runWindow = nullptr;
    TdlgReclassifyPoint *sharedReclassifyDialog = nullptr; // not owned
    TdlgReclassifyPoint *ownReclassifyDialog = nullptr;
    TCategoryNames names;
    TReviewWallContent content;
    QVector<TReviewTile> shown;
    bool stale = false;
    TCoalescedCall refresh{this, [this] { Refresh(); }};
    QImage largeFrame;
    QString largeFramePath;

    TFrameTilesModel *tiles = nullptr;
    QStackedWidget *pages = nullptr;
    QFileSystemWatcher *framesWatch = nullptr;
};
