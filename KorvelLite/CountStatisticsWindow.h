#pragma once
// The live statistics of a point count, in a small window beside the run: each counted
// category's share with its 95 % interval and the classical 2 sigma, the categories kept apart,
// how many points every share needs to reach the chosen precision and how many remain, the
// composition chart, and the summary exported for a report. It follows the run's table and
// never keeps the keys from the run: it does not take the keyboard when it appears, and a key
// pressed while it is active goes on to the run.

#include "CoalescedCall.h"
#include "CountClassification.h"
#include "CountConvergence.h"
#include "CountRowEstimate.h"
#include "CountStatistics.h"
#include "FormPlacement.h"
#include "ItemisedRecord.h"

#include <QWidget>

class CKLState;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TCumulativeTable;
class TMicroscopeSlide;
class TPaintBox;
class TPointCountRun;
class TfrmTernaryDiagram;
class TItemisedLog;

class TfrmCountStatistics : public QWidget
{
    Q_OBJECT
public:
    // run is the point-counting window: the statistics stay with it and pass it their keys.
    explicit TfrmCountStatistics(QWidget *run);
    // To the right of the run, narrowed to the room there when it can be; else against the
    // screen's right edge, its top the run's.
    static const TBesideRule placeBesideRun;

    // Follows table, counting as the run counts (its skip key, klState's isolated channels).
    bool SetUp(const TCumulativeTable *table, QChar skipChar, const CKLState *klState,
               const TMicroscopeSlide *slide);
    // Follows the count run keeps, refreshed after each point it logs, undoes or changes.
    bool Follow(const TPointCountRun &run);
    // Follows the run's itemised list as well (delimiter finds each record's fields): the
    // estimate by rows and the convergence plot come from the records' positions and order.
    void SetRecords(const TItemisedLog *records, QChar delimiter);
    const TCountSummary &Summary() const { return summary; }
    const TRowEstimates &RowEstimates() const { return rowEstimates; }
    const TCountConvergence &Convergence() const { return convergence; }
    // Who counted what (the count's description), shown above the table and printed in the
    // summary; none hides it.
    void SetIdentityLines(const QStringList &lines);
    // Recomputes at once (the window refreshes itself after every change of the table).
    void Refresh();

    void btnExportSummaryClick();
    // The count's rock name and its place on the scheme's ternary diagram, in a window that
    // follows the count.
    void btnRockNameClick();
    TfrmTernaryDiagram *RockNameWindow() const { return rockName; }
    // The convergence plot as a PNG picture.
    void btnExportPlotClick();
    void spinPrecisionChange(double precision);
    void cmbIntervalChange(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void BuildControls();
    void ScheduleRefresh();
    // Refresh as the window stands: whole when it (or its rock name) is shown, else only
    // what a hidden window keeps.
    void RefreshAsShown();
    void RefreshWhileHidden();
    void ShowTable();
    void FollowPrecision();
    void ShowNeeded();
    void FollowRecords();
    void ShowRowEstimates();
    TKeyCounts CountedKeys() const;
    QString CountLabel() const;
    QString ExportName(const QString &title, const QString &filter, const QString &extension);
    // On the virtual section, the training report beside the summary's CSV; false after a
    // message when it cannot be written.
    bool ExportTraining(const QString &summaryName);
    QString Percent(double value) const;

    void StopFollowing();

    const TCumulativeTable *table = nullptr;
    const TPointCountRun *run = nullptr;
    const CKLState *klState = nullptr;
    const TMicroscopeSlide *slide = nullptr;
    QChar skipChar;
    TCountSummary summary;
    TCoalescedCall refresh{this, [this] { RefreshAsShown(); }};
    // The count changed while the window was hidden: what it shows, the estimate by rows and
    // the convergence plot are made again when it is shown.
    bool shownBehind = false;
    qint64 reachedAt = 0; // the count at which the precision was first reached, 0 before
    const TItemisedLog *records = nullptr;
    QChar recordDelimiter = QLatin1Char(',');
    TRowEstimates rowEstimates;
    TCountConvergence convergence;

    QStringList identityLines;
    QLabel *lblIdentity = nullptr;
    QTableWidget *grdEstimates = nullptr;
    QLabel *lblApart = nullptr;
    TPaintBox *paintChart = nullptr;
    QLabel *lblPrecision = nullptr;
    QDoubleSpinBox *spinPrecision = nullptr;
    QLabel *lblInterval = nullptr;
    QComboBox *cmbInterval = nullptr;
    QLabel *lblPointsNeeded = nullptr;
    QLabel *lblPrecisionReached = nullptr;
    TfrmTernaryDiagram *rockName = nullptr;
    QPushButton *btnExportSummary = nullptr;
    QPushButton *btnRockName = nullptr;
    QPushButton *btnClose = nullptr;
    QLabel *lblRows = nullptr;
    QTableWidget *grdRowEstimates = nullptr;
    QLabel *lblRowNotes = nullptr;
    TPaintBox *paintConvergence = nullptr;
    QPushButton *btnExportPlot = nullptr;
};
