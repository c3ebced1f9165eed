/*
 * Lets the operator edit a TCameraSettings and stores it on OK. The constructor builds the
 * controls once; SetUp then fills them and keeps its argument in shown, and Values reads the
 * controls back on top of that copy, so SetUp has to run before Values gives a meaningful result.
 * The recipe, seed and objective are enabled while the virtual section is the device selected. OK
 * checks the seed and recipe for that device, stores the settings and closes the dialog last, so a
 * failure leaves it open with the entries intact.
 */
#include "CameraSettingsDialog.h"

#include "CameraFrameSource.h"
#include "Dialogs.h"
#include "KorvelError.h"
#include "NamedControl.h"
#include "SectionRecipe.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TdlgCameraSettings::TdlgCameraSettings(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgCameraSettings"));
    setWindowTitle(QStringLiteral("Camera settings"));
    BuildControls();
}

void TdlgCameraSettings::BuildControls()
{
    cmbDevice = NamedControl<QComboBox>(this, "cmbDevice");
    // The slot uses the recipe, seed and objective controls, which are still null at this point.
    // This works because the list stays empty until SetUp: the first item added becomes current
    // and runs the slot.
    connect(cmbDevice, &QComboBox::currentIndexChanged, this,
            &TdlgCameraSettings::cmbDeviceChange);
    lblNoCamera = NamedControl<QLabel>(this, "lblNoCamera");
    cmbRecipe = NamedControl<QComboBox>(this, "cmbRecipe");
    cmbRecipe->setEditable(true);
    cmbRecipe->addItems(SectionRecipe::BuiltInNames());
    cmbRecipe->setToolTip(QStringLiteral("A recipe shipped with the program, or the path of a "
                                         "recipe file"));
    btnRecipeFile = NamedAutoDefaultButton(this, "btnRecipeFile", QStringLiteral("&File…"));
    connect(btnRecipeFile, &QPushButton::clicked, this, &TdlgCameraSettings::btnRecipeFileClick);
    edtSeed = NamedControl<QLineEdit>(this, "edtSeed");
    // Twenty digits is the length of the largest quint64, but the pattern also admits larger
    // numbers, such as 99999999999999999999, and the box can be left empty. SeedFromText therefore
    // still has to report failure.
    edtSeed->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{1,20}")), edtSeed));
    edtSeed->setToolTip(QStringLiteral("The same recipe and seed always give the same slide"));
    cmbObjective = NamedControl<QComboBox>(this, "cmbObjective");
    for (double objective : CameraSettings::Objectives())
        cmbObjective->addItem(QStringLiteral("%1×").arg(objective), objective);
    cmbResolution = NamedControl<QComboBox>(this, "cmbResolution");
    for (const QSize &size : CameraSettings::Resolutions())
        cmbResolution->addItem(CameraSettings::ResolutionTitle(size), size);
    cmbSaveFrames = NamedControl<QComboBox>(this, "cmbSaveFrames");
    cmbSaveFrames->addItems(CameraSettings::SavingTitles());
    cmbFrameFormat = NamedControl<QComboBox>(this, "cmbFrameFormat");
    cmbFrameFormat->addItems(CameraSettings::FormatTitles());
    cmbFrameFormat->setToolTip(QStringLiteral("JPEG files are small; PNG keeps every pixel as "
                                              "the camera gave it"));

    auto *recipeRow = new QHBoxLayout;
    recipeRow->addWidget(cmbRecipe, 1);
    recipeRow->addWidget(btnRecipeFile);
    auto *form = new QFormLayout;
    // A label passed to addRow as a widget gets no buddy by itself, and without one its Alt letter
    // would not move the focus. The letters here and in the File button all differ; a new label
    // needs one of its own.
    auto label = [this](const char *name, const QString &text, QWidget *buddy) {
        QLabel *l = NamedControl<QLabel>(this, name, text);
        l->setBuddy(buddy);
        return l;
    };
    form->addRow(label("lblDevice", QStringLiteral("&Device:"), cmbDevice), cmbDevice);
    form->addRow(QString(), lblNoCamera);
    form->addRow(label("lblRecipe", QStringLiteral("&Recipe:"), cmbRecipe), recipeRow);
    form->addRow(label("lblSeed", QStringLiteral("S&eed:"), edtSeed), edtSeed);
    form->addRow(label("lblObjective", QStringLiteral("&Objective:"), cmbObjective), cmbObjective);
    form->addRow(label("lblResolution", QStringLiteral("Re&solution:"), cmbResolution),
                 cmbResolution);
    form->addRow(label("lblSaveFrames", QStringLiteral("Save a fr&ame:"), cmbSaveFrames),
                 cmbSaveFrames);
    form->addRow(label("lblFrameFormat", QStringLiteral("Frame forma&t:"), cmbFrameFormat),
                 cmbFrameFormat);

    const TDialogButtons buttons = NamedDialogButtons(this);
    btnOK = buttons.btnOK;
    btnCancel = buttons.btnCancel;
    // The manual's camera chapter is reached from Help on the main window.
    buttons.btnHelp->hide();
    connect(btnOK, &QPushButton::clicked, this, &TdlgCameraSettings::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(buttons.pnlButtons);
}

void TdlgCameraSettings::SetUp(const TCameraSettings &settings)
{
    shown = settings;
    const QStringList cameras = CameraSources::Cameras();
    cmbDevice->clear();
    cmbDevice->addItem(CameraSettings::virtualSectionDevice);
    cmbDevice->addItems(cameras);
    // A camera chosen before and not connected now stays chosen, for when it comes back.
    if (cmbDevice->findText(settings.device) < 0)
        cmbDevice->addItem(settings.device);
    cmbDevice->setCurrentIndex(cmbDevice->findText(settings.device));
    lblNoCamera->setText(CameraSources::NoCameraText());
    // Goes by the system's list and not by the box: a remembered camera added above does not hide
    // the text.
    lblNoCamera->setVisible(cameras.isEmpty());
    cmbRecipe->setCurrentText(settings.recipe);
    edtSeed->setText(QString::number(settings.seed));
    // findData gives -1 for a value that is not offered. The first item is selected then, because
    // with index -1 Values would return an objective of 0; the resolution below is treated alike.
    cmbObjective->setCurrentIndex(std::max(0, cmbObjective->findData(settings.objective)));
    cmbResolution->setCurrentIndex(std::max(0, cmbResolution->findData(settings.resolution)));
    // These two boxes carry no item data: the index is the enum's value, and Values casts it back.
    // Index 1 is fsEveryPoint here, so titles in another order would store another choice.
    cmbSaveFrames->setCurrentIndex(int(settings.saving));
    cmbFrameFormat->setCurrentIndex(int(settings.format));
    cmbDeviceChange();
}

// On failure seed stays as it was, which Values relies on to keep the seed last shown. An empty
// text and a number above 18446744073709551615 both fail.
bool TdlgCameraSettings::SeedFromText(quint64 &seed) const
{
    bool ok = false;
    const quint64 value = edtSeed->text().toULongLong(&ok);
    if (ok)
        seed = value;
    return ok;
}

TCameraSettings TdlgCameraSettings::Values() const
{
    TCameraSettings settings = shown;
    settings.device = cmbDevice->currentText();
    settings.recipe = cmbRecipe->currentText().trimmed();
    SeedFromText(settings.seed);
    settings.objective = cmbObjective->currentData().toDouble();
    settings.resolution = cmbResolution->currentData().toSize();
    settings.saving = TFrameSaving(cmbSaveFrames->currentIndex());
    settings.format = TFrameFormat(cmbFrameFormat->currentIndex());
    return settings;
}

void TdlgCameraSettings::cmbDeviceChange()
{
    const bool virtualSection = cmbDevice->currentText() == CameraSettings::virtualSectionDevice;
    cmbRecipe->setEnabled(virtualSection);
    btnRecipeFile->setEnabled(virtualSection);
    edtSeed->setEnabled(virtualSection);
    cmbObjective->setEnabled(virtualSection);
}

void TdlgCameraSettings::btnRecipeFileClick()
{
    // A built-in name such as Granite has no folder, so it resolves against the working directory
    // and the file dialog starts there; the path of a recipe file starts it in that file's folder.
    const QString start = QFileInfo(cmbRecipe->currentText()).absolutePath();
    const QString path = Dialogs().GetOpenFileName(QStringLiteral("Recipe of a virtual section"),
                                                   start,
                                                   QStringLiteral("Recipes (*.json);;All files (*)"));
    if (!path.isEmpty())
        cmbRecipe->setCurrentText(path);
}

void TdlgCameraSettings::btnOKClick()
{
    const TCameraSettings settings = Values();
    // With a camera selected the recipe and seed are disabled and could not be corrected, so they
    // must not block OK.
    if (settings.device == CameraSettings::virtualSectionDevice) {
        quint64 seed = 0;
        // Asked again because Values hides a bad seed behind the one last shown: settings.seed
        // would be a valid number that the operator did not type.
        if (!SeedFromText(seed)) {
            MessageDlg(QStringLiteral("The seed must be a whole number from 0 to "
                                      "18446744073709551615."),
                       TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
            edtSeed->setFocus();
            return;
        }
        TSectionRecipe recipe;
        QString error;
        // A trial load: the recipe read is dropped, since the settings keep its name or path.
        if (!SectionRecipe::Load(settings.recipe, recipe, error)) {
            MessageDlg(error, TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
            cmbRecipe->setFocus();
            return;
        }
    }
    try {
        if (!CameraSettings::Store(settings)) {
            MessageDlg(QStringLiteral("The camera settings cannot be stored."),
                       TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
            return;
        }
    } catch (const EKorvelError &e) {
        MessageDlg(e.Message(), TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
        return;
    }
    accept();
}
