/*
 * Builds the whole question box in code: the constructor runs FormCreate once, which makes three
 * texts and three buttons, wires the buttons and lays everything out. The answer reaches the
 * caller as the dialog's result, accepted for Continue and rejected for Cancel; nothing here
 * starts the mode itself.
 */
#include "ConfirmDemoMode.h"

#include "KorvelLiteLib.h"
#include "NamedControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmConfirmDemoMode::TfrmConfirmDemoMode(QWidget *parent) : QDialog(parent)
{
    FormCreate();
}

void TfrmConfirmDemoMode::FormCreate()
{
    setObjectName(QStringLiteral("frmConfirmDemoMode"));
    setWindowTitle(QStringLiteral("KorvelLite: Confirm Demonstration Mode?"));

    QLabel *steps = NamedControl<QLabel>(
        this, "lblDemoModeSteps",
        QStringLiteral("Demonstration mode will move the stepper on by one step every 10 "
                       "seconds. When the area of interest has been covered, the stepper will "
                       "return to the origin of the Area of Interest and start again."));
    QLabel *breakOff = NamedControl<QLabel>(
        this, "lblDemoModeBreak",
        QStringLiteral("Once demonstration mode has started, a button will appear in the main "
                       "window which allows demonstration mode to be terminated. No other "
                       "controls wil be active until demonstration mode has been terminated."));
    QLabel *choice = NamedControl<QLabel>(
        this, "lblDemoModeChoice",
        QStringLiteral("Press \"Continue\" to start demonstration mode or \"Cancel\" to return to "
                       "the main menu."));

    btnContinue = NamedButton(this, "btnContinue", QStringLiteral("Continue"));
    // Enter answers Continue as long as no other button has the focus.
    btnContinue->setDefault(true);
    btnCancel = NamedButton(this, "btnCancel", QStringLiteral("Cancel"));
    btnHelp = NamedButton(this, "btnHelp", QStringLiteral("Help"));
    connect(btnContinue, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Help is tied to neither accept nor reject, so asking for it leaves the question open.
    connect(btnHelp, &QPushButton::clicked, this, &TfrmConfirmDemoMode::btnHelpClick);

    // Help keeps 8 pixels from the right edge, Cancel 8 pixels left of it and Continue 8
    // pixels left of that, whatever the window's width.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    buttons->addWidget(btnContinue);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 8, 8);
    layout->setSpacing(10);
    for (QLabel *label : {steps, breakOff, choice}) {
        // Wrapping makes a label's height depend on its width, which the minimum height at the end
        // is computed from. With the side margins of 12 and 8, the 440 pixels keep the window at
        // least 460 wide.
        label->setWordWrap(true);
        label->setMinimumWidth(440);
        layout->addWidget(label);
    }
    // Takes up spare height, so a taller window keeps the texts together and the buttons at the
    // bottom.
    layout->addStretch();
    layout->addLayout(buttons);
    // The wrapped texts need the most height at the narrowest width; no smaller window cuts
    // them off.
    setMinimumHeight(heightForWidth(minimumSizeHint().width()));
}

void TfrmConfirmDemoMode::btnHelpClick()
{
    KorvelLiteHelp(this, QStringLiteral("frmConfirmDemoMode"));
}
