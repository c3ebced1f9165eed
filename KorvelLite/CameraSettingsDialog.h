#pragma once
// The Camera settings dialog: which device the live view shows (the virtual thin section, or a
// camera the system lists; "No camera found" when it lists none), the virtual section's recipe
// and seed, the objective, the resolution of a frame, and when a frame is saved. OK stores the
// settings; a recipe that cannot be read or a seed that is not a number keeps the dialog open.

#include "CameraSettings.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TdlgCameraSettings : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgCameraSettings(QWidget *parent = nullptr);

    // Shows settings, with the cameras connected now in the device list.
    void SetUp(const TCameraSettings &settings);
    // What the controls hold (the seed as last accepted when its text is not a number).
    TCameraSettings Values() const;

    void btnOKClick();
    void btnRecipeFileClick();
    void cmbDeviceChange();

private:
    void BuildControls();
    bool SeedFromText(quint64 &seed) const;

    TCameraSettings shown;
    QComboBox *cmbDevice = nullptr;
    QLabel *lblNoCamera = nullptr;
    QComboBox *cmbRecipe = nullptr;
    QPushButton *btnRecipeFile = nullptr;
    QLineEdit *edtSeed = nullptr;
    QComboBox *cmbObjective = nullptr;
    QComboBox *cmbResolution = nullptr;
    QComboBox *cmbSaveFrames = nullptr;
    QComboBox *cmbFrameFormat = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};
