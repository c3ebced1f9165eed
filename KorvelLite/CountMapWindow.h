#pragma once
// The count map, in a window beside the run: the slide with the travel, the area of interest,
// every point of the pattern (to visit, visited in its category's colour, skipped, the current
// one) and the stage's position, live. The mouse over a point names it; a double click on a
// visited point takes the stage there, the count paused, and offers to reclassify it. The map
// is exported as PNG or SVG with the count's summary. Like the statistics it never keeps the
// keys from the run: it does not take the keyboard when it appears, and a key pressed while it
// is active goes on to the run.

#include "CategoryNames.h"
#include "CoalescedCall.h"
#include "CountMap.h"
#include "FormPlacement.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;
class TCountMapView;
class TPointCountRun;
class TdlgReclassifyPoint;

class TfrmCountMap : public QWidget
{
    Q_OBJECT
public:
    // run is the point-counting window: the map stays with it and passes it its keys.
    explicit TfrmCountMap(QWidget *run);

    // Follows the count run keeps: redrawn after each point it logs, undoes or changes, and as
    // the stage moves.
    bool Follow(TPointCountRun &run);
    void Refresh();
    const TCountMapContent &Content() const { return content; }
    // Shown beside the run's window (to its left when there is room), without the keyboard.
    void ShowBeside(const QRect &runFrame);
    // To the left of the run where the whole map fits, else below it, else to its right;
    // moved onto the screen from the left when it fits nowhere.
    static const TBesideRule placeBesideRun;

    // The map's drawing, for the mouse.
    QWidget *Drawing() const;
    // What the mouse over the drawing's pixel shows (the empty text away from every point).
    QString TextAt(QPoint pixel) const;
    // A double click on the drawing's pixel.
    void VisitPointAt(QPoint pixel);
    void btnUndoClick();
    void btnExportClick();

    QLabel *lblPoint = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BuildControls();
    void ScheduleRefresh();
    void PointLogged(qint32 point, QChar key, qint32 x, qint32 y);
    void FollowStage();
    void Visit(const TMapPoint &point);
    QString SummaryTitle() const;
    QStringList SummaryLines() const;
    bool WriteExport(const QString &name, QString &error) const;

    TPointCountRun *run = nullptr;
    TCategoryNames names;
    TCountMapContent content;
    TCoalescedCall refresh{this, [this] { Refresh(); }};
    qint32 shownStageX = 0;
    qint32 shownStageY = 0;

    TCountMapView *view = nullptr;
    QTimer *stageWatch = nullptr;
    TdlgReclassifyPoint *reclassify = nullptr;
    QPushButton *btnUndo = nullptr;
    QPushButton *btnExport = nullptr;
    QPushButton *btnClose = nullptr;
};
