/*
 * A dialog that compares two counting files, shows the result and exports it. SetUp stores the
 * rules, asks for the two files and passes them to Compare, which reads both, measures them and,
 * on success alone, replaces the member agreement and refills the labels and grids. The export
 * buttons work from that stored agreement without reading the counts again, so an export matches
 * what is shown. Compare can also be called directly, but it then uses whatever rules the member
 * holds, so SetUp has to come first where particular rules matter.
 */
#include "CountAgreementWindow.h"

#include "CountAgreementReport.h"
#include "Dialogs.h"
#include "KorvelLiteLib.h"
#include "NamedControl.h"
#include "TextFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>


namespace {

const QString countFilter = QStringLiteral("Point-counting files (*.lg1 *.lg2);;All files (*)");

// In the order in which ShowCategories fills its cells; the length of this list also sets the
// grid's column count, so the two change together.
const QStringList categoryHeadings{QStringLiteral("Key"),        QStringLiteral("First %"),
                                   QStringLiteral("Second %"),   QStringLiteral("Difference"),
                                   QStringLiteral("95 % interval"), QStringLiteral("Agreement")};

// For both grids. They take no edits because the exports are made from agreement and not from the
// cells, so a changed cell would have no effect.
QTableWidget *ReadOnlyTable(QWidget *parent, const char *name)
{
    auto *table = NamedControl<QTableWidget>(parent, name);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    // The columns share the width alike, so the numbers stand in an even grid.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return table;
}

// The table takes ownership of the item and deletes the one that stood in the cell before, so a
// grid can be filled again without leaking.
void SetCell(QTableWidget *table, int row, int column, const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(column == 0 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
    table->setItem(row, column, item);
}

} // namespace

TfrmCountAgreement::TfrmCountAgreement(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCountAgreement"));
    setWindowTitle(QStringLiteral("Agreement between two counts"));
    BuildControls();
    resize(720, 640);
}

// Runs once, from the constructor, and before anything is shown, since the Show methods use these
// pointers unchecked. The controls have the dialog as parent and are deleted with it.
void TfrmCountAgreement::BuildControls()
{
    lblCounts = NamedControl<QLabel>(this, "lblCounts");
    lblCounts->setWordWrap(true);
    // Lets the operator mark and copy the file names and the numbers of points.
    lblCounts->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblAgreement = NamedControl<QLabel>(this, "lblAgreement");
    lblAgreement->setWordWrap(true);
    lblKappa = NamedControl<QLabel>(this, "lblKappa");
    lblKappa->setWordWrap(true);
    // font() gives a read-only reference, so a copy is made bold and set back.
    QFont bold = lblKappa->font();
    bold.setBold(true);
    lblKappa->setFont(bold);
    lblMatrix = NamedControl<QLabel>(this, "lblMatrix",
                                     QStringLiteral("Confusion matrix (rows: the first count's "
                                                    "keys; columns: the second's):"));
    grdConfusion = ReadOnlyTable(this, "grdConfusion");
    grdCategories = ReadOnlyTable(this, "grdCategories");
    grdCategories->setColumnCount(int(categoryHeadings.size()));
    grdCategories->setHorizontalHeaderLabels(categoryHeadings);
    grdCategories->verticalHeader()->hide();
    // The columns stretch with the window, so a narrow one could cut the intervals; the floor is
    // the width of the longest text expected for limits within -100 to 100, plus 12 pixels of
    // room.
    grdCategories->horizontalHeader()->setMinimumSectionSize(
        grdCategories->fontMetrics().horizontalAdvance(QStringLiteral("-100.0 to -100.0")) + 12);
    lblConfused = NamedControl<QLabel>(this, "lblConfused");
    lblConfused->setWordWrap(true);

    btnExportCsv = NamedButton(this, "btnExportCsv", QStringLiteral("Export &CSV…"));
    connect(btnExportCsv, &QPushButton::clicked, this, &TfrmCountAgreement::btnExportCsvClick);
    btnExportJson = NamedButton(this, "btnExportJson", QStringLiteral("Export &JSON…"));
    connect(btnExportJson, &QPushButton::clicked, this, &TfrmCountAgreement::btnExportJsonClick);
    btnExportPdf = NamedButton(this, "btnExportPdf", QStringLiteral("Export &PDF…"));
    connect(btnExportPdf, &QPushButton::clicked, this, &TfrmCountAgreement::btnExportPdfClick);
    btnHelp = NamedButton(this, "btnHelp", QStringLiteral("Help"));
    // The help topic has the same name as the dialog's object name set in the constructor.
    connect(btnHelp, &QPushButton::clicked, this,
            [this] { KorvelLiteHelp(this, QStringLiteral("frmCountAgreement")); });
    btnClose = NamedButton(this, "btnClose", QStringLiteral("Close"));
    // Enter closes the window unless another button has the focus, so it does not start an export
    // by itself.
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnExportCsv);
    buttons->addWidget(btnExportJson);
    buttons->addWidget(btnExportPdf);
    buttons->addStretch(1);
    buttons->addWidget(btnHelp);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblCounts);
    layout->addWidget(lblAgreement);
    layout->addWidget(lblKappa);
    layout->addWidget(lblMatrix);
    // The equal stretch factors give both grids the same part of any spare height, while the
    // labels keep to what their text needs.
    layout->addWidget(grdConfusion, 1);
    layout->addWidget(grdCategories, 1);
    layout->addWidget(lblConfused);
    layout->addLayout(buttons);
}

bool TfrmCountAgreement::SetUp(const TCountingRules &countingRules, const QString &startFolder)
{
    // Stored before anything is read, because ReadPair and Compare take the rules from the member
    // and not as an argument.
    rules = countingRules;
    folder = startFolder;
    const QString first = Dialogs().GetOpenFileName(QStringLiteral("Agreement: the first count"),
                                                    folder, countFilter);
    if (first.isEmpty())
        return false;
    // Opens in the first file's folder, so that a recount kept beside the first count is at hand.
    const QString second = Dialogs().GetOpenFileName(
        QStringLiteral("Agreement: the second count (the recount)"),
        QFileInfo(first).absolutePath(), countFilter);
    if (second.isEmpty())
        return false;
    // Moved only once both files are chosen; from here on the export dialogs are given the first
    // count's folder.
    folder = QFileInfo(first).absolutePath();
    return Compare(first, second);
}

// Shows the message itself, so a caller has only to return false.
bool TfrmCountAgreement::ReadPair(const QString &file, TCountPair &pair)
{
    const TPairProblem problem = ReadCountPair(file, rules, pair);
    if (!problem.IsProblem())
        return true;
    ShowError(QStringLiteral("Cannot compare the counts. ") + problem.Line());
    return false;
}

// Measures into local variables and assigns agreement last: when a file cannot be read or the
// counts cannot be compared, an earlier result stays on show and can still be exported.
bool TfrmCountAgreement::Compare(const QString &firstFile, const QString &secondFile)
{
    TCountPair first;
    TCountPair second;
    // The test stops at the first file that fails, so the operator gets one message even when both
    // are unreadable.
    if (!ReadPair(firstFile, first) || !ReadPair(secondFile, second))
        return false;
    TCountAgreement measured;
    QString refusal;
    if (!CountAgreement::OfPairs(first, second, rules, measured, refusal)) {
        ShowError(refusal);
        return false;
    }
    agreement = measured;
    ShowAgreement();
    return true;
}

// Splits the report's heading among three labels by line number, which ties it to the order of the
// lines in CountAgreementReport::Heading. value() gives an empty string, not a failure, for a line
// that is not there.
void TfrmCountAgreement::ShowAgreement()
{
    const QStringList heading = CountAgreementReport::Heading(agreement);
    lblCounts->setText(heading.mid(0, 3).join(QLatin1Char('\n')));
    lblAgreement->setText(heading.value(3));
    lblKappa->setText(heading.value(4));
    ShowMatrix();
    ShowCategories();
    lblConfused->setText(CountAgreementReport::ConfusedLine(agreement));
}

// Lays out k categories in a grid of k + 1 by k + 1, the last row and column for the totals: with
// three categories these are row 3 and column 3, and the corner is cell (3, 3).
void TfrmCountAgreement::ShowMatrix()
{
    const int k = int(agreement.categories.size());
    // Removes the cells and the headings but not the size, so a second comparison starts without
    // remains of the first.
    grdConfusion->clear();
    // The size comes before the headings, since labels are set only for rows and columns that
    // exist.
    grdConfusion->setRowCount(k + 1);
    grdConfusion->setColumnCount(k + 1);
    // Copies, because << adds "Total" to the list it is used on and the agreement's own categories
    // must stay as they are.
    QStringList columns = agreement.categories;
    QStringList rows = agreement.categories;
    grdConfusion->setHorizontalHeaderLabels(columns << QStringLiteral("Total"));
    grdConfusion->setVerticalHeaderLabels(rows << QStringLiteral("Total"));
    QVector<qint64> columnTotals(k, 0);
    for (int i = 0; i < k; ++i) {
        qint64 total = 0;
        for (int j = 0; j < k; ++j) {
            SetCell(grdConfusion, i, j, QString::number(agreement.matrix[i][j]));
            // The item is sure to exist here, as SetCell has just put it in place.
            if (i == j) // the points both counts agree on
                grdConfusion->item(i, j)->setFont([this] {
                    QFont font = grdConfusion->font();
                    font.setBold(true);
                    return font;
                }());
            total += agreement.matrix[i][j];
            columnTotals[j] += agreement.matrix[i][j];
        }
        SetCell(grdConfusion, i, k, QString::number(total));
    }
    for (int j = 0; j < k; ++j)
        SetCell(grdConfusion, k, j, QString::number(columnTotals[j]));
    // The number of compared points, which is the sum of the row totals and of the column totals
    // alike.
    SetCell(grdConfusion, k, k, QString::number(agreement.compared));
}

// Needs no clear(): setRowCount drops surplus rows, SetCell replaces the other cells, and the
// headings set in BuildControls stay.
void TfrmCountAgreement::ShowCategories()
{
    grdCategories->setRowCount(int(agreement.perCategory.size()));
    for (int row = 0; row < agreement.perCategory.size(); ++row) {
        const TAgreementCategory &c = agreement.perCategory[row];
        using CountAgreementReport::Fixed;
        // Formatted by the report's Fixed, as in its CategoryRows, so the window and the PDF show
        // the same text, with a dash for an agreement that is NaN.
        const QStringList cells{c.key,
                                Fixed(c.firstShare, 1),
                                Fixed(c.secondShare, 1),
                                Fixed(c.difference, 1),
                                Fixed(c.differenceLow, 1) + QStringLiteral(" to ") +
                                    Fixed(c.differenceHigh, 1),
                                Fixed(c.specificAgreement, 2)};
        for (int column = 0; column < cells.size(); ++column)
            SetCell(grdCategories, row, column, cells[column]);
    }
}

// The three exports ask for their file here, with the same folder; the callers take an empty name
// as a cancel.
QString TfrmCountAgreement::ExportName(const QString &title, const QString &filter,
                                       const QString &extension)
{
    return ChooseFileToWrite(title, folder, filter, extension);
}

// The bytes are ready before the dialog opens, as they are an argument; a cancel simply discards
// them.
void TfrmCountAgreement::Export(const QString &title, const QString &filter,
                                const QString &extension, const QByteArray &bytes)
{
    const QString name = ExportName(title, filter, extension);
    if (name.isEmpty())
        return;
    QString error;
    if (!WriteBytesAtomically(name, bytes, &error))
        ShowError(QStringLiteral("Cannot save file \"") + name + QStringLiteral("\". ") + error);
}

void TfrmCountAgreement::btnExportCsvClick()
{
    Export(QStringLiteral("Export agreement as CSV"), QStringLiteral("CSV files (*.csv)"),
           QStringLiteral("csv"), CountAgreement::AgreementText(agreement, TExportFormat::efCsv));
}

void TfrmCountAgreement::btnExportJsonClick()
{
    Export(QStringLiteral("Export agreement as JSON"), QStringLiteral("JSON files (*.json)"),
           QStringLiteral("json"),
           CountAgreement::AgreementText(agreement, TExportFormat::efJson));
}

// Does not go through Export, because the PDF is made only after a name has been chosen.
void TfrmCountAgreement::btnExportPdfClick()
{
    const QString name = ExportName(QStringLiteral("Export agreement as PDF"),
                                    QStringLiteral("PDF files (*.pdf)"), QStringLiteral("pdf"));
    if (name.isEmpty())
        return;
    QString error;
    // The time printed on the report is that of the writing, after the file dialog has closed.
    if (!CountAgreementReport::WritePdf(name, agreement, QDateTime::currentDateTime(), &error))
        ShowError(QStringLiteral("Cannot save file \"") + name + QStringLiteral("\". ") + error);
}
