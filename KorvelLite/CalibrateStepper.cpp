#include "CalibrateStepper.h"
#include "ValidatedFields.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "JogButtons.h"
#include "KORgloblShared.h"
#include "KORlibUtils.h"
#include "KorvelError.h"
#include "KorvelLiteLib.h"
#include "MicroscopeSlide.h"
#include "NamedControl.h"
#include "SteppingStage.h"

#include <QButtonGroup>
#include <QLayout>
#include <QEvent>
#include <QShowEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>
#include <exception>

namespace {

// A group whose wrapped texts need more height the narrower it is: its minimum height follows
// its width, so that the splitter above it never squeezes its rows together.
class TKeepWrappedRowsWhole : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *group = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Resize && group && group->layout()) {
            const int height = group->layout()->totalHeightForWidth(group->width());
            if (height > 0 && height != group->minimumHeight())
                group->setMinimumHeight(height);
        }
        return false;
    }
};

const QStringList horizontalSteps{
    QStringLiteral("1) Mount a micrometer slide on the stage and rotate the stage so that the "
                   "micrometer scale is horizontal."),
    QStringLiteral("2) Move the stepper so that the micrometer scale is  roughly in the centre "
                   "under the objective"),
    QStringLiteral("3) Move the stepper to a starting position, towards the left of the scale "
                   "(make sure the last movement is a step right)"),
    QStringLiteral("4) Note the point on the micrometer scale:"),
    QStringLiteral("5) Click the double-right-arrow button once (\"Move right 1000 increments\")."),
    QStringLiteral("6) Note the point on the micrometer scale:"),
    QStringLiteral("7) Click the double-left-arrow button once (\"Move left 1000 increments\")."),
    QStringLiteral("8) Note the point on the micrometer scale:")};

const QStringList verticalSteps{
    QStringLiteral("1) Mount a micrometer slide on the stage and rotate the stage so that the "
                   "micrometer scale is vertical."),
    horizontalSteps.at(1),
    QStringLiteral("3) Move the stepper to a starting position, towards the bottom of the scale "
                   "(make sure the last movement is a step up)"),
    horizontalSteps.at(3),
    QStringLiteral("5) Click the double-up-arrow button once (\"Move up 1000 increments\")."),
    horizontalSteps.at(5),
    QStringLiteral("7) Click the double-down-arrow button once (\"Move down 1000 increments\")."),
    horizontalSteps.at(7)};

QLineEdit *CreateEdit(QWidget *parent, const char *name)
{
    QLineEdit *box = NamedControl<QLineEdit>(parent, name);
    box->setMaximumWidth(120);
    return box;
}

// The illustration: a micrometer scale under the objective's field of view, with the
// cross-hairs on one of its divisions.
QPixmap StepperCalibrationPicture()
{
    QPixmap picture(240, 150);
    picture.fill(QColor(250, 250, 245));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(120, 75);
    painter.setPen(QPen(Qt::darkGray, 2));
    painter.setBrush(QColor(235, 240, 255));
    painter.drawEllipse(centre, 66, 66);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(QPointF(60, 75), QPointF(180, 75));
    for (int i = 0; i <= 20; ++i) {
        const double x = 70 + i * 5;
        const double length = i % 10 == 0 ? 14 : (i % 5 == 0 ? 10 : 6);
        painter.drawLine(QPointF(x, 75), QPointF(x, 75 - length));
    }
    painter.setPen(QPen(QColor(200, 0, 0), 1));
    painter.drawLine(QPointF(centre.x(), 20), QPointF(centre.x(), 130));
    painter.drawLine(QPointF(65, 100), QPointF(175, 100));
    return picture;
}

} // namespace

double CalibrationFactorOfCorrection(qint32 correction)
{
    return (double(correction) + 1000) / 1000;
}

qint32 CorrectionOfCalibrationFactor(double factor)
{
    return Delphi::Round(factor * 1000 - 1000);
}

// Formatted from the value's own digits, not from a rounded decimal of it: a factor just below a
// tie at the fourth decimal shows the lower digit.
QString CalibrationFactorText(long double factor)
{
    if (!std::isfinite(factor))
        return Delphi::FormatFixed(double(factor), 6, 4, CurrentDecimalSeparator());
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(4) << std::setw(6) << factor;
    return QString::fromStdString(text.str()).replace(QLatin1Char('.'), CurrentDecimalSeparator());
}

TfrmCalibrateStepper::TfrmCalibrateStepper(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCalibrateStepper"));
    setWindowTitle(QStringLiteral("KORVEL: Stepper Calibration"));
    auto *splitter = NamedControl<QSplitter>(this, "SplitterDetails", Qt::Vertical);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(CreateJogGroup());
    splitter->addWidget(CreateDetailsGroup());
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(CreateStatusBar());
    layout->addWidget(splitter, 1);
    layout->addWidget(CreateButtonsPanel());
    resize(609, 650);
    ConnectHandlers();
    ShowInstructions(false);
    FormCreate();
}

// The reading boxes lose the focus as the window goes: that late event must not reach a window
// that is half gone.
TfrmCalibrateStepper::~TfrmCalibrateStepper()
{
    edtMiddle->removeEventFilter(this);
    edtFinal->removeEventFilter(this);
}

QWidget *TfrmCalibrateStepper::CreateStatusBar()
{
    auto *bar = NamedControl<QStatusBar>(this, "stsBarTop");
    bar->setSizeGripEnabled(false);
    const QList<QPair<QString, int>> panels{{QStringLiteral("Camera"), 250},
                                            {QStringLiteral("Microscope"), 250},
                                            {QStringLiteral("Objective"), 50}};
    for (int i = 0; i < panels.size(); ++i) {
        QLabel *panel = NamedControl<QLabel>(bar, QStringLiteral("stsBarTopPanel%1").arg(i + 1),
                                             panels.at(i).first);
        // The panel's width, or more where its text needs it.
        panel->setMinimumWidth(std::max(panels.at(i).second, panel->minimumSizeHint().width()));
        bar->addWidget(panel);
        stsBarTopPanels << panel;
    }
    return bar;
}

QGroupBox *TfrmCalibrateStepper::CreateJogGroup()
{
    auto *group = NamedControl<QGroupBox>(this, "grpAllRecords", QStringLiteral("Origin"));
    auto *picture = NamedControl<QLabel>(group, "imgStepperCalibrate");
    picture->setPixmap(StepperCalibrationPicture());
    picture->setAlignment(Qt::AlignCenter);
    jogButtons = new TJogButtons(group, false);
    jogButtons->stage = [this] { return Stage(); };
    jogButtons->steps = SmallAndTenSmallSteps;
    auto *grid = new QGridLayout(group);
    grid->addWidget(jogButtons->bitBtnUpFast, 0, 2, Qt::AlignCenter);
    grid->addWidget(jogButtons->bitBtnUp, 1, 2, Qt::AlignCenter);
    grid->addWidget(jogButtons->bitBtnLeftFast, 2, 0, Qt::AlignCenter);
    grid->addWidget(jogButtons->bitBtnLeft, 2, 1, Qt::AlignCenter);
    grid->addWidget(picture, 2, 2);
    grid->addWidget(jogButtons->bitBtnRight, 2, 3, Qt::AlignCenter);
    grid->addWidget(jogButtons->bitBtnRightFast, 2, 4, Qt::AlignCenter);
    grid->addWidget(jogButtons->bitBtnDown, 3, 2, Qt::AlignCenter);
    grid->addWidget(jogButtons->bitBtnDownFast, 4, 2, Qt::AlignCenter);
    grid->setColumnStretch(2, 1);
    return group;
}

QGroupBox *TfrmCalibrateStepper::CreateDetailsGroup()
{
    auto *group = NamedControl<QGroupBox>(this, "grpDetails", QStringLiteral("Origin"));
    grpDetails = group;
    auto *grid = new QGridLayout(group);
    grid->addWidget(
        NamedControl<QLabel>(group, "lblStep",
                             QStringLiteral("Select a direction (x or y) and then complete "
                                            "each step in turn:")),
        0, 0, 1, 2);
    radGrpDirection = NamedRadioGroup(group, "radGrpDirection", QString(),
                                      {QStringLiteral("Calibrate x-direction (horizontal)"),
                                       QStringLiteral("Calibrate y-direction (vertical)")},
                                      Qt::Horizontal, directionItems);
    grid->addWidget(radGrpDirection, 1, 0, 1, 2);
    for (int i = 0; i < 8; ++i) {
        QLabel *step = NamedControl<QLabel>(group, QStringLiteral("lblStep%1").arg(i + 1));
        step->setWordWrap(true);
        lblSteps << step;
    }
    edtStart = CreateEdit(group, "edtStart");
    edtMiddle = CreateEdit(group, "edtMiddle");
    edtFinal = CreateEdit(group, "edtFinal");
    const QMap<int, QLineEdit *> readingAfterStep{{3, edtStart}, {5, edtMiddle}, {7, edtFinal}};
    for (int i = 0; i < 8; ++i) {
        grid->addWidget(lblSteps.at(i), 2 + i, 0, 1, readingAfterStep.contains(i) ? 1 : 2);
        if (readingAfterStep.contains(i))
            grid->addWidget(readingAfterStep.value(i), 2 + i, 1);
    }
    edtCalibrationX = CreateEdit(group, "edtCalibrationX");
    edtCalibrationY = CreateEdit(group, "edtCalibrationY");
    QLabel *factorX =
        NamedControl<QLabel>(group, "lblCalibrationX", QStringLiteral("Calibration factor, X:"));
    QLabel *factorY =
        NamedControl<QLabel>(group, "lblCalibrationY", QStringLiteral("Calibration factor, Y:"));
    factorX->setBuddy(edtCalibrationX);
    factorY->setBuddy(edtCalibrationY);
    grid->addWidget(factorX, 10, 0, Qt::AlignRight);
    grid->addWidget(edtCalibrationX, 10, 1);
    grid->addWidget(factorY, 11, 0, Qt::AlignRight);
    grid->addWidget(edtCalibrationY, 11, 1);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(12, 1);
    group->installEventFilter(new TKeepWrappedRowsWhole(group));
    return group;
}

QWidget *TfrmCalibrateStepper::CreateButtonsPanel()
{
    btnClear = NamedAutoDefaultButton(this, "btnClear", QStringLiteral("Clear"));
    const TDialogButtons buttons = NamedDialogButtons(this, btnClear);
    btnOK = buttons.btnOK;
    btnCancel = buttons.btnCancel;
    btnHelp = buttons.btnHelp;
    return buttons.pnlButtons;
}

void TfrmCalibrateStepper::ConnectHandlers()
{
    connect(directionItems, &QButtonGroup::idClicked, this,
            &TfrmCalibrateStepper::radGrpDirectionClick);
    fieldChecks = new TValidatedFields(this);
    connect(edtStart, &QLineEdit::textChanged, this, &TfrmCalibrateStepper::edtStartChange);
    connect(edtMiddle, &QLineEdit::textChanged, this, &TfrmCalibrateStepper::edtMiddleChange);
    connect(edtFinal, &QLineEdit::textChanged, this, &TfrmCalibrateStepper::edtFinalChange);
    edtMiddle->installEventFilter(this);
    edtFinal->installEventFilter(this);
    connect(jogButtons, &TJogButtons::Moved, this, &TfrmCalibrateStepper::ShowStagePosition);
    connect(btnOK, &QPushButton::clicked, this, &TfrmCalibrateStepper::btnOKClick);
    connect(btnClear, &QPushButton::clicked, this, &TfrmCalibrateStepper::btnClearClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmCalibrateStepper::btnCancelClick);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmCalibrateStepper::btnHelpClick);
}

bool TfrmCalibrateStepper::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == edtMiddle)
            edtMiddleEnter();
        else if (watched == edtFinal)
            edtFinalEnter();
    }
    return QDialog::eventFilter(watched, event);
}

TSteppingStage *TfrmCalibrateStepper::Stage() const
{
    return mscopeSlide ? mscopeSlide->steppingStage : nullptr;
}

int TfrmCalibrateStepper::DirectionIndex() const
{
    return directionItems->checkedId();
}

// ---------------------------------------------------------------------------------------------
// Set-up and showing

bool TfrmCalibrateStepper::Setup(TMicroscopeSlide *slide)
{
    try {
        ClearDirection();
        for (QLineEdit *reading : {edtStart, edtMiddle, edtFinal})
            reading->clear();
        for (QLineEdit *field : {edtStart, edtMiddle, edtFinal, edtCalibrationX, edtCalibrationY})
            field->setEnabled(false);
        if (!slide || !slide->steppingStage) {
            ShowWarning(QStringLiteral("No Microscope object has been created. Please inform VNT"));
            return false;
        }
        mscopeSlide = slide;
        xStepCorrectionOnEntry = slide->steppingStage->xCalibrationLeftToRight;
        yStepCorrectionOnEntry = slide->steppingStage->yCalibrationBottomToTop;
        ShowFactorsOfStage();
        return true;
    } catch (const std::exception &error) {
        ShowError(ErrorText(error));
        return false;
    }
}

void TfrmCalibrateStepper::ClearDirection()
{
    directionItems->setExclusive(false);
    for (QAbstractButton *item : directionItems->buttons())
        item->setChecked(false);
    directionItems->setExclusive(true);
}

// A window restored from the task bar is shown again by the system: that is no new use, and
// a measurement under way keeps the stage where it is.
void TfrmCalibrateStepper::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmCalibrateStepper::FormShow()
{
    if (TSteppingStage *stage = Stage())
        stage->Centre();
}

void TfrmCalibrateStepper::ShowFactorsOfStage()
{
    const TSteppingStage &stage = *Stage();
    edtCalibrationX->setText(
        CalibrationFactorText(CalibrationFactorOfCorrection(stage.xCalibrationLeftToRight)));
    edtCalibrationY->setText(
        CalibrationFactorText(CalibrationFactorOfCorrection(stage.yCalibrationBottomToTop)));
}

void TfrmCalibrateStepper::ShowStagePosition()
{
    const TSteppingStage *stage = Stage();
    if (!stage)
        return;
    if (stsBarTopPanels.size() < 2) {
        ShowMessage(QStringLiteral("Too few stsbar panels"));
        return;
    }
    stsBarTopPanels.at(1)->setText(
        QStringLiteral("Stepper position = (%1, %2)").arg(stage->x).arg(stage->y));
}

// ---------------------------------------------------------------------------------------------
// The direction

void TfrmCalibrateStepper::ShowInstructions(bool vertical)
{
    const QStringList &texts = vertical ? verticalSteps : horizontalSteps;
    for (int i = 0; i < lblSteps.size(); ++i)
        lblSteps.at(i)->setText(texts.at(i));
    KeepDetailsReadable();
}

void TfrmCalibrateStepper::KeepDetailsReadable()
{
    if (!grpDetails || !grpDetails->layout())
        return;
    const int width = std::max(grpDetails->width(), grpDetails->minimumSizeHint().width());
    const int needed = grpDetails->layout()->totalHeightForWidth(width);
    if (needed > 0 && needed != grpDetails->minimumHeight())
        grpDetails->setMinimumHeight(needed);
}

void TfrmCalibrateStepper::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    KeepDetailsReadable();
}

// The measurement is made without the axis's correction: choosing the axis sets it to 0.
void TfrmCalibrateStepper::radGrpDirectionClick()
{
    TSteppingStage *stage = Stage();
    const int direction = DirectionIndex();
    if (!stage || direction < 0)
        return;
    const bool vertical = direction == 1;
    for (QToolButton *button : {jogButtons->bitBtnLeft, jogButtons->bitBtnLeftFast,
                                jogButtons->bitBtnRight, jogButtons->bitBtnRightFast})
        button->setVisible(!vertical);
    for (QToolButton *button : {jogButtons->bitBtnUp, jogButtons->bitBtnUpFast,
                                jogButtons->bitBtnDown, jogButtons->bitBtnDownFast})
        button->setVisible(vertical);
    edtCalibrationX->setEnabled(!vertical);
    edtCalibrationY->setEnabled(vertical);
    // The axis being calibrated starts without a correction.
    if (vertical)
        stage->SetCalibrationCorrections(stage->xCalibrationLeftToRight, 0);
    else
        stage->SetCalibrationCorrections(0, stage->yCalibrationBottomToTop);
    for (QLineEdit *reading : {edtStart, edtMiddle, edtFinal})
        reading->clear();
    edtStart->setEnabled(true);
    edtMiddle->setEnabled(false);
    edtFinal->setEnabled(false);
    ShowInstructions(vertical);
}

// ---------------------------------------------------------------------------------------------
// The readings

bool TfrmCalibrateStepper::ReadReal(const QLineEdit *box, double &value) const
{
    return Delphi::TryStrToFloat(box->text(), value, CurrentDecimalSeparator());
}

void TfrmCalibrateStepper::edtStartChange()
{
    double start = 0;
    const bool numeric = ReadReal(edtStart, start);
    edtMiddle->setEnabled(numeric);
    if (!numeric)
        edtFinal->setEnabled(false);
}

void TfrmCalibrateStepper::edtMiddleChange()
{
    double middle = 0;
    edtFinal->setEnabled(ReadReal(edtMiddle, middle));
}

void TfrmCalibrateStepper::edtMiddleEnter()
{
    double start = 0;
    if (!ReadReal(edtStart, start))
        ShowMessage(QStringLiteral("Should not have got here - start not numeric"));
}

void TfrmCalibrateStepper::edtFinalEnter()
{
    double start = 0;
    double middle = 0;
    if (!ReadReal(edtStart, start) || !ReadReal(edtMiddle, middle))
        ShowMessage(QStringLiteral("Should not have got here - start and middle not both numeric"));
}

void TfrmCalibrateStepper::edtFinalChange()
{
    fieldChecks->AcceptAll();
    if (TrimmedText(edtFinal->text()).isEmpty())
        return;
    double start = 0;
    double middle = 0;
    double final = 0;
    if (!ReadReal(edtStart, start)) {
        fieldChecks->Refuse(edtStart, QStringLiteral("Start must be a valid real number"));
        return;
    }
    if (!ReadReal(edtMiddle, middle)) {
        fieldChecks->Refuse(edtMiddle, QStringLiteral("Middle must be a valid real number"));
        return;
    }
    if (!ReadReal(edtFinal, final)) {
        fieldChecks->Refuse(edtFinal, QStringLiteral("End must be a valid real number"));
        return;
    }
    // The jog back covered no distance on the scale: there is no factor to give.
    if (middle == final) {
        fieldChecks->Refuse(edtFinal,
                            QStringLiteral("The final reading equals the middle one, so the "
                                           "stage did not come back and no calibration factor "
                                           "can be worked out. Check the readings."));
        return;
    }
    // The readings are doubles, the quotient extended: it is shown as it stands, not as the
    // double nearest it.
    const long double factor =
        (static_cast<long double>(middle) - start) / (static_cast<long double>(middle) - final);
    const int direction = DirectionIndex();
    if (direction == 0)
        edtCalibrationX->setText(CalibrationFactorText(factor));
    else if (direction == 1)
        edtCalibrationY->setText(CalibrationFactorText(factor));
    else
        ShowMessage(QStringLiteral("Should not have got here - radDirection invalid value (%1)")
                        .arg(direction));
}

// ---------------------------------------------------------------------------------------------
// Closing

// A field that does not convert stores 0; an empty one leaves its correction alone.
void TfrmCalibrateStepper::StoreFactor(const QLineEdit *box, qint32 &correction)
{
    if (TrimmedText(box->text()).isEmpty())
        return;
    double factor = 0;
    correction = ReadReal(box, factor) ? CorrectionOfCalibrationFactor(factor) : 0;
}

void TfrmCalibrateStepper::btnOKClick()
{
    if (TSteppingStage *stage = Stage()) {
        try {
            StoreFactor(edtCalibrationX, stage->xCalibrationLeftToRight);
            StoreFactor(edtCalibrationY, stage->yCalibrationBottomToTop);
        } catch (const std::exception &error) {
            ShowError(QStringLiteral("TfrmCalibrateStepper.btnOKClick error: ") + ErrorText(error));
            return;
        }
    }
    done(mrOk);
}

void TfrmCalibrateStepper::btnClearClick()
{
    for (QLineEdit *reading : {edtStart, edtMiddle, edtFinal})
        reading->clear();
    if (Stage())
        ShowFactorsOfStage();
}

void TfrmCalibrateStepper::btnCancelClick()
{
    if (TSteppingStage *stage = Stage()) {
        stage->SetCalibrationCorrections(xStepCorrectionOnEntry, yStepCorrectionOnEntry);
    }
    done(mrCancel);
}

void TfrmCalibrateStepper::reject()
{
    btnCancelClick();
}

void TfrmCalibrateStepper::btnHelpClick()
{
    KorvelLiteHelp(this, objectName());
}
