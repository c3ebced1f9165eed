/*
 * Shows the lines of a text file in a read-only two-column table and gives access to a second
 * dialog for the classification scheme. The constructor builds the widgets once, with an empty
 * table. SetUp then checks and reads the file, passes its lines to FillTable, and returns true
 * only when the window has something to show. It also stores the scheme dialog and the folder that
 * the scheme button works from later.
 */
#include "SpecifyKeys.h"

#include "ClassificationScheme.h"
#include "ClassificationSchemeDialog.h"
#include "Dialogs.h"
#include "KorvelLiteLib.h"
#include "NamedControl.h"
#include "TextFile.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Row 0 and column 0 are the table's fixed header cells.
void MarkAsHeader(QTableWidgetItem *item)
{
    // Takes the button colour from the palette instead of a fixed shade, so the header cells go
    // with the program's other controls.
    item->setBackground(QPalette().button());
}

} // namespace

// The file is chosen in the logging options, so the group only names it.
QGroupBox *TfrmSpecifyKeys::CreateKeyMappingFileGroup()
{
    auto *group =
        NamedControl<QGroupBox>(this, "grpKeyMappingFile", QStringLiteral("Key-mapping file"));
    edtKeyMappingFile = NamedControl<QLineEdit>(group, "edtKeyMappingFile");
    edtKeyMappingFile->setReadOnly(true);
    QPushButton *browse = NamedButton(group, "btnBrowseKeyMappingFile", QStringLiteral("..."));
    browse->setEnabled(false);
    auto *layout = new QHBoxLayout(group);
    layout->addWidget(edtKeyMappingFile);
    layout->addWidget(browse);
    return group;
}

TfrmSpecifyKeys::TfrmSpecifyKeys(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSpecifyKeys"));
    setWindowTitle(QStringLiteral("KorvelLite: Specify Keys for Logging"));
    strGrdKeyMapping = NamedControl<QTableWidget>(this, "strGrdKeyMapping", 1, 2);
    // The built-in headers are hidden because row 0 and column 0 stand in for them.
    strGrdKeyMapping->horizontalHeader()->hide();
    strGrdKeyMapping->verticalHeader()->hide();
    strGrdKeyMapping->horizontalHeader()->setStretchLastSection(true);
    strGrdKeyMapping->setEditTriggers(QAbstractItemView::NoEditTriggers);
    strGrdKeyMapping->setSelectionMode(QAbstractItemView::NoSelection);

    btnClassificationScheme = NamedButton(this, "btnClassificationScheme",
                                          QStringLiteral("Classification &scheme…"));
    // Stays disabled until SetUp is given a scheme dialog to open.
    btnClassificationScheme->setEnabled(false);
    connect(btnClassificationScheme, &QPushButton::clicked, this,
            &TfrmSpecifyKeys::btnClassificationSchemeClick);
    QPushButton *help = NamedButton(this, "btnHelp", QStringLiteral("Help"));
    QPushButton *close = NamedButton(this, "btnClose", QStringLiteral("Close"));
    close->setDefault(true);
    connect(help, &QPushButton::clicked, this, &TfrmSpecifyKeys::btnHelpClick);
    // A Close button that left the window open would only puzzle the operator; it closes the
    // window as its close box does.
    connect(close, &QPushButton::clicked, this, &TfrmSpecifyKeys::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnClassificationScheme);
    buttons->addStretch();
    buttons->addWidget(help);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(CreateKeyMappingFileGroup());
    layout->addWidget(strGrdKeyMapping, 1);
    layout->addLayout(buttons);
    resize(480, 360);
}

bool TfrmSpecifyKeys::SetUp(const CKLState &klState, TdlgClassificationScheme *scheme)
{
    schemeDialog = scheme;
    folder = klState.lastDirectory;
    // Decided before the file is checked, so the button matches this call's dialog even when SetUp
    // goes on to return false.
    btnClassificationScheme->setEnabled(schemeDialog != nullptr);
    const QString name = klState.lgFileName3;
    // An empty name, a missing path and a folder all fail isFile, so they end in the same message.
    if (!QFileInfo(name).isFile()) {
        ShowMessage(QStringLiteral("Please specify a key mapping file, or a name for a file to be "
                                   "created, from main menu 'Slide | Logging Options'"));
        return false;
    }
    QStringList lines;
    QString error;
    if (!ReadTextLines(name, lines, &error)) {
        MessageDlg(QStringLiteral("TfrmSpecifyKeys.SetUp error: ") + error, TMsgDlgType::mtError,
                   TMsgDlgButtons::mbOK);
        return false;
    }
    // Reached only after a successful read: a failed call leaves the name and rows of an earlier
    // one in place.
    edtKeyMappingFile->setText(name);
    FillTable(lines);
    return true;
}

// Line i of the file (from 1) goes into both cells of row i.
void TfrmSpecifyKeys::FillTable(const QStringList &lines)
{
    // The table owns its items, so this deletes those of the previous file before new ones are
    // handed over.
    strGrdKeyMapping->clearContents();
    // One row more than there are lines: 3 lines give rows 0 to 3, with lines[0] in row 1, and an
    // empty file leaves just the header row.
    strGrdKeyMapping->setRowCount(int(lines.size()) + 1);
    for (int column = 0; column < 2; ++column) {
        auto *header = new QTableWidgetItem;
        MarkAsHeader(header);
        strGrdKeyMapping->setItem(0, column, header);
    }
    for (int i = 1; i <= lines.size(); ++i) {
        auto *fixed = new QTableWidgetItem(lines[i - 1]);
        MarkAsHeader(fixed);
        strGrdKeyMapping->setItem(i, 0, fixed);
        // A table item can sit in one cell only, so the same text needs a second item here.
        strGrdKeyMapping->setItem(i, 1, new QTableWidgetItem(lines[i - 1]));
    }
}

void TfrmSpecifyKeys::btnClassificationSchemeClick()
{
    // The null check is needed although the button is disabled without a dialog, because this
    // method is public. The dialog opens only if its own SetUp returns true.
    if (schemeDialog && schemeDialog->SetUp(ClassificationSettings::StoredScheme(), folder))
        Dialogs().ExecModal(schemeDialog);
}

void TfrmSpecifyKeys::btnHelpClick()
{
    KorvelLiteHelp(this, QStringLiteral("frmSpecifyKeys"));
}
