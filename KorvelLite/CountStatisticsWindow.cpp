/*
 * Shows a point count's running statistics in a tool window beside the run and exports them as
 * CSV, PDF and PNG. Follow, or SetUp with SetRecords, connects the sources' signals to
 * ScheduleRefresh; the coalesced call then ends in a full Refresh, or in RefreshWhileHidden when
 * nothing is on screen. Both rebuild summary first and derive reachedAt from it; the full path
 * goes on to the row estimates and the convergence, which the tables, paint callbacks and exports
 * read. The table, run, state, slide and records are borrowed pointers, so they must outlive their
 * use here.
 */
#include "CountStatisticsWindow.h"
#include "PointCountRun.h"
#include "HeaderRoom.h"
#include "ItemisedLog.h"

#include "ClassificationScheme.h"
#include "ConvergencePlot.h"
#include "CameraSettings.h"
#include "CountExportCommands.h"
#include "CountPairReader.h"
#include "CountSummaryReport.h"
#include "CumulativeTable.h"
#include "Dialogs.h"
#include "KORgloblShared.h"
#include "KeysToRun.h"
#include "KorvelLiteState.h"
#include "NamedControl.h"
#include "PaintBox.h"
#include "ShareChart.h"
#include "TernaryDiagramWindow.h"
#include "TextFile.h"
#include "MicroscopeSlide.h"
#include "TrainingReport.h"
#include "VirtualSection.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The order is that of the cells ShowTable builds, and the grid takes its column count from this
// list, so a column must be added or moved in both places.
const QStringList estimateHeadings{QStringLiteral("Key"), QStringLiteral("Count"),
                                   QStringLiteral("Share %"), QStringLiteral("95 % interval"),
                                   QStringLiteral("2σ"), QStringLiteral("Needed")};

// Must stay in step with the cells built in ShowRowEstimates, which are placed by position.
const QStringList rowHeadings{QStringLiteral("Key"),        QStringLiteral("Rows"),
                              QStringLiteral("Row mean %"), QStringLiteral("s %"),
                              QStringLiteral("Row interval"), QStringLiteral("Binomial"),
                              QStringLiteral("Ratio")};

// Two decimals: 1.45 must not read as the 1.5 at which the estimate explains itself.
QString Ratio(double ratio)
{
    // QString::number writes a full stop whatever the locale, so the one character to replace is
    // known beforehand.
    QString text = QString::number(ratio, 'f', 2);
    text.replace(QLatin1Char('.'), CurrentDecimalSeparator());
    return text;
}

// Goes by the name held as the item's data, not by the visible title, so a title can be reworded
// without changing what is selected or stored.
TIntervalMethod SelectedIntervalMethod(const QComboBox *box)
{
    TIntervalMethod method = TIntervalMethod::imWilson;
    CountIntervals::MethodFromName(box->currentData().toString(), method);
    return method;
}

} // namespace

const TBesideRule TfrmCountStatistics::placeBesideRun{
    {TSide::Right},
    /*roomierSideFirst*/ false,
    /*wholeOnScreen*/ false,
    /*keepAnchorTop*/ true,
    TCrowded::FirstSide,
    TNarrowing::OnlyToTheRoom};

// As a tool window with the run as its parent it stays above the run and is destroyed with it. The
// parent is also where keys and activation are sent back, and the handlers that do so check for a
// null one.
TfrmCountStatistics::TfrmCountStatistics(QWidget *run) : QWidget(run, Qt::Tool)
{
    setObjectName(QStringLiteral("frmCountStatistics"));
    setWindowTitle(QStringLiteral("Counting statistics"));
    // Appearing beside the run must not take the keyboard from it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    BuildControls();
    resize(700, 760);
}

// Creates the controls in their starting state and lays them out. Stored settings are put into the
// spin box and the combo box before their change signals are connected, so building the window
// neither writes the settings back nor starts a refresh.
void TfrmCountStatistics::BuildControls()
{
    lblIdentity = NamedControl<QLabel>(this, "lblIdentity");
    lblIdentity->setWordWrap(true);
    lblIdentity->hide();
    grdEstimates = new QTableWidget(0, int(estimateHeadings.size()), this);
    grdEstimates->setObjectName(QStringLiteral("grdEstimates"));
    grdEstimates->setHorizontalHeaderLabels(estimateHeadings);
    grdEstimates->verticalHeader()->hide();
    grdEstimates->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The columns share the width alike: none gets narrower than the widest title.
    int widestTitle = 0;
    for (int c = 0; c < grdEstimates->columnCount(); ++c)
        widestTitle = std::max(widestTitle, HeaderTitleRoom(grdEstimates->horizontalHeader(), c));
    // Stretch gives the columns equal widths, so the minimum is the widest title times the number
    // of columns, plus the frame on both sides. With six columns, a widest title of 90 pixels and
    // a frame of 1, that is 6 × 90 + 2 = 542.
    grdEstimates->setMinimumWidth(grdEstimates->columnCount() * widestTitle +
                                  2 * grdEstimates->frameWidth());
    grdEstimates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdEstimates->setSelectionMode(QAbstractItemView::NoSelection);
    grdEstimates->setFocusPolicy(Qt::NoFocus);
    lblApart = NamedControl<QLabel>(this, "lblApart");
    lblApart->setWordWrap(true);
    paintChart = new TPaintBox(this);
    paintChart->setObjectName(QStringLiteral("paintChart"));
    paintChart->setMinimumHeight(160);
    // The callback reads summary at the moment of painting, so Refresh needs no more than an
    // update() to bring the chart up to date. The white fill covers the whole box, while the chart
    // keeps a margin of 4 pixels.
    paintChart->onPaint = [this](QPainter &painter) {
        painter.fillRect(paintChart->rect(), Qt::white);
        PaintShareChart(painter, paintChart->rect().adjusted(4, 4, -4, -4), summary);
    };

    // Beside the binomial intervals, the estimate from the pattern's rows.
    lblRows = NamedControl<QLabel>(this, "lblRows");
    lblRows->setWordWrap(true);
    grdRowEstimates = new QTableWidget(0, int(rowHeadings.size()), this);
    grdRowEstimates->setObjectName(QStringLiteral("grdRowEstimates"));
    grdRowEstimates->setHorizontalHeaderLabels(rowHeadings);
    grdRowEstimates->verticalHeader()->hide();
    grdRowEstimates->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    int widestRowTitle = 0;
    for (int c = 0; c < grdRowEstimates->columnCount(); ++c)
        widestRowTitle =
            std::max(widestRowTitle, HeaderTitleRoom(grdRowEstimates->horizontalHeader(), c));
    grdRowEstimates->setMinimumWidth(grdRowEstimates->columnCount() * widestRowTitle +
                                     2 * grdRowEstimates->frameWidth());
    grdRowEstimates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRowEstimates->setSelectionMode(QAbstractItemView::NoSelection);
    grdRowEstimates->setFocusPolicy(Qt::NoFocus);
    lblRowNotes = NamedControl<QLabel>(this, "lblRowNotes");
    lblRowNotes->setWordWrap(true);
    paintConvergence = new TPaintBox(this);
    paintConvergence->setObjectName(QStringLiteral("paintConvergence"));
    paintConvergence->setMinimumHeight(160);
    // Draws from the convergence member in the same way, which is why FollowRecords has to run
    // before the box is repainted.
    paintConvergence->onPaint = [this](QPainter &painter) {
        painter.fillRect(paintConvergence->rect(), Qt::white);
        PaintConvergencePlot(painter, paintConvergence->rect().adjusted(4, 4, -4, -4),
                             convergence);
    };

    lblPrecision = NamedControl<QLabel>(this, "lblPrecision");
    lblPrecision->setText(QStringLiteral("Precision at 95 %:"));
    spinPrecision = new QDoubleSpinBox(this);
    spinPrecision->setObjectName(QStringLiteral("spinPrecision"));
    // The range comes before setValue, because a spin box clamps a value to the range it has at
    // that moment. One decimal is enough to express the lower limit of 0.1.
    spinPrecision->setRange(CountStatistics::minimumPrecisionPercent,
                            CountStatistics::maximumPrecisionPercent);
    spinPrecision->setDecimals(1);
    spinPrecision->setSingleStep(0.5);
    spinPrecision->setPrefix(QStringLiteral("± "));
    spinPrecision->setSuffix(QStringLiteral(" %"));
    spinPrecision->setValue(CountStatistics::StoredPrecision());
    lblPrecision->setBuddy(spinPrecision);
    connect(spinPrecision, &QDoubleSpinBox::valueChanged, this,
            &TfrmCountStatistics::spinPrecisionChange);
    // Once the precision is set the keyboard goes back to the run.
    connect(spinPrecision, &QDoubleSpinBox::editingFinished, this, [this] {
        // Without a run there is no window to give the keyboard back to.
        if (parentWidget())
            parentWidget()->activateWindow();
    });
    lblInterval = NamedControl<QLabel>(this, "lblInterval");
    lblInterval->setText(QStringLiteral("&Interval:"));
    cmbInterval = new QComboBox(this);
    cmbInterval->setObjectName(QStringLiteral("cmbInterval"));
    // A click can focus the box but the Tab key passes it by, which helps to keep the keyboard
    // with the run.
    cmbInterval->setFocusPolicy(Qt::ClickFocus);
    // The title is what the operator reads; the name goes in as item data, and it is what findData
    // below and SelectedIntervalMethod look at.
    for (const QString &name : CountIntervals::MethodNames()) {
        TIntervalMethod method = TIntervalMethod::imWilson;
        CountIntervals::MethodFromName(name, method);
        cmbInterval->addItem(CountIntervals::MethodTitle(method), name);
    }
    cmbInterval->setCurrentIndex(
        cmbInterval->findData(CountIntervals::MethodName(CountStatistics::StoredIntervalMethod())));
    lblInterval->setBuddy(cmbInterval);
    connect(cmbInterval, &QComboBox::currentIndexChanged, this,
            &TfrmCountStatistics::cmbIntervalChange);
    lblPointsNeeded = NamedControl<QLabel>(this, "lblPointsNeeded");
    lblPointsNeeded->setWordWrap(true);
    lblPrecisionReached = NamedControl<QLabel>(this, "lblPrecisionReached");
    lblPrecisionReached->setWordWrap(true);
    lblPrecisionReached->hide();

    btnExportSummary =
        NamedButtonWithoutFocus(this, "btnExportSummary", QStringLiteral("Export summary…"));
    connect(btnExportSummary, &QPushButton::clicked, this,
            &TfrmCountStatistics::btnExportSummaryClick);
    btnExportPlot = NamedButtonWithoutFocus(this, "btnExportPlot", QStringLiteral("Export plot…"));
    btnExportPlot->setToolTip(QStringLiteral("The convergence plot as a PNG picture"));
    connect(btnExportPlot, &QPushButton::clicked, this, &TfrmCountStatistics::btnExportPlotClick);
    btnRockName = NamedButtonWithoutFocus(this, "btnRockName", QStringLiteral("Rock name…"));
    btnRockName->setToolTip(QStringLiteral("The count recalculated to the poles of the "
                                           "classification scheme, its name and its ternary "
                                           "diagram"));
    connect(btnRockName, &QPushButton::clicked, this, &TfrmCountStatistics::btnRockNameClick);
    btnClose = NamedButtonWithoutFocus(this, "btnClose", QStringLiteral("Close"));
    // Closing merely hides the window: it goes on following the count through RefreshWhileHidden,
    // so reachedAt is still right when it is shown again.
    connect(btnClose, &QPushButton::clicked, this, &QWidget::hide);

    auto *precisionRow = new QHBoxLayout;
    precisionRow->addWidget(lblPrecision);
    precisionRow->addWidget(spinPrecision);
    precisionRow->addSpacing(16);
    precisionRow->addWidget(lblInterval);
    precisionRow->addWidget(cmbInterval);
    precisionRow->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnExportSummary);
    buttons->addWidget(btnExportPlot);
    buttons->addWidget(btnRockName);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    // The two tables and the row of charts have a stretch of 2, so they share spare height equally
    // while the labels and buttons keep their own.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblIdentity);
    layout->addWidget(grdEstimates, 2);
    layout->addWidget(lblApart);
    layout->addWidget(lblRows);
    layout->addWidget(grdRowEstimates, 2);
    layout->addWidget(lblRowNotes);
    auto *charts = new QHBoxLayout;
    charts->addWidget(paintChart, 1);
    charts->addWidget(paintConvergence, 1);
    layout->addLayout(charts, 2);
    layout->addLayout(precisionRow);
    layout->addWidget(lblPointsNeeded);
    layout->addWidget(lblPrecisionReached);
    layout->addLayout(buttons);
}

// The lines are kept as well as shown, because the PDF report prints them from identityLines. An
// empty list hides the label, so it takes no room in the layout.
void TfrmCountStatistics::SetIdentityLines(const QStringList &lines)
{
    identityLines = lines;
    lblIdentity->setText(lines.join(QLatin1Char('\n')));
    lblIdentity->setVisible(!lines.isEmpty());
}

// Follows a bare table model rather than a run, and may be called again to change to another
// count. With a null table it returns false and follows no table; the records are left as they
// are, since SetRecords looks after them.
bool TfrmCountStatistics::SetUp(const TCumulativeTable *countTable, QChar skip,
                                const CKLState *loggingState, const TMicroscopeSlide *countSlide)
{
    // Must come before the members are overwritten: it disconnects the old table and run through
    // the pointers still held.
    StopFollowing();
    table = countTable;
    skipChar = skip;
    klState = loggingState;
    slide = countSlide;
    // The point at which the former count reached its precision says nothing about this one.
    reachedAt = 0;
    if (!table)
        return false;
    // One key can set off several of these signals; they share a slot that merges them into one
    // refresh.
    connect(table, &QAbstractItemModel::dataChanged, this, &TfrmCountStatistics::ScheduleRefresh);
    connect(table, &QAbstractItemModel::rowsInserted, this, &TfrmCountStatistics::ScheduleRefresh);
    connect(table, &QAbstractItemModel::rowsRemoved, this, &TfrmCountStatistics::ScheduleRefresh);
    connect(table, &QAbstractItemModel::modelReset, this, &TfrmCountStatistics::ScheduleRefresh);
    connect(table, &QAbstractItemModel::layoutChanged, this, &TfrmCountStatistics::ScheduleRefresh);
    Refresh();
    return true;
}

// Takes table, skip key, state and slide from the run itself and listens to the run's own signals
// instead of the table's. The pointers refer into countRun, which has to stay alive until another
// source is followed or this window is gone.
bool TfrmCountStatistics::Follow(const TPointCountRun &countRun)
{
    StopFollowing();
    run = &countRun;
    table = &countRun.CumulativeTable();
    skipChar = countRun.SkipChar();
    klState = countRun.klState;
    slide = countRun.microscopeSlide;
    reachedAt = 0;
    connect(run, &TPointCountRun::pointLogged, this, &TfrmCountStatistics::ScheduleRefresh);
    connect(run, &TPointCountRun::pointUndone, this, &TfrmCountStatistics::ScheduleRefresh);
    connect(run, &TPointCountRun::pointChanged, this, &TfrmCountStatistics::ScheduleRefresh);
    connect(run, &TPointCountRun::countSorted, this, &TfrmCountStatistics::ScheduleRefresh);
    // The records give the estimate by rows and the convergence plot.
    SetRecords(&countRun.ItemisedList(), countRun.Delimiter());
    Refresh();
    return true;
}

// The null signal and slot arguments drop every connection from that sender to this window. The
// table pointer is not cleared here, as both callers assign it straight afterwards, and the
// records' connections are not touched.
void TfrmCountStatistics::StopFollowing()
{
    if (table)
        disconnect(table, nullptr, this, nullptr);
    if (run)
        disconnect(run, nullptr, this, nullptr);
    run = nullptr;
}

// A key changes the table several times; the statistics follow once it has finished.
void TfrmCountStatistics::ScheduleRefresh()
{
    refresh.Schedule();
}

// The callback of the coalesced call. The rock name's window gets its counts through Refresh, so
// it needs the full path even when this window is hidden.
void TfrmCountStatistics::RefreshAsShown()
{
    // The rock name's window follows the count while it is open, even with this one shut.
    if (isVisible() || (rockName && rockName->isVisible()))
        Refresh();
    else
        RefreshWhileHidden();
}

// Hidden, the window follows the counts (the count at which the precision is first reached
// depends on every step), but shows nothing and leaves the records, which it would read whole on
// every key, until it is shown.
void TfrmCountStatistics::RefreshWhileHidden()
{
    refresh.Cancel();
    // Set before the table is checked, so the next showEvent makes a full refresh even if there
    // was nothing to follow at this time.
    shownBehind = true;
    if (!table)
        return;
    const QStringList isolated = klState ? klState->strLstIsolatedChannels : QStringList();
    summary = SummariseCount(*table, skipChar, isolated, spinPrecision->value(),
                             SelectedIntervalMethod(cmbInterval));
    // Has to run at each hidden refresh: if it were left until the window is shown, reachedAt
    // would take the total at that moment instead of the one at which the precision was met.
    FollowPrecision();
}

// Catches up before the base class handles the event, so the contents are current when the window
// appears. If nothing changed while it was hidden, the costly reading of the records is skipped.
void TfrmCountStatistics::showEvent(QShowEvent *event)
{
    if (shownBehind)
        Refresh();
    QWidget::showEvent(event);
}

// The order of the steps matters: summary feeds all that follows, reachedAt must be settled before
// ShowNeeded prints it, and FollowRecords must fill rowEstimates before ShowRowEstimates lists
// them. With no table the last figures stay as they are.
void TfrmCountStatistics::Refresh()
{
    // This call does the work of a refresh still waiting, which would otherwise repeat it.
    refresh.Cancel();
    shownBehind = false;
    if (!table)
        return;
    // Without a state no channel is taken as isolated, so rows other than the skip key's are
    // counted.
    const QStringList isolated = klState ? klState->strLstIsolatedChannels : QStringList();
    summary = SummariseCount(*table, skipChar, isolated, spinPrecision->value(),
                             SelectedIntervalMethod(cmbInterval));
    FollowPrecision();
    ShowTable();
    ShowNeeded();
    FollowRecords();
    ShowRowEstimates();
    paintChart->update();
    paintConvergence->update();
    // While the rock name's window is hidden it is passed nothing; btnRockNameClick gives it the
    // counts when it opens.
    if (rockName && rockName->isVisible())
        rockName->SetCount(CountLabel(), CountedKeys());
}

// Replaces the list being followed; null is allowed and leaves the row estimate and the
// convergence to be made from no records. The delimiter is stored before Refresh, because
// FollowRecords splits the lines with it.
void TfrmCountStatistics::SetRecords(const TItemisedLog *log, QChar delimiter)
{
    // The old list must be disconnected while its pointer is still held, or its changes would go
    // on causing refreshes here.
    if (records)
        disconnect(records, nullptr, this, nullptr);
    records = log;
    recordDelimiter = delimiter;
    if (records) {
        connect(records, &QAbstractItemModel::dataChanged, this,
                &TfrmCountStatistics::ScheduleRefresh);
        connect(records, &QAbstractItemModel::rowsInserted, this,
                &TfrmCountStatistics::ScheduleRefresh);
        connect(records, &QAbstractItemModel::rowsRemoved, this,
                &TfrmCountStatistics::ScheduleRefresh);
        connect(records, &QAbstractItemModel::modelReset, this,
                &TfrmCountStatistics::ScheduleRefresh);
    }
    Refresh();
}

// Parses the whole list anew on each call, so its cost grows with the count; this is the work a
// hidden window puts off. It uses summary, which must already belong to the same state of the
// count.
void TfrmCountStatistics::FollowRecords()
{
    const QVector<TItemisedRecord> logged =
        records ? ItemisedRecords(records->Lines(), records->HeaderLines(), recordDelimiter)
                : QVector<TItemisedRecord>();
    // The same skip key and isolated channels as in SummariseCount, so that the estimate by rows
    // leaves out the same points as the shares it is set beside.
    TCountingRules rules;
    rules.skipChar = skipChar;
    rules.isolatedChannels = klState ? klState->strLstIsolatedChannels : QStringList();
    rowEstimates = CountRowEstimate::Estimate(logged, rules, summary);
    convergence = CountConvergence::Follow(logged, summary);
}

// Fills the second grid from rowEstimates, or empties it and says why when there are too few rows
// for an estimate.
void TfrmCountStatistics::ShowRowEstimates()
{
    const bool estimate = rowEstimates.IsEstimate();
    // As an example of the formula in this text, 9 rows with s = 6 % and t = 2.3 give a half-width
    // of 2.3 × 6 / √9 = 4.6 %.
    lblRows->setText(
        estimate ? QStringLiteral("By rows of the pattern (%1 rows): the mean of the rows' "
                                  "shares ± t·s/√rows, beside the binomial interval:")
                       .arg(rowEstimates.rows)
                 : CountRowEstimate::TooFewRows(rowEstimates.rows));
    grdRowEstimates->setRowCount(estimate ? int(rowEstimates.categories.size()) : 0);
    QStringList notes;
    for (int row = 0; estimate && row < rowEstimates.categories.size(); ++row) {
        const TRowEstimate &e = rowEstimates.categories[row];
        // Row estimates and counted categories are matched by position, so the two lists must keep
        // the same order. value() returns an empty category beyond the end, which shows an
        // interval of 0 to 0 instead of reading out of bounds.
        const TCategoryEstimate &c = summary.counted.value(row);
        // The ratio compares the width by rows with the binomial width; where the latter is zero
        // there is nothing to compare with and a dash is shown.
        const QStringList cells{
            e.key,
            QString::number(rowEstimates.rows),
            Percent(e.mean),
            Percent(e.sd),
            Percent(e.low) + QStringLiteral(" – ") + Percent(e.high),
            Percent(c.interval.low) + QStringLiteral(" – ") + Percent(c.interval.high),
            e.binomialWidth > 0 ? Ratio(e.WidthRatio()) : QStringLiteral("–")};
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(column == 0 ? Qt::AlignCenter
                                               : Qt::AlignRight | Qt::AlignVCenter);
            // The grid takes ownership of the item and deletes the one it replaces, so making new
            // items at each refresh does not leak.
            grdRowEstimates->setItem(row, column, item);
        }
        // An empty explanation means that the category needs no note; the label disappears when
        // none has one.
        const QString note = CountRowEstimate::Explanation(e);
        if (!note.isEmpty())
            notes << e.key + QStringLiteral(": ") + note;
    }
    lblRowNotes->setText(notes.join(QLatin1Char('\n')));
    lblRowNotes->setVisible(!notes.isEmpty());
}

void TfrmCountStatistics::btnExportPlotClick()
{
    // Brings convergence up to date first, since a change may still be waiting for its coalesced
    // refresh.
    Refresh();
    const QString png = ExportName(QStringLiteral("Export convergence plot as PNG"),
                                   QStringLiteral("PNG pictures (*.png)"), QStringLiteral("png"));
    if (png.isEmpty())
        return;
    // The picture is encoded in memory first, so a failed encoding leaves the chosen file
    // untouched.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    // This text is for a failed encoding: the || below then skips the write, which is the step
    // that could put its own reason in error.
    QString error = QStringLiteral("the picture could not be made");
    if (!ConvergencePlotImage(convergence, QSize(1200, 800)).save(&bytes, "PNG") ||
        !WriteBytesAtomically(png, bytes.data(), &error))
        ShowError(QStringLiteral("Cannot save file \"") + png + QStringLiteral("\". ") + error);
}

TKeyCounts TfrmCountStatistics::CountedKeys() const
{
    // The leading :: is needed to reach the free function; without it the name would find this
    // member, which takes no argument.
    return ::CountedKeys(summary);
}

// Names the count after its itemised file without the last extension: "slide.12.csv" gives
// "slide.12". Without a state or a file name a general label stands in.
QString TfrmCountStatistics::CountLabel() const
{
    const QString stem = QFileInfo(klState ? klState->lgFileName1 : QString()).completeBaseName();
    return stem.isEmpty() ? QStringLiteral("This count") : stem;
}

// Makes the rock name's window at the first click and reuses it afterwards. An open one is
// refreshed and raised; a closed one is set up again from the stored scheme before it is shown.
void TfrmCountStatistics::btnRockNameClick()
{
    if (!rockName) {
        rockName = new TfrmTernaryDiagram(this);
        // Lets it open as a window of its own although this widget is its parent.
        rockName->setWindowFlag(Qt::Window);
    }
    // If the rock name's window is already open, this call also passes it the current count;
    // otherwise SetCount below does so after SetUp.
    Refresh();
    if (!rockName->isVisible()) {
        const QFileInfo itemised(klState ? klState->lgFileName1 : QString());
        // If the set-up fails the window stays hidden, and the next click tries again. Without a
        // state the stored counting rules are used.
        if (!rockName->SetUp(ClassificationSettings::StoredScheme(),
                             itemised.fileName().isEmpty() ? QString() : itemised.absolutePath(),
                             klState ? CountingRulesOf(*klState) : StoredCountingRules()))
            return;
        rockName->SetCount(CountLabel(), CountedKeys());
    }
    rockName->show();
    rockName->raise();
}

// Rounds to one decimal and puts in the separator in use: 12.34 becomes "12.3", or "12,3" with a
// comma. The sign is left to the caller.
QString TfrmCountStatistics::Percent(double value) const
{
    QString text = QString::number(value, 'f', 1);
    text.replace(QLatin1Char('.'), CurrentDecimalSeparator());
    return text;
}

void TfrmCountStatistics::ShowTable()
{
    // Cuts off rows left from a longer list; the loop then replaces the cells of those that
    // remain.
    grdEstimates->setRowCount(int(summary.counted.size()));
    for (int row = 0; row < summary.counted.size(); ++row) {
        const TCategoryEstimate &e = summary.counted[row];
        const QStringList cells{e.key,
                                QString::number(e.count),
                                Percent(e.share),
                                Percent(e.interval.low) + QStringLiteral(" – ") +
                                    Percent(e.interval.high),
                                QStringLiteral("±") + Percent(e.twoSigma),
                                QString::number(e.pointsNeeded)};
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(column == 0 ? Qt::AlignCenter
                                               : Qt::AlignRight | Qt::AlignVCenter);
            grdEstimates->setItem(row, column, item);
        }
    }
    // The categories kept apart go into one line, such as "skipped points: 3; K (isolated
    // channel): 7", and the label is hidden when there are none.
    QStringList apart;
    // The skip key is often the space bar or Enter, which read as nothing: skips go by name.
    for (const TUncountedCategory &u : summary.apart)
        apart << (u.reason == QLatin1String("skip")
                      ? QStringLiteral("skipped points: %1").arg(u.count)
                      : QStringLiteral("%1 (%2): %3").arg(u.key, u.reason).arg(u.count));
    lblApart->setText(apart.isEmpty()
                          ? QString()
                          : QStringLiteral("Not counted toward the total: ") +
                                apart.join(QStringLiteral("; ")));
    lblApart->setVisible(!apart.isEmpty());
}

// Holds the total at which the precision was first met. If it is met at 480 points, the figure is
// still 480 at 500; should a changed share leave points to go at 510, it returns to 0, and meeting
// the precision again at 530 records 530. Zero can mean "not reached" because PrecisionReached
// requires a total above 0.
void TfrmCountStatistics::FollowPrecision()
{
    if (summary.PrecisionReached() && reachedAt == 0)
        reachedAt = summary.total;
    if (!summary.PrecisionReached())
        reachedAt = 0;
}

void TfrmCountStatistics::ShowNeeded()
{
    const QString precision = Percent(summary.precisionPercent);
    // Before any point is counted the figure is for a share of 50 %. There the Wilson half-width
    // is z / (2·√(n + z²)), so ±2 % needs n of at least (1.96 / 0.04)² − 3.84, about 2397.1, and
    // the label says 2398.
    lblPointsNeeded->setText(
        summary.total == 0
            ? QStringLiteral("Points needed for ±%1 %: %2 (before any point is counted)")
                  .arg(precision)
                  .arg(summary.pointsNeeded)
            : QStringLiteral("Points needed for every share within ±%1 %: %2 (counted %3, "
                             "%4 to go)")
                  .arg(precision)
                  .arg(summary.pointsNeeded)
                  .arg(summary.total)
                  .arg(summary.pointsRemaining));
    // The text is set even when reachedAt is 0; the label is then hidden, so "0 points" is not
    // seen.
    lblPrecisionReached->setText(
        QStringLiteral("Precision reached at %1 points: every share is within ±%2 % (95 %).")
            .arg(reachedAt)
            .arg(precision));
    lblPrecisionReached->setVisible(reachedAt > 0);
}

void TfrmCountStatistics::spinPrecisionChange(double precision)
{
    CountStatistics::StorePrecision(precision);
    // The recorded total belongs to the former precision and must be cleared before Refresh, which
    // records the present total if the new precision is already met: with 600 points counted,
    // loosening it to ±4 % can give "reached at 600 points".
    reachedAt = 0;
    Refresh();
}

// Reads the choice from the box, so the index is not used. reachedAt is kept, since the points
// needed are the Wilson interval's at 95 % whichever interval is shown.
void TfrmCountStatistics::cmbIntervalChange(int)
{
    CountStatistics::StoreIntervalMethod(SelectedIntervalMethod(cmbInterval));
    Refresh();
    // The keyboard goes back to the run once the interval is chosen.
    if (parentWidget())
        parentWidget()->activateWindow();
}

// Shared by the CSV, PDF and PNG exports. The dialog starts in the itemised file's folder, or is
// given an empty folder when there is no such file; the callers take an empty result as a
// cancelled dialog and stop quietly.
QString TfrmCountStatistics::ExportName(const QString &title, const QString &filter,
                                        const QString &extension)
{
    const QFileInfo itemised(klState ? klState->lgFileName1 : QString());
    const QString folder = itemised.fileName().isEmpty() ? QString() : itemised.absolutePath();
    return ChooseFileToWrite(title, folder, filter, extension);
}

// True means that the export may go on, which includes the case where there is no report to make;
// false stops btnExportSummaryClick before the PDF.
bool TfrmCountStatistics::ExportTraining(const QString &summaryName)
{
    if (!records || !klState)
        return true;
    QString error;
    // The slide and its stage may both be missing, in which case a default geometry is passed.
    const TSteppingStage *stage = slide ? slide->steppingStage : nullptr;
    const TTrainingTruth truth = TrainingReport::TruthFor(
        klState->lgFileName1, CameraSettings::Stored(),
        stage ? StageGeometryOf(*stage) : TStageGeometry(), error);
    // A missing section has two meanings: with an empty error the count has no training report and
    // the export continues, while with a text the report failed, so the operator is told and the
    // export stops.
    if (!truth.section) {
        if (!error.isEmpty())
            ShowError(QStringLiteral("The training report cannot be made: ") + error);
        return error.isEmpty();
    }
    const TTrainingReport report =
        TrainingReport::OfRun(truth, summary, *records, recordDelimiter, klState);
    return WriteTrainingBeside(summaryName, report, TExportFormat::efCsv);
}

// Writes the CSV, then the training report beside it, then the PDF. A failure ends the sequence
// but files already written stay, and cancelling the PDF dialog still leaves the CSV.
void TfrmCountStatistics::btnExportSummaryClick()
{
    Refresh();
    const QString csv = ExportName(QStringLiteral("Export summary as CSV"),
                                   QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv"));
    if (csv.isEmpty())
        return;
    QString error;
    if (!WriteBytesAtomically(csv, SummaryCsv(summary), &error)) {
        ShowError(QStringLiteral("Cannot save file \"") + csv + QStringLiteral("\". ") + error);
        return;
    }
    if (!ExportTraining(csv))
        return;
    const QString pdf = ExportName(QStringLiteral("Export summary as PDF"),
                                   QStringLiteral("PDF files (*.pdf)"), QStringLiteral("pdf"));
    if (pdf.isEmpty())
        return;
    TCountReportSource source;
    // The source borrows the summary and the slide, which is enough because the report is written
    // before this method returns.
    source.summary = &summary;
    source.slide = slide;
    source.itemisedFile = klState ? klState->lgFileName1 : QString();
    source.cumulativeFile = klState ? klState->lgFileName2 : QString();
    source.made = QDateTime::currentDateTime();
    source.identityLines = identityLines;
    if (!WriteCountReportPdf(pdf, source, &error))
        ShowError(QStringLiteral("Cannot save file \"") + pdf + QStringLiteral("\". ") + error);
}

// Keys that the focused control does not use come up to this window and are handed to the run, so
// counting goes on while the statistics are active.
void TfrmCountStatistics::keyPressEvent(QKeyEvent *event)
{
    if (parentWidget())
        PassKeyOn(parentWidget(), event);
    else
        QWidget::keyPressEvent(event);
}

// Releases go the same way as presses, so the run receives both halves of a keystroke.
void TfrmCountStatistics::keyReleaseEvent(QKeyEvent *event)
{
    if (parentWidget())
        PassKeyOn(parentWidget(), event);
    else
        QWidget::keyReleaseEvent(event);
}
