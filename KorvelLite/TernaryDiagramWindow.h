#pragma once
// Ternary diagrams of counts: the diagram of one of the scheme's triples with every count
// chosen (files of finished counts, a folder of them, or the running count), a table of each
// count's recalculated shares with their 95 % intervals and its name with its probability,
// and the diagram saved as SVG, PNG or PDF and the table as CSV.

#include "ClassificationScheme.h"
#include "CountClassification.h"
#include "CountPairReader.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TPaintBox;
class TTernaryDiagram;

class TfrmTernaryDiagram : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTernaryDiagram(QWidget *parent = nullptr);
    ~TfrmTernaryDiagram() override;

    // Starts with no counts, the scheme's triple last drawn chosen; folder is where the file
    // dialogs start; the counts of files are read and counted by rules.
    bool SetUp(const TClassificationScheme &scheme, const QString &folder,
               const TCountingRules &rules);
    // Adds a count, or replaces the one of the same label (the running count follows itself).
    void SetCount(const QString &label, const TKeyCounts &counts);
    // Adds the count of a pair's file; false, saying nothing, when it cannot be read.
    bool AddPairQuietly(const QString &file);
    int CountCount() const { return int(counts.size()); }
    // The diagram as it is drawn now.
    const TTernaryDiagram &Diagram() const { return *diagram; }
    const QVector<TClassification> &Results() const { return results; }

    void btnAddFilesClick();
    void btnAddFolderClick();
    void btnRemoveClick();
    void btnExportDiagramClick();
    void btnExportTableClick();

private:
    void BuildControls();
    void AddPairs(const QStringList &files);
    TPairProblem AddPair(const QString &file);
    void Reclassify();
    void ShowTable();
    QString ExportName(const QString &title, const QString &filter, const QString &extension);
    QString Percent(double value) const;

    TClassificationScheme scheme;
    QString folder;
    TCountingRules rules;
    QVector<QPair<QString, TKeyCounts>> counts;
    QVector<TClassification> results;
    std::unique_ptr<TTernaryDiagram> diagram;

    QComboBox *cmbDiagram = nullptr;
    TPaintBox *paintDiagram = nullptr;
    QTableWidget *grdCounts = nullptr;
    QLabel *lblLeftOut = nullptr;
    QPushButton *btnRemove = nullptr;
    QPushButton *btnExportDiagram = nullptr;
    QPushButton *btnExportTable = nullptr;
};
