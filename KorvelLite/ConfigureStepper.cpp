/*
 * Sets up a stepping stage that the dialog edits directly, without a working copy. SetUp must hand
 * over the stage before the dialog is shown; FormShow then lists the ports, picks the stage's own
 * and fills the boxes. Typing in a margin or step size box stores the value in the stage at once,
 * and a text that cannot be read puts back the value last shown. Choosing another port restarts
 * the stage there, and OK restarts it only if no such choice has done so. The showingValues flag
 * keeps the dialog's own filling of the boxes apart from typing.
 */
#include "ConfigureStepper.h"
#include "ValidatedFields.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "GlobalValues.h"
#include "Hourglass.h"
#include "KORgloblShared.h"
#include "KORlibUtils.h"
#include "KorLibShared.h"
#include "KorvelLiteLib.h"
#include "NamedControl.h"
#include "SerialBackend.h"
#include "SerialPortMapping.h"
#include "SerialProbe.h"
#include "StageHomeWarning.h"
#include "StagePortCheck.h"
#include "SteppingStage.h"
#include "TextContrast.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// One spelling for filling the list, for finding the stage's port in it and for cmbPortChange,
// which cuts off the first three characters to get the number back.
QString PortEntry(qint32 n)
{
    return QStringLiteral("COM") + QString::number(n);
}

// One margin field and the stage value it edits.
struct TMarginField
{
    QLineEdit *box;
    TStageLimit limit;
    const char *warning;
};

} // namespace

TfrmConfigureStepper::TfrmConfigureStepper(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConfigureStepper"));
    setWindowTitle(QStringLiteral("KorvelLite: Configure Stepper"));
    auto *groups = new QHBoxLayout;
    groups->setContentsMargins(8, 8, 8, 0);
    groups->setSpacing(8);
    groups->addWidget(CreatePortGroup(), 3);
    groups->addWidget(CreateStepSizeGroup(), 2);
    groups->addWidget(CreateMarginsGroup(), 3);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(groups, 1);
    layout->addWidget(CreateStepperDeviceLabel());
    layout->addWidget(CreateStepperAttachedPanel());
    layout->addWidget(CreateButtonsPanel());
    resize(670, 220);
    // Comes after every Create call: the handlers are tied to widgets that those calls make.
    ConnectHandlers();
    FormCreate();
}

QGroupBox *TfrmConfigureStepper::CreatePortGroup()
{
    auto *group = NamedControl<QGroupBox>(this, "grpProperties", QStringLiteral("Setup"));
    lblSelectPort = NamedControl<QLabel>(group, "lblSelectPort", QStringLiteral("Select Port:"));
    cmbPort = NamedControl<QComboBox>(group, "cmbPort");
    cmbPort->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lblSelectPort->setBuddy(cmbPort);
    // Which device the chosen entry stands for; the entries themselves stay "COM" n.
    lblPortDevice = NamedControl<QLabel>(group, "lblPortDevice");
    lblPortDevice->setWordWrap(true);
    lblPortDevice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *grid = new QGridLayout(group);
    grid->addWidget(lblSelectPort, 0, 0);
    grid->addWidget(cmbPort, 0, 1);
    grid->addWidget(lblPortDevice, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    return group;
}

QGroupBox *TfrmConfigureStepper::CreateStepSizeGroup()
{
    auto *group = NamedControl<QGroupBox>(this, "grpStepSize",
                                          QStringLiteral("Step size (Calibration use only)"));
    edtXStepSize = NamedControl<QLineEdit>(group, "edtXStepSize");
    edtYStepSize = NamedControl<QLineEdit>(group, "edtYStepSize");
    auto *grid = new QGridLayout(group);
    grid->addWidget(NamedControl<QLabel>(group, "lblStepSizeMicrons",
                                         QStringLiteral("Size of single step (microns)")),
                    0, 0, 1, 2);
    grid->addWidget(NamedControl<QLabel>(group, "lblStepSizeX", QStringLiteral("X-axis")), 1, 0);
    grid->addWidget(edtXStepSize, 1, 1);
    grid->addWidget(NamedControl<QLabel>(group, "lblStepSizeY", QStringLiteral("Y-axis")), 2, 0);
    grid->addWidget(edtYStepSize, 2, 1);
    grid->setRowStretch(3, 1);
    return group;
}

QGroupBox *TfrmConfigureStepper::CreateMarginsGroup()
{
    auto *group = NamedControl<QGroupBox>(this, "grpMargins",
                                          QStringLiteral("Margins (Calibration use only)"));
    edtMinMarginX = NamedControl<QLineEdit>(group, "edtMinMarginX");
    edtMaxMarginX = NamedControl<QLineEdit>(group, "edtMaxMarginX");
    edtMinMarginY = NamedControl<QLineEdit>(group, "edtMinMarginY");
    edtMaxMarginY = NamedControl<QLineEdit>(group, "edtMaxMarginY");
    auto *grid = new QGridLayout(group);
    grid->addWidget(NamedControl<QLabel>(group, "lblMinTravel", QStringLiteral("Min. travel")), 0,
                    1);
    grid->addWidget(NamedControl<QLabel>(group, "lblMaxTravel", QStringLiteral("Max. travel")), 0,
                    2);
    grid->addWidget(NamedControl<QLabel>(group, "lblMarginX", QStringLiteral("X-axis")), 1, 0);
    grid->addWidget(edtMinMarginX, 1, 1);
    grid->addWidget(edtMaxMarginX, 1, 2);
    grid->addWidget(NamedControl<QLabel>(group, "lblMarginY", QStringLiteral("Y-axis")), 2, 0);
    grid->addWidget(edtMinMarginY, 2, 1);
    grid->addWidget(edtMaxMarginY, 2, 2);
    grid->setRowStretch(3, 1);
    return group;
}

// Where the stepper's own device is, when the port number no longer stands for it.
QLabel *TfrmConfigureStepper::CreateStepperDeviceLabel()
{
    lblStepperDevice = NamedControl<QLabel>(this, "lblStepperDevice");
    lblStepperDevice->setWordWrap(true);
    lblStepperDevice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblStepperDevice->setContentsMargins(8, 2, 8, 2);
    lblStepperDevice->hide();
    return lblStepperDevice;
}

QWidget *TfrmConfigureStepper::CreateStepperAttachedPanel()
{
    auto *panel = NamedControl<QWidget>(this, "pnlStepperAttached");
    lblStepperAttached = NamedControl<QLabel>(panel, "lblStepperAttached");
    QFont bold = lblStepperAttached->font();
    bold.setBold(true);
    lblStepperAttached->setFont(bold);
    KeepTextColourReadable(lblStepperAttached, QColor(128, 0, 128)); // purple
    lblStepperAttached->setWordWrap(true);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->addWidget(lblStepperAttached);
    return panel;
}

QWidget *TfrmConfigureStepper::CreateButtonsPanel()
{
    const TDialogButtons buttons = NamedDialogButtons(this);
    btnOK = buttons.btnOK;
    btnCancel = buttons.btnCancel;
    btnHelp = buttons.btnHelp;
    return buttons.pnlButtons;
}

void TfrmConfigureStepper::ConnectHandlers()
{
    // Only the operator's choice restarts the stage; filling and selecting in FormShow do not.
    connect(cmbPort, &QComboBox::activated, this, &TfrmConfigureStepper::cmbPortChange);
    // Unlike activated, this signal also follows changes made by the code, so the device line
    // keeps up when the list is cleared or the stage's port is selected.
    connect(cmbPort, &QComboBox::currentIndexChanged, this,
            &TfrmConfigureStepper::ShowSelectedPortDevice);
    // Made before the boxes are connected, since their handlers call it without a test for null.
    fieldChecks = new TValidatedFields(this);
    for (QLineEdit *box : {edtMinMarginX, edtMaxMarginX, edtMinMarginY, edtMaxMarginY})
        connect(box, &QLineEdit::textChanged, this, &TfrmConfigureStepper::EdtMarginChange);
    connect(edtXStepSize, &QLineEdit::textChanged, this, &TfrmConfigureStepper::edtXStepSizeChange);
    connect(edtYStepSize, &QLineEdit::textChanged, this, &TfrmConfigureStepper::edtYStepSizeChange);
    connect(btnOK, &QPushButton::clicked, this, &TfrmConfigureStepper::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmConfigureStepper::btnCancelClick);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmConfigureStepper::btnHelpClick);
}

// ---------------------------------------------------------------------------------------------
// Set-up and showing

bool TfrmConfigureStepper::SetUp(TSteppingStage *stage, CKLState *, CGlobalValues *)
{
    THourglass hourglass;
    // Cleared for every use, or a port chosen in an earlier one would keep OK from restarting the
    // stage.
    portChanged = false;
    if (!stage) {
        ShowWarning(QStringLiteral(
            "Arrived in frmConfigureStepper.Setup without a valid stepperStage object: presumably "
            "no stepper is attached (or was attached at start-up); if you think this is not "
            "correct, please contact VNT."));
        return false;
    }
    steppingStage = stage;
    return true;
}

// Hands the stage back in one of three ways: a null pointer is set to the dialog's stage, the same
// stage needs nothing, and a different one gets the values copied into it. In the first case both
// sides then share one object; no new stage is made. False means that SetUp never supplied a
// stage.
bool TfrmConfigureStepper::ReturnValues(TSteppingStage *&stage)
{
    if (!steppingStage)
        return false;
    if (!stage)
        stage = steppingStage;
    else if (stage != steppingStage)
        stage->CopyValues(steppingStage);
    return true;
}

// A window restored from the task bar is shown again by the system: that is no new use, so
// the ports are not probed again and the stage's port stays open.
void TfrmConfigureStepper::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Runs at each showing by the program and does nothing until SetUp has supplied a stage. The list
// is built anew each time, so ports that came or went since the last showing are taken into
// account.
void TfrmConfigureStepper::FormShow()
{
    if (!steppingStage)
        return;
    THourglass hourglass;
    lblStepperAttached->setText(ReportSerialNumber(steppingStage));
    // The stage's own port is let go while the ports are tried, so that it is listed too.
    steppingStage->ReOpenPort(false);
    setWindowTitle(QStringLiteral("KorvelLite: Configure Stepper"));
    PopulatePortList();
    // Comes after the whole list: a port taken back sooner could be missing from it.
    steppingStage->ReOpenPort(true);
    if (cmbPort->count() > 0) {
        SelectStagePort();
        for (int i = 0; i < cmbPort->count(); ++i)
            Trace(QStringLiteral("This computer has a COM port numbered ") + cmbPort->itemText(i));
    } else {
        const QString none = QStringLiteral("This computer appears not to have any serial ports.");
        ShowMessage(none);
        Trace(none);
    }
    // Done last, and also without any port: margins and step sizes can be edited on a computer
    // that has none.
    ShowStageValues();
}

void TfrmConfigureStepper::PopulatePortList()
{
    cmbPort->clear();
    const TSupportedOpSysType opSys = SupportedOpSys();
    for (qint32 n = minPortNumber; n <= maxPortNumber; ++n) {
        // Numbers that fail the test are skipped, so a row is not a port number: if only 3 and 7
        // pass, rows 0 and 1 hold COM3 and COM7. Look entries up by text.
        if (!ValidPort(opSys, n))
            continue;
        cmbPort->addItem(PortEntry(n));
        // The device description doubles as the tool tip and as the store from which
        // ShowSelectedPortDevice takes it, so it is looked up once, here.
        cmbPort->setItemData(cmbPort->count() - 1,
                             SerialDeviceDescription(ResolveSerialPort(n).devicePath),
                             Qt::ToolTipRole);
    }
    // The first entry added to an empty combo box becomes current by itself. Going back to -1
    // makes the later selection a real change, so currentIndexChanged comes even when the stage's
    // port is in row 0.
    cmbPort->setCurrentIndex(-1);
}

void TfrmConfigureStepper::SelectStagePort()
{
    // The default search matches the whole text, so COM1 does not find COM10. A port that is not
    // in the list gives -1, which leaves nothing selected and the device line empty.
    cmbPort->setCurrentIndex(cmbPort->findText(PortEntry(steppingStage->portNumber)));
}

// The chosen entry's device, and where the stepper's own device is when its port number no
// longer stands for it (unless the stepper line says so already).
void TfrmConfigureStepper::ShowSelectedPortDevice()
{
    const int index = cmbPort->currentIndex();
    lblPortDevice->setText(index < 0 ? QString()
                                     : cmbPort->itemText(index) + QStringLiteral(" = ") +
                                           cmbPort->itemData(index, Qt::ToolTipRole).toString());
    QString moved;
    if (steppingStage && steppingStage->PortHeldBackText().isEmpty())
        moved = CheckStagePort(steppingStage->portNumber, steppingStage->portDevice).Text();
    lblStepperDevice->setText(moved);
    lblStepperDevice->setVisible(!moved.isEmpty());
    // The dialog grows to show a wrapped text whole.
    if (layout() && layout()->hasHeightForWidth()) {
        // The height is worked out for the present width, and the window only grows: a shorter
        // text later does not shrink it again.
        const int needed = layout()->totalHeightForWidth(width());
        if (needed > height())
            resize(width(), needed);
    }
}

// Filling the boxes writes the stage's own values: the change handlers stay out of it, so a
// box still holding an earlier showing's text cannot be stored on the way.
void TfrmConfigureStepper::ShowStageValues()
{
    showingValues = true;
    const TSteppingStage &stage = *steppingStage;
    edtMinMarginX->setText(QString::number(stage.minExtensionX));
    edtMaxMarginX->setText(QString::number(stage.maxExtensionX));
    edtMinMarginY->setText(QString::number(stage.minExtensionY));
    edtMaxMarginY->setText(QString::number(stage.maxExtensionY));
    // ReadStepSize reads the boxes with the same separator, so what is written here can be read
    // back.
    const QChar separator = CurrentDecimalSeparator();
    edtXStepSize->setText(Delphi::FloatToStr(stage.xIncrementInMicrons, separator));
    edtYStepSize->setText(Delphi::FloatToStr(stage.yIncrementInMicrons, separator));
    // The handlers are off during the filling, so a refusal left from an earlier showing has to be
    // withdrawn here.
    fieldChecks->AcceptAll();
    // What a refused text falls back to. These stay as they were at this showing; values typed
    // later do not replace them.
    valuesShown = {{edtMinMarginX, stage.minExtensionX},
                   {edtMaxMarginX, stage.maxExtensionX},
                   {edtMinMarginY, stage.minExtensionY},
                   {edtMaxMarginY, stage.maxExtensionY}};
    xIncrementShown = stage.xIncrementInMicrons;
    yIncrementShown = stage.yIncrementInMicrons;
    showingValues = false;
}

void TfrmConfigureStepper::Trace(const QString &line) const
{
    if (steppingStage && steppingStage->gS)
        steppingStage->gS->WriteTraceLine(line);
}

// ---------------------------------------------------------------------------------------------
// The port

void TfrmConfigureStepper::cmbPortChange()
{
    if (!steppingStage || cmbPort->currentIndex() < 0)
        return;
    THourglass hourglass;
    const QString entry = TrimmedText(cmbPort->currentText());
    // COM7 has 4 characters and COM12 has 5; any other length is turned away before the number is
    // cut out.
    if (entry.size() != 4 && entry.size() != 5) {
        ShowError(QStringLiteral("Error: ") + entry +
                  QStringLiteral(" is not of the expected form (COM + a digit or 2 digits)"));
        return;
    }
    qint32 port = 0;
    if (!Delphi::TryStrToInt(entry.right(entry.size() - 3), port)) {
        const QString invalid = QStringLiteral("Not a valid port selected");
        lblStepperAttached->setText(invalid);
        ShowWarning(invalid);
        return;
    }
    // The stage's present port needs no restart, and portChanged stays as it was: if nothing else
    // was chosen, OK will still restart the stage.
    if (port == steppingStage->portNumber)
        return;
    steppingStage->RestartOnPort(port, WarnStageGoesHome);
    ShowRestartedStage();
    // Tells OK that the stage has already started again, which spares a second restart and run
    // home.
    portChanged = true;
}

// The stage saves its settings with the new port and starts again from them: it opens that
// port and, once the operator has been warned, goes home there.
void TfrmConfigureStepper::RestartStage()
{
    steppingStage->Restart(WarnStageGoesHome);
    ShowRestartedStage();
}

void TfrmConfigureStepper::ShowRestartedStage()
{
    lblStepperAttached->setText(ReportSerialNumber(steppingStage));
    ShowSelectedPortDevice();
}

// ---------------------------------------------------------------------------------------------
// Margins and step sizes

void TfrmConfigureStepper::EdtMarginChange()
{
    if (showingValues || !steppingStage)
        return;
    TSteppingStage &stage = *steppingStage;
    const TMarginField fields[] = {
        {edtMinMarginX, TStageLimit::minX, "min extension (x) must be an integer value"},
        {edtMaxMarginX, TStageLimit::maxX, "max extension (x) must be an integer value"},
        {edtMinMarginY, TStageLimit::minY, "min extension (y) must be an integer value"},
        {edtMaxMarginY, TStageLimit::maxY, "max extension (y) must be an integer value"}};
    // A box that showed 500 and now gets "12x" stores 1, then 12, and at the x goes back to 500,
    // not to 12. An empty box is accepted and stores nothing, so the operator can clear it before
    // typing.
    for (const TMarginField &field : fields) {
        const QString text = TrimmedText(field.box->text());
        qint32 value = 0;
        if (text.isEmpty()) {
            fieldChecks->Accept(field.box);
        } else if (Delphi::TryStrToInt(text, value)) {
            fieldChecks->Accept(field.box);
            stage.SetTravelLimit(field.limit, value);
        } else {
            // What a valid beginning of the text stored goes back to the value shown.
            stage.SetTravelLimit(field.limit,
                                 valuesShown.value(field.box, stage.TravelLimit(field.limit)));
            fieldChecks->Refuse(field.box, QLatin1String(field.warning));
        }
    }
}

// An unreadable text puts back the increment shown, by the same rule as for the margins. There is
// no case for an empty box here: whatever TryStrToFloat does not read is refused. The fallback
// takes every axis but 'X' for Y.
void TfrmConfigureStepper::ReadStepSize(const QLineEdit *box, char axis)
{
    if (showingValues || !steppingStage)
        return;
    double value = 0;
    if (Delphi::TryStrToFloat(box->text(), value, CurrentDecimalSeparator())) {
        fieldChecks->Accept(const_cast<QLineEdit *>(box));
        steppingStage->SetIncrementInMicrons(axis, value);
    } else {
        steppingStage->SetIncrementInMicrons(axis, axis == 'X' ? xIncrementShown : yIncrementShown);
        fieldChecks->Refuse(const_cast<QLineEdit *>(box),
                            QStringLiteral("Step size must be a valid real number"));
    }
}

void TfrmConfigureStepper::edtXStepSizeChange()
{
    if (steppingStage)
        ReadStepSize(edtXStepSize, 'X');
}

void TfrmConfigureStepper::edtYStepSizeChange()
{
    if (steppingStage)
        ReadStepSize(edtYStepSize, 'Y');
}

// ---------------------------------------------------------------------------------------------
// Closing

void TfrmConfigureStepper::btnOKClick()
{
    // The restart is finished before the dialog closes, and is skipped when a port choice has
    // already restarted the stage. Without a stage, OK only closes.
    if (steppingStage && !portChanged) {
        THourglass hourglass;
        RestartStage();
    }
    done(mrOk);
}

void TfrmConfigureStepper::btnCancelClick()
{
    done(mrCancel);
}

// Escape and the window's close button reach QDialog through reject, so they end in the same
// mrCancel as the button.
void TfrmConfigureStepper::reject()
{
    btnCancelClick();
}

void TfrmConfigureStepper::btnHelpClick()
{
    // The object name set in the constructor is also the help topic; renaming the dialog changes
    // the topic asked for.
    KorvelLiteHelp(this, objectName());
}
