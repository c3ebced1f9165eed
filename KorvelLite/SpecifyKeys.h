#pragma once
// Lists the lines of the key-mapping file. The lines mean nothing to the logging runs; the
// window only shows them.

#include "KorvelLiteState.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TdlgClassificationScheme;

class TfrmSpecifyKeys : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSpecifyKeys(QWidget *parent = nullptr);

    // Fills the table from klState.lgFileName3; false, after telling the user, when there is
    // no such file or it cannot be read. The classification scheme, which gives the keys
    // their minerals and poles, is edited beside it in schemeDialog.
    bool SetUp(const CKLState &klState, TdlgClassificationScheme *schemeDialog = nullptr);
    void btnClassificationSchemeClick();

private:
    QGroupBox *CreateKeyMappingFileGroup();
    void FillTable(const QStringList &lines);
    void btnHelpClick();

    TdlgClassificationScheme *schemeDialog = nullptr;
    QString folder;
    QPushButton *btnClassificationScheme = nullptr;
    QLineEdit *edtKeyMappingFile = nullptr;
    QTableWidget *strGrdKeyMapping = nullptr;
};
