#pragma once
// The training report in a window: the virtual section counted, the share of correct points,
// the confusion matrix (true mineral by key, the correct cells in bold) and the count's modal
// analysis beside the section's true composition, with what did not match said in words; the
// report is exported as CSV or JSON.
//
// Beside a run it follows the count live, point by point, and like the statistics never keeps
// the keys from the run: it does not take the keyboard when it appears, none of its controls
// takes the focus, and a key pressed while it is active goes on to the run. On its own it shows
// the report of a finished count or of any count's files.

#include "CoalescedCall.h"
#include "FormPlacement.h"
#include "TrainingReport.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;
class TPointCountRun;
class TVirtualSection;

class TfrmTrainingReport : public QDialog
{
    Q_OBJECT
public:
    // besideRun: parent is the run's window, which the report follows and passes its keys.
    explicit TfrmTrainingReport(QWidget *parent = nullptr, bool besideRun = false);
    // To the left of the run when there is room there (the statistics and the live view take
    // its right), else to its right; without room on either side, against the screen's edge
    // on the roomier side, narrowed (to no less than its narrowest) so that it covers as little
    // of the run as it can.
    static const TBesideRule placeBesideRun;
    ~TfrmTrainingReport() override;

    // Follows run on truth's section: the report is taken again after each point logged,
    // undone or changed.
    void Follow(const TPointCountRun &run, TTrainingTruth truth);
    void StopFollowing();
    // Shows a report taken elsewhere (a finished count's, from its files); title names the
    // count.
    void SetUp(const TTrainingReport &report, const QString &title);
    // Takes the followed count's report now.
    void Refresh();
    const TTrainingReport &Report() const { return report; }

    void btnExportClick();

    // Captions of the two tables' columns.
    static QStringList ModalHeadings();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void BuildControls();
    void ScheduleRefresh();
    void ShowReport();
    void ShowMatrix();
    void ShowModal();

    bool besideRun = false;
    const TPointCountRun *run = nullptr;
    TTrainingTruth truth;
    TCoalescedCall refresh{this, [this] { Refresh(); }};
    TTrainingReport report;
    QString countTitle;

    QLabel *lblSection = nullptr;
    QLabel *lblTruthSource = nullptr;
    QLabel *lblAccuracy = nullptr;
    QLabel *lblMatrix = nullptr;
    QTableWidget *grdConfusion = nullptr;
    QLabel *lblModal = nullptr;
    QTableWidget *grdModal = nullptr;
    QLabel *lblNotes = nullptr;
    QPushButton *btnExport = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnHelp = nullptr;
};
