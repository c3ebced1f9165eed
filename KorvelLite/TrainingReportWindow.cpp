/*
 * Shows a training report as two tables and a few lines of text, either in an ordinary dialog or
 * in a tool window beside a run. SetUp hands it a finished report; Follow ties it to a run, whose
 * signals schedule a Refresh that builds the report anew through TrainingReport::OfRun. Both ways
 * store the result in report and end in ShowReport, which fills the labels and tables from it, and
 * the export writes that same field. The flag besideRun is fixed at construction and decides who
 * gets the keyboard: beside a run the window takes no focus and hands its keys to its parent.
 */
#include "TrainingReportWindow.h"

#include "CountStatistics.h"
#include "Dialogs.h"
#include "KeysToRun.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "MicroscopeSlide.h"
#include "NamedControl.h"
#include "PointCountRun.h"
#include "TextFile.h"
#include "VirtualSection.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The suffix of the chosen name decides the format in btnExportClick, not the filter picked in the
// dialog.
const QString exportFilter = QStringLiteral("CSV files (*.csv);;JSON files (*.json)");
// Stands in a cell that has no value to show, so that it is not read as a measured 0.
const QString dash = QStringLiteral("–");

// Without editing, selection or focus, a click in the table cannot take the keyboard from a run
// beside it.
QTableWidget *ReadOnlyTable(QWidget *parent, const char *name)
{
    auto *table = NamedControl<QTableWidget>(parent, name);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    // Every column as wide as its heading and its cells, the mineral names long as they are;
    // a narrow window scrolls the table rather than cutting a heading short.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return table;
}

// The table takes ownership of the item and deletes the one it replaces, so cells can be set again
// at every refresh. The table's row and column counts must already cover the cell.
void SetCell(QTableWidget *table, int row, int column, const QString &text, bool bold = false,
             Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    if (bold) {
        QFont font = table->font();
        font.setBold(true);
        item->setFont(font);
    }
    table->setItem(row, column, item);
}

// One decimal, with a point whatever the locale: 86.666 gives "86.7".
QString Percent(double value)
{
    return QString::number(value, 'f', 1);
}

QString Interval(const TShareInterval &interval)
{
    return Percent(interval.low) + QStringLiteral(" – ") + Percent(interval.high);
}

// "Q Quartz", or the key alone when it has no name.
QString CategoryTitle(const TTrainingCategory &category)
{
    // A name of blanks alone counts as none, so the title has no trailing space.
    const QString name = category.name.trimmed();
    return name.isEmpty() ? category.key : category.key + QLatin1Char(' ') + name;
}

} // namespace

const TBesideRule TfrmTrainingReport::placeBesideRun{
    {TSide::Left, TSide::Right},
    /*roomierSideFirst*/ false,
    /*wholeOnScreen*/ false,
    /*keepAnchorTop*/ false,
    TCrowded::RoomierSide,
    TNarrowing::TowardTheRoom};

// besideRun must be set before BuildControls runs, which chooses the kind of buttons by it.
TfrmTrainingReport::TfrmTrainingReport(QWidget *parent, bool beside)
    : QDialog(parent, beside ? Qt::Tool : Qt::Dialog), besideRun(beside)
{
    setObjectName(QStringLiteral("frmTrainingReport"));
    setWindowTitle(QStringLiteral("Training report"));
    if (besideRun) {
        // Appearing beside the run must not take the keyboard from it.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
    }
    BuildControls();
    // Room for the six minerals of the granite in both tables.
    resize(720, 680);
}

TfrmTrainingReport::~TfrmTrainingReport() = default;

// The order is that of the cells ShowModal puts in each row, and ShowModal aligns them by index: a
// column added or moved here must be moved there too.
QStringList TfrmTrainingReport::ModalHeadings()
{
    return {QStringLiteral("Mineral"),      QStringLiteral("Keys"),
            QStringLiteral("True %"),       QStringLiteral("On the points %"),
            QStringLiteral("Counted %"),    QStringLiteral("Interval %"),
            QStringLiteral("True in interval")};
}

void TfrmTrainingReport::BuildControls()
{
    lblSection = NamedControl<QLabel>(this, "lblSection");
    lblTruthSource = NamedControl<QLabel>(this, "lblTruthSource");
    lblTruthSource->setWordWrap(true);
    lblAccuracy = NamedControl<QLabel>(this, "lblAccuracy");
    QFont bold = lblAccuracy->font();
    bold.setBold(true);
    lblAccuracy->setFont(bold);
    lblMatrix = NamedControl<QLabel>(
        this, "lblMatrix",
        QStringLiteral("True mineral (rows) against the key counted (columns); the correct points "
                       "in bold:"));
    lblMatrix->setWordWrap(true);
    grdConfusion = ReadOnlyTable(this, "grdConfusion");
    // Short keys' columns as wide as room for four digits and a margin, so the counts line up.
    grdConfusion->horizontalHeader()->setMinimumSectionSize(
        grdConfusion->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    lblModal = NamedControl<QLabel>(
        this, "lblModal",
        QStringLiteral("The count's modal analysis beside the section's true composition:"));
    grdModal = ReadOnlyTable(this, "grdModal");
    grdModal->setColumnCount(int(ModalHeadings().size()));
    grdModal->setHorizontalHeaderLabels(ModalHeadings());
    grdModal->verticalHeader()->hide();
    lblNotes = NamedControl<QLabel>(this, "lblNotes");
    lblNotes->setWordWrap(true);

    // Beside a run the buttons take no focus, so a click on one leaves the keyboard where it was.
    const auto button = [this](const char *name, const QString &caption) {
        return besideRun ? NamedButtonWithoutFocus(this, name, caption)
                         : NamedButton(this, name, caption);
    };
    btnExport = button("btnExport", QStringLiteral("&Export…"));
    btnExport->setToolTip(QStringLiteral("The report as CSV or JSON"));
    connect(btnExport, &QPushButton::clicked, this, &TfrmTrainingReport::btnExportClick);
    btnHelp = button(helpButtonName, QStringLiteral("Help"));
    // Beside a run the parent is activated again after the help is called, so that the next key
    // reaches the count.
    connect(btnHelp, &QPushButton::clicked, this,
            [this] {
                KorvelLiteHelp(this, QStringLiteral("frmTrainingReport"));
                if (besideRun && parentWidget())
                    parentWidget()->activateWindow();
            });
    btnClose = button("btnClose", QStringLiteral("Close"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Enter closes the window only as a dialog; beside a run it is a key like the others and goes
    // to the parent.
    if (!besideRun)
        btnClose->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnExport);
    buttons->addWidget(btnClose);
    buttons->addWidget(btnHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblSection);
    layout->addWidget(lblTruthSource);
    layout->addWidget(lblAccuracy);
    layout->addWidget(lblMatrix);
    layout->addWidget(grdConfusion, 1);
    layout->addWidget(lblModal);
    layout->addWidget(grdModal, 1);
    layout->addWidget(lblNotes);
    layout->addLayout(buttons);
}

// Takes over the truth and shows the run's count at once. The former run is dropped first, or its
// points would go on refreshing this window. A truth without a section leaves the contents as they
// were, since Refresh then returns early.
void TfrmTrainingReport::Follow(const TPointCountRun &countRun, TTrainingTruth countTruth)
{
    StopFollowing();
    run = &countRun;
    truth = std::move(countTruth);
    // "granite.2.txt" gives "granite.2"; without a logging state the title is empty and ShowReport
    // uses the bare heading.
    countTitle = QFileInfo(countRun.klState ? countRun.klState->lgFileName1 : QString())
                     .completeBaseName();
    connect(run, &TPointCountRun::pointLogged, this, &TfrmTrainingReport::ScheduleRefresh);
    connect(run, &TPointCountRun::pointUndone, this, &TfrmTrainingReport::ScheduleRefresh);
    connect(run, &TPointCountRun::pointChanged, this, &TfrmTrainingReport::ScheduleRefresh);
    Refresh();
}

// Can be called when nothing is followed. With run null, a later Refresh leaves the shown report
// alone.
void TfrmTrainingReport::StopFollowing()
{
    if (run)
        disconnect(run, nullptr, this, nullptr);
    run = nullptr;
}

// Following ends first, as the next point of the run would otherwise overwrite the report given
// here.
void TfrmTrainingReport::SetUp(const TTrainingReport &shown, const QString &title)
{
    StopFollowing();
    report = shown;
    countTitle = title;
    ShowReport();
}

// A key changes the run's list and table several times; the report follows once it is done.
void TfrmTrainingReport::ScheduleRefresh()
{
    refresh.Schedule();
}

void TfrmTrainingReport::Refresh()
{
    // A direct call, as from Follow or the export, makes a pending refresh needless.
    refresh.Cancel();
    if (!run || !truth.section)
        return;
    const CKLState *state = run->klState;
    // Summarised from the whole table each time, so undone and changed points need no handling of
    // their own. Without a logging state no channel counts as isolated.
    const TCountSummary summary =
        SummariseCount(run->CumulativeTable(), run->SkipChar(),
                       state ? state->strLstIsolatedChannels : QStringList(),
                       CountStatistics::defaultPrecisionPercent,
                       CountStatistics::StoredIntervalMethod());
    report = TrainingReport::OfRun(truth, summary, run->ItemisedList(), run->Delimiter(), state);
    ShowReport();
}

void TfrmTrainingReport::ShowReport()
{
    setWindowTitle(countTitle.isEmpty() ? QStringLiteral("Training report")
                                        : QStringLiteral("Training report – ") + countTitle);
    lblSection->setText(TrainingReport::SectionText(report));
    lblTruthSource->setText(TrainingReport::TruthSourceText(report));
    lblAccuracy->setText(TrainingReport::AccuracyText(report));
    ShowMatrix();
    ShowModal();
    const QStringList notes = TrainingReport::MatchingNotes(report);
    lblNotes->setText(notes.join(QLatin1Char('\n')));
    lblNotes->setVisible(!notes.isEmpty());
    // With no point compared there is nothing to export.
    btnExport->setEnabled(report.compared > 0);
}

// The last row and column hold totals: six minerals and seven keys make 7 rows by 8 columns, with
// the compared points in cell (6, 7).
void TfrmTrainingReport::ShowMatrix()
{
    const int minerals = int(report.minerals.size());
    const int categories = int(report.categories.size());
    // Clearing drops cells and headings but keeps the table's size, so the new size is set before
    // the labels and cells, which need it.
    grdConfusion->clear();
    grdConfusion->setRowCount(minerals + 1);
    grdConfusion->setColumnCount(categories + 1);
    QStringList columns;
    for (const TTrainingCategory &c : report.categories)
        columns.append(CategoryTitle(c));
    grdConfusion->setHorizontalHeaderLabels(columns << QStringLiteral("Total"));
    QStringList rows;
    for (const TTrainingMineral &m : report.minerals)
        rows.append(m.name);
    grdConfusion->setVerticalHeaderLabels(rows << QStringLiteral("Total"));
    for (int m = 0; m < minerals; ++m) {
        // A mineral with several keys has several bold cells in its row; a category that names no
        // mineral has index -1 and is bold in none.
        for (int c = 0; c < categories; ++c)
            SetCell(grdConfusion, m, c, QString::number(report.matrix[m][c]),
                    report.categories[c].mineral == m);
        SetCell(grdConfusion, m, categories, QString::number(report.minerals[m].atPoints));
    }
    for (int c = 0; c < categories; ++c)
        SetCell(grdConfusion, minerals, c, QString::number(report.categories[c].counted));
    SetCell(grdConfusion, minerals, categories, QString::number(report.compared));
}

void TfrmTrainingReport::ShowModal()
{
    const bool any = report.compared > 0;
    // With no points compared the shares and intervals say nothing, so a dash replaces them; the
    // true share comes from the recipe and is shown regardless.
    const auto share = [any](double value) { return any ? Percent(value) : dash; };
    QVector<QStringList> rows;
    for (const TTrainingMineral &m : report.minerals) {
        // 12 of 60 points give 20.0. The divisor of at least 1 avoids dividing by zero when none
        // were compared; the 0 that results is shown as a dash.
        const double onPoints = 100.0 * double(m.atPoints) / qMax<qint64>(1, report.compared);
        rows.append({m.name, m.keys.isEmpty() ? QStringLiteral("no key") : m.keys.join(' '),
                     Percent(m.trueShare), share(onPoints),
                     share(m.countedShare), any ? Interval(m.interval) : dash,
                     any ? (m.WithinInterval() ? QStringLiteral("yes") : QStringLiteral("no"))
                         : dash});
    }
    // Listed after the minerals so that the counted column accounts for every compared point,
    // including those whose key names no mineral.
    for (const TTrainingCategory &c : report.categories)
        if (c.mineral < 0)
            rows.append({QStringLiteral("no mineral"), CategoryTitle(c), dash, dash,
                         share(c.share), any ? Interval(c.interval) : dash, dash});
    // The table is not cleared: surplus rows go with the new row count, and every remaining cell
    // gets a new item below.
    grdModal->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int column = 0; column < rows[r].size(); ++column)
            SetCell(grdModal, r, column, rows[r][column], false,
                    column < 2    ? Qt::AlignLeft | Qt::AlignVCenter
                    : column == 6 ? Qt::AlignCenter
                                  : Qt::AlignRight | Qt::AlignVCenter);
}

void TfrmTrainingReport::btnExportClick()
{
    // The count as it stands, not as it stood before the last key.
    if (refresh.Pending())
        Refresh();
    const QString folder =
        run && run->klState ? QFileInfo(run->klState->lgFileName1).absolutePath() : QString();
    // The parent is activated again before the name is tested, so a cancelled export gives the
    // keyboard back as well.
    const QString name = ChooseFileToWrite(QStringLiteral("Export training report"), folder,
                                           exportFilter, QStringLiteral("csv"));
    if (besideRun && parentWidget())
        parentWidget()->activateWindow();
    if (name.isEmpty())
        return;
    // The case of the suffix does not matter: "Report.JSON" is written as JSON, and any suffix
    // other than json gives CSV.
    const TExportFormat format = QFileInfo(name).suffix().toLower() == QLatin1String("json")
                                     ? TExportFormat::efJson
                                     : TExportFormat::efCsv;
    QString error;
    if (!WriteBytesAtomically(name, TableText(TrainingReport::Rows(report), format), &error))
        ShowError(QStringLiteral("Cannot save file \"") + name + QStringLiteral("\". ") + error);
}

// Beside a run even Escape goes to the parent, where QDialog would close the window on it. Without
// a parent to take the keys, QDialog handles them as usual.
void TfrmTrainingReport::keyPressEvent(QKeyEvent *event)
{
    if (besideRun && parentWidget())
        PassKeyOn(parentWidget(), event);
    else
        QDialog::keyPressEvent(event);
}

// Releases take the same way as presses, so the parent gets both halves of a keystroke.
void TfrmTrainingReport::keyReleaseEvent(QKeyEvent *event)
{
    if (besideRun && parentWidget())
        PassKeyOn(parentWidget(), event);
    else
        QDialog::keyReleaseEvent(event);
}
