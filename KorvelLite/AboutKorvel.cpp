/*
 * Builds the about box once, fills in its changing parts each time it is shown, and passes the
 * same facts on to the clipboard or an e-mail. SetUp stores the slide and the names and has to run
 * before the box is shown for them to appear. FormShow then writes the labels and captures two
 * reports, which FormHide drops again. Both support buttons go through Snapshot, so they send the
 * reports captured when the box appeared.
 */
#include "AboutKorvel.h"

#include "Dialogs.h"
#include "FormPlacement.h"
#include "Hourglass.h"
#include "KORgloblShared.h"
#include "KORlibUtils.h"
#include "KorvelLiteLib.h"
#include "KorvelNews.h"
#include "MicroscopeSlide.h"
#include "NamedControl.h"
#include "ProgramIcon.h"
#include "SteppingStage.h"
#include "SupportReport.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// Until SetUp is called the slide is null, and the box then says that no stepper object has been
// created.
TfrmAboutKorvel::TfrmAboutKorvel(QWidget *parent) : QDialog(parent)
{
    FormCreate();
}

void TfrmAboutKorvel::FormCreate()
{
    setObjectName(QStringLiteral("frmAboutKorvel"));
    imgKorvelIcon = NamedControl<QLabel>(this, "imgKorvelIcon");
    imgKorvelIcon->setPixmap(ProgramIcon().pixmap(64, 64));
    lblProductName = NamedControl<QLabel>(this, "lblProductName");
    QFont productFont = lblProductName->font();
    productFont.setBold(true);
    productFont.setPointSizeF(productFont.pointSizeF() * 1.6);
    lblProductName->setFont(productFont);
    lblVersion = NamedControl<QLabel>(this, "lblVersion", QStringLiteral("Version  "));
    lblCopyright = NamedControl<QLabel>(this, "lblCopyright");
    lblOpSys = NamedControl<QLabel>(this, "lblOpSys");
    lblStepperSerialNumber = NamedControl<QLabel>(this, "lblStepperSerialNumber");
    lblCurrentUser = NamedControl<QLabel>(this, "lblCurrentUser");
    lblCompiledAs = NamedControl<QLabel>(this, "lblCompiledAs");

    btnOK = NamedButton(this, "btnOK", QStringLiteral("OK"));
    btnOK->setDefault(true);
    btnNews = NamedButton(this, "btnNews", QStringLiteral("News"));
    btnCopyToClipboard =
        NamedButton(this, "btnCopyToClipboard", QStringLiteral("Copy to Clipboard"));
    btnEmailVNT = NamedButton(this, "btnEmailVNT", QStringLiteral("e-Mail VNT"));
    connect(btnOK, &QPushButton::clicked, this, &TfrmAboutKorvel::btnOKClick);
    connect(btnNews, &QPushButton::clicked, this, &TfrmAboutKorvel::btnNewsClick);
    connect(btnCopyToClipboard, &QPushButton::clicked, this,
            &TfrmAboutKorvel::btnCopyToClipboardClick);
    connect(btnEmailVNT, &QPushButton::clicked, this, &TfrmAboutKorvel::btnEmailVNTClick);

    // Adds to the caption already on the label, so running this a second time would append the
    // version twice.
    lblVersion->setText(lblVersion->text() + KorvelLiteVersion());
    lblProductName->setText(QStringLiteral("KorvelLite"));
    setWindowTitle(QStringLiteral("About ") + lblProductName->text());
    lblCopyright->setText(QStringLiteral("Copyright \u00A9 2003-2009 VNT. All rights reserved.\n"
                                         "Support: ") +
                          SupportEmail() + QStringLiteral("\nWeb: ") +
                          QStringLiteral(KORVEL_WEB_SITE));

    auto *heading = new QGridLayout;
    heading->setHorizontalSpacing(12);
    heading->addWidget(imgKorvelIcon, 0, 0, 3, 1, Qt::AlignTop);
    heading->addWidget(lblProductName, 0, 1);
    heading->addWidget(lblVersion, 1, 1);
    heading->addWidget(lblCopyright, 2, 1);
    heading->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnNews);
    buttons->addWidget(btnCopyToClipboard);
    buttons->addWidget(btnEmailVNT);
    buttons->addStretch();
    buttons->addWidget(btnOK);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 8, 8);
    layout->setSpacing(8);
    layout->addLayout(heading);
    layout->addSpacing(6);
    for (QLabel *label : {lblOpSys, lblStepperSerialNumber, lblCurrentUser, lblCompiledAs})
        layout->addWidget(label);
    // Wrapping is switched on before the window is sized, because it makes the height of a label
    // depend on its width.
    for (QLabel *label : {lblProductName, lblVersion, lblCopyright, lblOpSys,
                          lblStepperSerialNumber, lblCurrentUser, lblCompiledAs})
        label->setWordWrap(true);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(520);
    // The minimum width is set first, so the adjusted size is never narrower than 520.
    adjustSize();
    // Wrapped labels need the height their lines take at the window's own width.
    if (hasHeightForWidth())
        resize(width(), heightForWidth(width()));
    // Comes last because centring depends on the final size.
    CentreFormOnScreen(this);
}

// Stores its arguments without reading the stage, and always returns true. The slide pointer is
// read again at each show and for each support report, so the slide must live as long as the box
// is in use. The user name is fetched here, not when the box appears.
bool TfrmAboutKorvel::SetUp(TMicroscopeSlide *slide, const QString &productName,
                            const QString &versionName)
{
    Q_UNUSED(productName);
    mscopeSlide = slide;
    this->versionName = versionName;
    currentUserName = GetCurrentUserName();
    return true;
}

void TfrmAboutKorvel::showEvent(QShowEvent *event)
{
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps the reports from being captured again; for the program's own
    // show, the labels are filled before the base class handles the event.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TfrmAboutKorvel::hideEvent(QHideEvent *event)
{
    // Likewise, minimising the box does not throw away the reports the buttons still need.
    if (!event->spontaneous())
        FormHide();
    QDialog::hideEvent(event);
}

// Picks one of three texts: no stage object, a stage with next to no identification, or the serial
// number with its port.
QString TfrmAboutKorvel::StepperSerialNumberText() const
{
    TSteppingStage *stage = mscopeSlide ? mscopeSlide->steppingStage : nullptr;
    if (!stage)
        return QStringLiteral("Stepper Serial Number: stepper object has not been created.");
    const QString serialNumber = stage->GetSerialNumber() + QStringLiteral(" (") +
                                 TrimmedText(stage->GetUniqueID()) + QStringLiteral(")");
    // The space and brackets alone make three characters, so this holds when serial number and
    // unique ID together have fewer than two. Both empty gives " ()", which counts as no stepper.
    if (serialNumber.size() < 5)
        return QStringLiteral("No Stepper detected on comms port(s)");
    return QStringLiteral("Stepper Serial Number = ") + serialNumber +
           QStringLiteral(" is attached to port ") + QString::number(stage->portNumber);
}

void TfrmAboutKorvel::FormShow()
{
    THourglass hourglass;
    lblOpSys->setText(QStringLiteral("Operating System: ") + OpSysDisplayName());
    lblStepperSerialNumber->setText(StepperSerialNumberText());
    lblCurrentUser->setText(QStringLiteral("Current user: ") + currentUserName);
    lblCompiledAs->setText(QStringLiteral("Compiled as: ") + versionName);
    // Captured now and kept until the box is hidden, so the reports describe the moment of
    // opening, not the moment a button is pressed. Without a slide the report function is given a
    // null stage.
    stStageValues = StageValuesReport(mscopeSlide ? mscopeSlide->steppingStage : nullptr);
    mScopeSlideValues = SlideValuesReport(mscopeSlide);
}

void TfrmAboutKorvel::FormHide()
{
    // After this a snapshot would carry empty reports until the next show fills them.
    stStageValues.clear();
    mScopeSlideValues.clear();
}

void TfrmAboutKorvel::btnOKClick()
{
    // Closing hides the window, which leads through hideEvent to FormHide.
    close();
}

void TfrmAboutKorvel::btnNewsClick()
{
    // A news window of its own, discarded when closed; the Help menu's one is left alone.
    TfrmKorvelNews news(this);
    Dialogs().ExecModal(&news);
}

// Mixes two times: the stage is looked up afresh, while the two value lists are those of the last
// FormShow.
TSupportSnapshot TfrmAboutKorvel::Snapshot() const
{
    TSupportSnapshot snapshot;
    snapshot.stage = mscopeSlide ? mscopeSlide->steppingStage : nullptr;
    snapshot.versionName = versionName;
    snapshot.stStageValues = stStageValues;
    snapshot.mScopeSlideValues = mScopeSlideValues;
    return snapshot;
}

void TfrmAboutKorvel::btnCopyToClipboardClick()
{
    // The lines are joined with newlines between them and none after the last. The message follows
    // once the text has been handed to the clipboard.
    QGuiApplication::clipboard()->setText(SupportReportLines(Snapshot()).join(QLatin1Char('\n')));
    MessageDlg(QStringLiteral("Saved to clipboard"), TMsgDlgType::mtInformation,
               TMsgDlgButtons::mbOK);
}

void TfrmAboutKorvel::btnEmailVNTClick()
{
    // The body is made from the same kind of snapshot as the clipboard text.
    OpenMailLink(MailtoUrl(SupportEmail(), SupportMailSubject(), SupportEmailBody(Snapshot())),
                 QStringLiteral("TfrmAboutKorvel.btnEmailVNTClick"));
}
