/*
 * Lets a classification scheme be edited in a table and hands it on to the settings or to a file.
 * The widgets hold the working copy: Show writes a scheme into them and Scheme reads it back,
 * while the pole triples, which have no widget to edit them, wait in a member between the two.
 * Table edits refresh the two labels below the table, except while filling is set. Saving and OK
 * both pass through UsableScheme first, so a scheme with problems goes no further.
 */
#include "ClassificationSchemeDialog.h"

#include "Dialogs.h"
#include "KorvelLiteLib.h"
#include "NamedControl.h"
#include "RockName.h"
#include "TernaryDiagram.h"
#include "TextFile.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The numbers are the table's column indexes, so they must keep step with the header labels and
// the column count of 3 given in the constructor.
enum TKeyColumn { kcKey = 0, kcMineral = 1, kcPoles = 2 };
const QString schemeFilter = QStringLiteral("Classification schemes (*.json)");

QString Cell(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Blanks around a pole are dropped and so are empty entries: "A, B,, " gives A and B. The split
// removes zero-length parts only, which is why a part of blanks alone is tested again after
// trimming.
QStringList PolesFromText(const QString &text)
{
    QStringList poles;
    for (const QString &pole : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!pole.trimmed().isEmpty())
            poles << pole.trimmed();
    }
    return poles;
}

} // namespace

TdlgClassificationScheme::TdlgClassificationScheme(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgClassificationScheme"));
    setWindowTitle(QStringLiteral("KorvelLite: Classification scheme"));

    edtSchemeName = NamedControl<QLineEdit>(this, "edtSchemeName");
    cmbPreset = NamedControl<QComboBox>(this, "cmbPreset");
    cmbPreset->addItem(TClassificationScheme::Sandstone().name, QStringLiteral("sandstone"));
    cmbPreset->addItem(TClassificationScheme::Plutonic().name, QStringLiteral("plutonic"));
    QPushButton *usePreset = NamedButton(this, "btnUsePreset", QStringLiteral("Start from &preset"));
    connect(usePreset, &QPushButton::clicked, this, &TdlgClassificationScheme::btnUsePresetClick);

    strGrdKeys = NamedControl<QTableWidget>(this, "strGrdKeys", 0, 3);
    strGrdKeys->setHorizontalHeaderLabels(
        {QStringLiteral("Key"), QStringLiteral("Mineral"), QStringLiteral("Poles (comma between)")});
    strGrdKeys->verticalHeader()->hide();
    strGrdKeys->horizontalHeader()->setSectionResizeMode(kcKey, QHeaderView::ResizeToContents);
    strGrdKeys->horizontalHeader()->setSectionResizeMode(kcMineral, QHeaderView::Stretch);
    strGrdKeys->horizontalHeader()->setSectionResizeMode(kcPoles, QHeaderView::Stretch);
    strGrdKeys->setSelectionBehavior(QAbstractItemView::SelectRows);
    strGrdKeys->setSelectionMode(QAbstractItemView::SingleSelection);
    // itemChanged also comes from setItem, not only from the operator's typing. Without the test
    // of filling, the labels would be worked out anew for every cell written, from a table still
    // half filled.
    connect(strGrdKeys, &QTableWidget::itemChanged, this, [this] {
        if (!filling)
            ShowDiagramsAndLeftOut();
    });

    QPushButton *addKey = NamedButton(this, "btnAddKey", QStringLiteral("&Add key"));
    QPushButton *removeKey = NamedButton(this, "btnRemoveKey", QStringLiteral("&Remove key"));
    QPushButton *loadFile = NamedButton(this, "btnLoadFile", QStringLiteral("&Load file…"));
    QPushButton *saveFile = NamedButton(this, "btnSaveFile", QStringLiteral("&Save as file…"));
    connect(addKey, &QPushButton::clicked, this, &TdlgClassificationScheme::btnAddKeyClick);
    connect(removeKey, &QPushButton::clicked, this, &TdlgClassificationScheme::btnRemoveKeyClick);
    connect(loadFile, &QPushButton::clicked, this, &TdlgClassificationScheme::btnLoadFileClick);
    connect(saveFile, &QPushButton::clicked, this, &TdlgClassificationScheme::btnSaveFileClick);

    lblDiagrams = NamedControl<QLabel>(this, "lblDiagrams");
    lblDiagrams->setWordWrap(true);
    lblLeftOut = NamedControl<QLabel>(this, "lblLeftOut");
    lblLeftOut->setWordWrap(true);

    QPushButton *ok = NamedButton(this, "btnOK", QStringLiteral("OK"));
    QPushButton *cancel = NamedButton(this, "btnCancel", QStringLiteral("Cancel"));
    QPushButton *help = NamedButton(this, "btnHelp", QStringLiteral("Help"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TdlgClassificationScheme::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this,
            [this] { KorvelLiteHelp(this, QStringLiteral("dlgClassificationScheme")); });

    auto *form = new QFormLayout;
    auto *nameLabel = NamedControl<QLabel>(this, "lblSchemeName", QStringLiteral("Scheme &name:"));
    nameLabel->setBuddy(edtSchemeName);
    form->addRow(nameLabel, edtSchemeName);
    auto *presetRow = new QHBoxLayout;
    presetRow->addWidget(cmbPreset, 1);
    presetRow->addWidget(usePreset);
    auto *presetLabel = NamedControl<QLabel>(this, "lblPreset", QStringLiteral("Pre&set:"));
    presetLabel->setBuddy(cmbPreset);
    form->addRow(presetLabel, presetRow);
    auto *keyButtons = new QHBoxLayout;
    keyButtons->addWidget(addKey);
    keyButtons->addWidget(removeKey);
    keyButtons->addStretch(1);
    keyButtons->addWidget(loadFile);
    keyButtons->addWidget(saveFile);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(strGrdKeys, 1);
    layout->addLayout(keyButtons);
    layout->addWidget(lblDiagrams);
    layout->addWidget(lblLeftOut);
    layout->addLayout(buttons);
    resize(640, 520);
}

bool TdlgClassificationScheme::SetUp(const TClassificationScheme &scheme, const QString &startFolder)
{
    folder = startFolder;
    Show(scheme);
    return true;
}

void TdlgClassificationScheme::Show(const TClassificationScheme &scheme)
{
    // Held up until every cell is written, so that the labels are refreshed once, at the end, from
    // a complete table.
    filling = true;
    edtSchemeName->setText(scheme.name);
    // Kept aside because Scheme must give them back and no column shows them; they have to be in
    // place before the refresh at the end, which lists them.
    triples = scheme.triples;
    strGrdKeys->setRowCount(int(scheme.keys.size()));
    for (int row = 0; row < scheme.keys.size(); ++row) {
        const TKeyAssignment &k = scheme.keys[row];
        strGrdKeys->setItem(row, kcKey, new QTableWidgetItem(k.key));
        strGrdKeys->setItem(row, kcMineral, new QTableWidgetItem(k.mineral));
        strGrdKeys->setItem(row, kcPoles, new QTableWidgetItem(k.poles.join(QStringLiteral(", "))));
    }
    filling = false;
    ShowDiagramsAndLeftOut();
}

// Rebuilds the scheme from the widgets on every call, rows in table order. Nothing is judged here:
// a half-filled or repeated row is passed on as it stands, for Problems to look at.
TClassificationScheme TdlgClassificationScheme::Scheme() const
{
    TClassificationScheme scheme;
    scheme.name = edtSchemeName->text().trimmed();
    scheme.triples = triples;
    for (int row = 0; row < strGrdKeys->rowCount(); ++row) {
        const QString key = Cell(strGrdKeys, row, kcKey).trimmed();
        const QString mineral = Cell(strGrdKeys, row, kcMineral).trimmed();
        const QStringList poles = PolesFromText(Cell(strGrdKeys, row, kcPoles));
        // A row left empty is no key; the space bar is a key, but the skip key is none.
        if (key.isEmpty() && mineral.isEmpty() && poles.isEmpty())
            continue;
        scheme.keys.append({key, mineral, poles});
    }
    return scheme;
}

// Rewrites both labels from the present state of the dialog. A triple with poles A, B and C is
// shown as its title followed by "A : B : C", and triples are parted by semicolons.
void TdlgClassificationScheme::ShowDiagramsAndLeftOut()
{
    QStringList diagrams;
    for (const TPoleTriple &t : triples)
        diagrams << TernaryDiagramTitle(t) + QStringLiteral(": ") +
                        t.poles.join(QStringLiteral(" : "));
    lblDiagrams->setText(QStringLiteral("Diagrams: ") + diagrams.join(QStringLiteral("; ")));
    QStringList leftOut;
    for (const TKeyAssignment &k : Scheme().keys) {
        // Key x for mineral Opaque without poles is listed as "x (Opaque)". Giving both texts to
        // one arg call matters: a "%2" typed as the key is not taken for a place to fill.
        if (k.poles.isEmpty())
            leftOut << QStringLiteral("%1 (%2)").arg(k.key, k.mineral);
    }
    lblLeftOut->setText(leftOut.isEmpty()
                            ? QStringLiteral("Every key adds to a pole.")
                            : QStringLiteral("Left out of every recalculation: ") +
                                  leftOut.join(QStringLiteral(", ")));
}

void TdlgClassificationScheme::btnUsePresetClick()
{
    TClassificationScheme preset;
    if (!TClassificationScheme::Preset(cmbPreset->currentData().toString(), preset))
        return;
    if (Scheme() != preset &&
        !Confirm(QStringLiteral("Replace the keys of this scheme with those of the preset \"") +
                 preset.name + QStringLiteral("\"?")))
        return;
    Show(preset);
}

void TdlgClassificationScheme::btnAddKeyClick()
{
    const int row = strGrdKeys->rowCount();
    filling = true;
    strGrdKeys->insertRow(row);
    // Cells need real items here, since editItem below does nothing with a null one.
    for (int column = 0; column < strGrdKeys->columnCount(); ++column)
        strGrdKeys->setItem(row, column, new QTableWidgetItem);
    // No refresh is due: Scheme skips a row that is still empty, so the labels stay right until
    // something is typed.
    filling = false;
    strGrdKeys->setCurrentCell(row, kcKey);
    strGrdKeys->editItem(strGrdKeys->item(row, kcKey));
}

void TdlgClassificationScheme::btnRemoveKeyClick()
{
    const int row = strGrdKeys->currentRow();
    if (row < 0)
        return;
    strGrdKeys->removeRow(row);
    // Taking out a row sends no itemChanged, so the labels must be refreshed by hand.
    ShowDiagramsAndLeftOut();
}

// The gate before anything is written. The argument is filled even when the result is false, so
// callers must go by the result and not by the content.
bool TdlgClassificationScheme::UsableScheme(TClassificationScheme &scheme)
{
    scheme = Scheme();
    const QStringList problems = scheme.Problems();
    if (problems.isEmpty())
        return true;
    ShowError(QStringLiteral("The scheme cannot be used: ") + problems.join(QLatin1Char(' ')));
    return false;
}

void TdlgClassificationScheme::btnLoadFileClick()
{
    const QString name =
        Dialogs().GetOpenFileName(QStringLiteral("Load classification scheme"), folder, schemeFilter);
    if (name.isEmpty())
        return;
    // Read into a local scheme, so a file that fails to load leaves the table and the folder as
    // they were.
    TClassificationScheme scheme;
    QString error;
    if (!LoadClassificationScheme(name, scheme, error)) {
        ShowError(error);
        return;
    }
    folder = QFileInfo(name).absolutePath();
    Show(scheme);
}

void TdlgClassificationScheme::btnSaveFileClick()
{
    TClassificationScheme scheme;
    if (!UsableScheme(scheme))
        return;
    const QString name = ChooseFileToWrite(QStringLiteral("Save classification scheme"), folder,
                                           schemeFilter, QStringLiteral("json"));
    if (name.isEmpty())
        return;
    QString error;
    if (!WriteBytesAtomically(name, scheme.ToJson(), &error)) {
        ShowError(QStringLiteral("Cannot save file \"") + name + QStringLiteral("\". ") + error);
        return;
    }
    // Moved on only after the write succeeded. The dialog stays open and the settings are
    // untouched; storing there is left to OK.
    folder = QFileInfo(name).absolutePath();
}

// The dialog closes as accepted only once the settings have taken the scheme. After reported
// problems or a failed store it stays open, with the edits still in the table.
void TdlgClassificationScheme::btnOKClick()
{
    TClassificationScheme scheme;
    if (!UsableScheme(scheme))
        return;
    QString error;
    if (!ClassificationSettings::StoreScheme(scheme, &error)) {
        ShowError(QStringLiteral("The scheme cannot be kept in the settings: ") + error);
        return;
    }
    accept();
}
