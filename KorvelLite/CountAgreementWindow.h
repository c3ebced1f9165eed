#pragma once
// The agreement between two counts of the same points, in a window: the two counts chosen
// (the first, then the recount), the overall agreement and Cohen's kappa with its interval,
// the confusion matrix, each category's shares, difference and agreement, the categories most
// often confused, and the report exported as CSV, JSON or a one-page PDF. The counts are only
// read.

#include "CountAgreement.h"
#include "CountPairReader.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

class TfrmCountAgreement : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCountAgreement(QWidget *parent = nullptr);

    // Asks for the two counts (the file dialogs open in folder) and compares them by rules.
    // False, after saying why, when a count cannot be read or the two share no point; false
    // without a word when the operator cancels.
    bool SetUp(const TCountingRules &rules, const QString &folder);
    // Compares the two counts named; false after saying why.
    bool Compare(const QString &firstFile, const QString &secondFile);
    const TCountAgreement &Agreement() const { return agreement; }

    void btnExportCsvClick();
    void btnExportJsonClick();
    void btnExportPdfClick();

private:
    void BuildControls();
    void ShowAgreement();
    void ShowMatrix();
    void ShowCategories();
    bool ReadPair(const QString &file, TCountPair &pair);
    QString ExportName(const QString &title, const QString &filter, const QString &extension);
    void Export(const QString &title, const QString &filter, const QString &extension,
                const QByteArray &bytes);

    TCountingRules rules;
    QString folder;
    TCountAgreement agreement;

    QLabel *lblCounts = nullptr;
    QLabel *lblAgreement = nullptr;
    QLabel *lblKappa = nullptr;
    QLabel *lblMatrix = nullptr;
    QTableWidget *grdConfusion = nullptr;
    QTableWidget *grdCategories = nullptr;
    QLabel *lblConfused = nullptr;
    QPushButton *btnExportCsv = nullptr;
    QPushButton *btnExportJson = nullptr;
    QPushButton *btnExportPdf = nullptr;
    QPushButton *btnHelp = nullptr;
    QPushButton *btnClose = nullptr;
};
