/*
 * Shows a set of point counts as a ternary diagram above a table and lets the user add, remove and
 * export them. The counts are the source; the results and the diagram are derived from them and
 * rebuilt together by Reclassify whenever a count or the chosen triple changes. Index i means the
 * same count in counts, results, the table's rows and the diagram's samples, and the handlers rely
 * on this. SetUp supplies the scheme, the folder and the counting rules and has to run before
 * counts are added. Files come in through AddPair, which ends in SetCount.
 */
#include "TernaryDiagramWindow.h"

#include "Dialogs.h"
#include "KORgloblShared.h"
#include "KorvelLiteLib.h"
#include "NamedControl.h"
#include "PaintBox.h"
#include "TernaryDiagram.h"
#include "TextFile.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The order has to match the header labels and the cells built in ShowTable; ccColumns is the
// number of columns.
enum TCountColumn { ccSample = 0, ccPoints, ccFirst, ccSecond, ccThird, ccName, ccColumns };
} // namespace

// The diagram starts out with an empty triple, because the paint handler dereferences it without a
// check.
TfrmTernaryDiagram::TfrmTernaryDiagram(QWidget *parent)
    : QDialog(parent), diagram(std::make_unique<TTernaryDiagram>(TPoleTriple()))
{
    setObjectName(QStringLiteral("frmTernaryDiagram"));
    setWindowTitle(QStringLiteral("KorvelLite: Ternary diagram"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    BuildControls();
    resize(1000, 760);
}

// Defined here, where TTernaryDiagram is a complete type, as unique_ptr needs in order to delete
// it.
TfrmTernaryDiagram::~TfrmTernaryDiagram() = default;

void TfrmTernaryDiagram::BuildControls()
{
    auto *diagramLabel = NamedControl<QLabel>(this, "lblDiagram", QStringLiteral("&Diagram:"));
    cmbDiagram = NamedControl<QComboBox>(this, "cmbDiagram");
    diagramLabel->setBuddy(cmbDiagram);
    // An empty box reports index -1, which is not stored. The triple is remembered by name, so a
    // scheme with another order still finds it.
    connect(cmbDiagram, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < scheme.triples.size())
            ClassificationSettings::StoreTriple(scheme.triples[index].name);
        Reclassify();
    });
    QPushButton *addFiles = NamedButton(this, "btnAddFiles", QStringLiteral("Add &counts…"));
    QPushButton *addFolder = NamedButton(this, "btnAddFolder", QStringLiteral("Add &folder…"));
    btnRemove = NamedButton(this, "btnRemove", QStringLiteral("&Remove"));
    connect(addFiles, &QPushButton::clicked, this, &TfrmTernaryDiagram::btnAddFilesClick);
    connect(addFolder, &QPushButton::clicked, this, &TfrmTernaryDiagram::btnAddFolderClick);
    connect(btnRemove, &QPushButton::clicked, this, &TfrmTernaryDiagram::btnRemoveClick);

    paintDiagram = new TPaintBox(this);
    paintDiagram->setObjectName(QStringLiteral("paintDiagram"));
    paintDiagram->setMinimumSize(420, 260);
    // Reads the diagram through the member at each painting, so it draws the new one after
    // Reclassify has replaced it. The white fill covers the margins that the scaled diagram
    // leaves.
    paintDiagram->onPaint = [this](QPainter &painter) {
        painter.fillRect(paintDiagram->rect(), Qt::white);
        PaintTernaryDiagramInto(painter, paintDiagram->rect(), *diagram);
    };

    grdCounts = NamedControl<QTableWidget>(this, "grdCounts", 0, int(ccColumns));
    grdCounts->verticalHeader()->hide();
    grdCounts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCounts->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdCounts->setSelectionMode(QAbstractItemView::SingleSelection);
    grdCounts->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdCounts->horizontalHeader()->setSectionResizeMode(ccName, QHeaderView::Stretch);
    // Runs when the current cell changes and explains the row's count below the table. The pointer
    // stays null for a row outside results, which leaves the text empty.
    connect(grdCounts, &QTableWidget::currentCellChanged, this, [this](int row) {
        btnRemove->setEnabled(row >= 0);
        const TClassification *r = row >= 0 && row < results.size() ? &results[row] : nullptr;
        QStringList apart;
        if (r) {
            for (const TLeftOutKey &k : r->leftOut)
                apart << QStringLiteral("%1%2: %3 (%4)")
                             .arg(k.key, k.mineral.isEmpty() ? QString() : QStringLiteral(" ") + k.mineral)
                             .arg(k.count)
                             .arg(k.reason);
        }
        // A refusal goes before the list of keys left out; with neither, the text says that every
        // point was used. counts[row] is valid here because counts and results have the same
        // length.
        lblLeftOut->setText(!r ? QString()
                            : !r->refusal.isEmpty() ? r->refusal
                            : apart.isEmpty()
                                ? QStringLiteral("Every point of %1 entered the recalculation.")
                                      .arg(counts[row].first)
                                : QStringLiteral("Left out of %1: ").arg(r->diagram) +
                                      apart.join(QStringLiteral("; ")));
    });
    // The handler above writes to this label. The table has no rows until later, so no cell can
    // become current before the label exists.
    lblLeftOut = NamedControl<QLabel>(this, "lblLeftOut");
    lblLeftOut->setWordWrap(true);

    btnExportDiagram = NamedButton(this, "btnExportDiagram", QStringLiteral("&Export diagram…"));
    btnExportTable = NamedButton(this, "btnExportTable", QStringLiteral("Export &table…"));
    QPushButton *help = NamedButton(this, "btnHelp", QStringLiteral("Help"));
    QPushButton *close = NamedButton(this, "btnClose", QStringLiteral("Close"));
    connect(btnExportDiagram, &QPushButton::clicked, this, &TfrmTernaryDiagram::btnExportDiagramClick);
    connect(btnExportTable, &QPushButton::clicked, this, &TfrmTernaryDiagram::btnExportTableClick);
    connect(help, &QPushButton::clicked, this,
            [this] { KorvelLiteHelp(this, QStringLiteral("frmTernaryDiagram")); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(diagramLabel);
    top->addWidget(cmbDiagram);
    top->addStretch(1);
    top->addWidget(addFiles);
    top->addWidget(addFolder);
    top->addWidget(btnRemove);
    auto *lower = new QWidget(this);
    lower->setObjectName(QStringLiteral("pnlCounts"));
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(grdCounts, 1);
    lowerLayout->addWidget(lblLeftOut);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("pnlDiagramSplitter"));
    splitter->addWidget(paintDiagram);
    splitter->addWidget(lower);
    // Extra height goes to the diagram and the table in the ratio 3 to 1.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnExportDiagram);
    buttons->addWidget(btnExportTable);
    buttons->addStretch(1);
    buttons->addWidget(help);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
}

// Starts afresh with a new scheme and drops the counts held so far. Returns false when the scheme
// has no triple, which leaves nothing to draw.
bool TfrmTernaryDiagram::SetUp(const TClassificationScheme &newScheme, const QString &startFolder,
                               const TCountingRules &countingRules)
{
    scheme = newScheme;
    folder = startFolder;
    rules = countingRules;
    counts.clear();
    // Filling the box would otherwise send index changes, and the handler would store the first
    // triple over the remembered one before it is read below.
    const QSignalBlocker blocker(cmbDiagram);
    cmbDiagram->clear();
    for (const TPoleTriple &t : scheme.triples)
        cmbDiagram->addItem(TernaryDiagramTitle(t));
    // A remembered name that the scheme lacks gives a negative index, and the first triple is
    // taken. The box's entries follow scheme.triples, so its index is also the triple's.
    const int stored = scheme.TripleIndex(ClassificationSettings::StoredTriple());
    cmbDiagram->setCurrentIndex(stored >= 0 ? stored : 0);
    Reclassify();
    return !scheme.triples.isEmpty();
}

// The label identifies a count: a known one gets the new numbers in its old place and keeps its
// mark, a new one goes to the end. Each call classifies all the counts again, so adding ten new
// ones to an empty table takes 1 + 2 + ... + 10 = 55 classifications.
void TfrmTernaryDiagram::SetCount(const QString &label, const TKeyCounts &keyCounts)
{
    for (auto &count : counts) {
        if (count.first == label) {
            count.second = keyCounts;
            Reclassify();
            return;
        }
    }
    counts.append({label, keyCounts});
    Reclassify();
}

// Rebuilds results and diagram from counts for the chosen triple. Both are complete before
// ShowTable runs, since the table and its handler read results.
void TfrmTernaryDiagram::Reclassify()
{
    const int triple = cmbDiagram->currentIndex();
    results.clear();
    // Without a selection the index is -1, and value() then gives an empty triple instead of
    // failing.
    diagram = std::make_unique<TTernaryDiagram>(scheme.triples.value(triple));
    for (const auto &count : counts) {
        results.append(ClassifyCount(count.second, scheme, triple));
        diagram->AddSample(count.first, results.last());
    }
    ShowTable();
    paintDiagram->update();
}

// QString::number writes a point in every locale, so it is replaced for display: 12.34 becomes
// "12,3" where the separator is a comma.
QString TfrmTernaryDiagram::Percent(double value) const
{
    QString text = QString::number(value, 'f', 1);
    text.replace(QLatin1Char('.'), CurrentDecimalSeparator());
    return text;
}

void TfrmTernaryDiagram::ShowTable()
{
    const TPoleTriple triple = scheme.triples.value(cmbDiagram->currentIndex());
    grdCounts->setHorizontalHeaderLabels(
        {QStringLiteral("Sample"), QStringLiteral("Points"),
         triple.poles.value(0) + QStringLiteral(" % (95 %)"),
         triple.poles.value(1) + QStringLiteral(" % (95 %)"),
         triple.poles.value(2) + QStringLiteral(" % (95 %)"), QStringLiteral("Name")});
    // Read before the row count changes, because removing rows can move the current cell.
    const int current = grdCounts->currentRow();
    grdCounts->setRowCount(int(results.size()));
    for (int row = 0; row < results.size(); ++row) {
        const TClassification &r = results[row];
        QStringList cells{counts[row].first, QString::number(r.pointsEntered)};
        // Each share gets a cell, empty when there are no shares, so that the name still lands in
        // its own column.
        for (const TPoleShare &s : r.shares)
            cells << (r.HasShares() ? QStringLiteral("%1 (%2–%3)")
                                          .arg(Percent(s.share), Percent(s.interval.low),
                                               Percent(s.interval.high))
                                    : QString());
        // A count with shares can still lack a name, when the triple has no named fields; one
        // without shares is said to have nothing of the diagram.
        cells << (r.HasShares() ? (r.name.isEmpty() ? QStringLiteral("(no named fields)")
                                                    : r.NameWithProbability())
                                : QStringLiteral("not named: nothing of ") + r.diagram);
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            if (column == ccPoints)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it replaces.
            grdCounts->setItem(row, column, item);
        }
    }
    // Keeps the selection in range: when the last of three rows is removed, 2 becomes 1; with no
    // selection yet, -1 becomes the first row.
    const int row = results.isEmpty() ? -1 : qBound(0, current, int(results.size()) - 1);
    grdCounts->setCurrentCell(row, 0);
    // An empty table has no current cell before or after, so no signal comes and the label and the
    // button are set directly.
    if (row < 0)
        lblLeftOut->clear();
    btnRemove->setEnabled(row >= 0);
    btnExportTable->setEnabled(!results.isEmpty());
}

// Reads one count from its files and adds it under its sample's name, so a second file of the same
// sample replaces the first. On a problem the table stays as it was, and the caller decides
// whether to show it.
TPairProblem TfrmTernaryDiagram::AddPair(const QString &file)
{
    TCountPair pair;
    const TPairProblem problem = ReadCountPair(file, rules, pair);
    if (!problem.IsProblem())
        SetCount(pair.sample, CountedKeysOfPair(pair, rules));
    return problem;
}

// For callers that want only success or failure, without a message.
bool TfrmTernaryDiagram::AddPairQuietly(const QString &file)
{
    return !AddPair(file).IsProblem();
}

// A file that fails does not stop the rest; the problems are gathered and shown in one message, a
// line for each.
void TfrmTernaryDiagram::AddPairs(const QStringList &files)
{
    QStringList errors;
    for (const QString &file : files) {
        const TPairProblem problem = AddPair(file);
        if (problem.IsProblem())
            errors << problem.Line();
    }
    if (!errors.isEmpty())
        ShowError(errors.join(QLatin1Char('\n')));
}

void TfrmTernaryDiagram::btnAddFilesClick()
{
    const QStringList files = Dialogs().GetOpenFileNames(
        QStringLiteral("Add point counts"), folder,
        QStringLiteral("Itemised files (*.lg1);;All files (*)"));
    if (files.isEmpty())
        return;
    // The add and export dialogs share this folder, so each opens where the last one was used.
    // Cancelling leaves it alone.
    folder = QFileInfo(files.first()).absolutePath();
    AddPairs(files);
}

void TfrmTernaryDiagram::btnAddFolderClick()
{
    const QString chosen =
        Dialogs().GetExistingDirectory(QStringLiteral("Add every point count of a folder"), folder);
    if (chosen.isEmpty())
        return;
    folder = chosen;
    const QStringList files = ItemisedFilesIn(chosen, rules);
    if (files.isEmpty()) {
        ShowMessage(QStringLiteral("The folder \"") + chosen +
                    QStringLiteral("\" holds no itemised file (*.lg1) of a point count."));
        return;
    }
    AddPairs(files);
}

void TfrmTernaryDiagram::btnRemoveClick()
{
    const int row = grdCounts->currentRow();
    // No current row gives -1, which must not reach removeAt.
    if (row < 0 || row >= counts.size())
        return;
    counts.removeAt(row);
    Reclassify();
}

// Returns an empty name when no file was chosen, which the callers take as a cancelled export.
QString TfrmTernaryDiagram::ExportName(const QString &title, const QString &filter,
                                       const QString &extension)
{
    const QString name = ChooseFileToWrite(title, folder, filter, extension);
    if (!name.isEmpty())
        folder = QFileInfo(name).absolutePath();
    return name;
}

void TfrmTernaryDiagram::btnExportDiagramClick()
{
    const QString name = ExportName(
        QStringLiteral("Export diagram"),
        QStringLiteral("SVG pictures (*.svg);;PNG pictures (*.png);;PDF documents (*.pdf)"),
        QStringLiteral("svg"));
    if (name.isEmpty())
        return;
    // The format follows from the extension of the name, not from the filter picked in the dialog;
    // any other extension comes back as an error text.
    QString error;
    if (!diagram->Export(name, error))
        ShowError(QStringLiteral("Cannot save file \"") + name + QStringLiteral("\". ") + error);
}

void TfrmTernaryDiagram::btnExportTableClick()
{
    const QString name = ExportName(QStringLiteral("Export table as CSV"),
                                    QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv"));
    if (name.isEmpty())
        return;
    QByteArray csv = ClassificationCsvHeader();
    // Rows are written in the table's order, each label paired with its result by index.
    for (int i = 0; i < results.size(); ++i)
        csv += ClassificationCsvRow(counts[i].first, results[i]);
    QString error;
    if (!WriteBytesAtomically(name, csv, &error))
        ShowError(QStringLiteral("Cannot save file \"") + name + QStringLiteral("\". ") + error);
}
