#pragma once
// The operator's copy of the classification scheme: which mineral each key stands for and
// which poles it adds to. It starts from the scheme in the settings, may start again from a
// preset or a scheme file, and is written back to the settings by OK (and to a scheme file,
// the form the command line reads, on request). Keys in no pole are listed: they are left out
// of every recalculation.

#include "ClassificationScheme.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

class TdlgClassificationScheme : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgClassificationScheme(QWidget *parent = nullptr);

    // Shows scheme for editing; folder is where the scheme-file dialogs start.
    bool SetUp(const TClassificationScheme &scheme, const QString &folder);
    // The scheme as the table now holds it.
    TClassificationScheme Scheme() const;

    void btnUsePresetClick();
    void btnAddKeyClick();
    void btnRemoveKeyClick();
    void btnLoadFileClick();
    void btnSaveFileClick();
    void btnOKClick();

private:
    void Show(const TClassificationScheme &scheme);
    void ShowDiagramsAndLeftOut();
    // The table's scheme, or false after telling the operator what is wrong with it.
    bool UsableScheme(TClassificationScheme &scheme);

    QString folder;
    QVector<TPoleTriple> triples; // from the preset or file the copy started from
    bool filling = false;

    QLineEdit *edtSchemeName = nullptr;
    QComboBox *cmbPreset = nullptr;
    QTableWidget *strGrdKeys = nullptr;
    QLabel *lblDiagrams = nullptr;
    QLabel *lblLeftOut = nullptr;
};
