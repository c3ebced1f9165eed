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
#include "SteppingStage.h"
#include "SupportReport.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The product's mark: a field of view with its cross-hairs over a grid of counting points.
QPixmap KorvelIcon()
{
    QPixmap icon(64, 64);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x1f, 0x3a, 0x68), 3));
    painter.setBrush(QColor(0xe8, 0xee, 0xf6));
    painter.drawEllipse(QRectF(3, 3, 58, 58));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x6a, 0x8c, 0xc0));
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            painter.drawEllipse(QPointF(17.5 + column * 10, 17.5 + row * 10), 2, 2);
    }
    painter.setPen(QPen(QColor(0xb0, 0x20, 0x20), 2));
    painter.drawLine(QPointF(32, 8), QPointF(32, 56));
    painter.drawLine(QPointF(8, 32), QPointF(56, 32));
    return icon;
}

} // namespace

TfrmAboutKorvel::TfrmAboutKorvel(QWidget *parent) : QDialog(parent)
{
    FormCreate();
}

void TfrmAboutKorvel::FormCreate()
{
    setObjectName(QStringLiteral("frmAboutKorvel"));
    imgKorvelIcon = NamedControl<QLabel>(this, "imgKorvelIcon");
    imgKorvelIcon->setPixmap(KorvelIcon());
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
    for (QLabel *label : {lblProductName, lblVersion, lblCopyright, lblOpSys,
                          lblStepperSerialNumber, lblCurrentUser, lblCompiledAs})
        label->setWordWrap(true);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(520);
    adjustSize();
    // Wrapped labels need the height their lines take at the window's own width.
    if (hasHeightForWidth())
        resize(width(), heightForWidth(width()));
    CentreFormOnScreen(this);
}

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
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TfrmAboutKorvel::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        FormHide();
    QDialog::hideEvent(event);
}

QString TfrmAboutKorvel::StepperSerialNumberText() const
{
    TSteppingStage *stage = mscopeSlide ? mscopeSlide->steppingStage : nullptr;
    if (!stage)
        return QStringLiteral("Stepper Serial Number: stepper object has not been created.");
    const QString serialNumber = stage->GetSerialNumber() + QStringLiteral(" (") +
                                 TrimmedText(stage->GetUniqueID()) + QStringLiteral(")");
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
    stStageValues = StageValuesReport(mscopeSlide ? mscopeSlide->steppingStage : nullptr);
    mScopeSlideValues = SlideValuesReport(mscopeSlide);
}

void TfrmAboutKorvel::FormHide()
{
    stStageValues.clear();
    mScopeSlideValues.clear();
}

void TfrmAboutKorvel::btnOKClick()
{
    close();
}

void TfrmAboutKorvel::btnNewsClick()
{
    // A news window of its own, discarded when closed; the Help menu's one is left alone.
    TfrmKorvelNews news(this);
    Dialogs().ExecModal(&news);
}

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
    QGuiApplication::clipboard()->setText(SupportReportLines(Snapshot()).join(QLatin1Char('\n')));
    MessageDlg(QStringLiteral("Saved to clipboard"), TMsgDlgType::mtInformation,
               TMsgDlgButtons::mbOK);
}

void TfrmAboutKorvel::btnEmailVNTClick()
{
    OpenMailLink(MailtoUrl(SupportEmail(), SupportMailSubject(), SupportEmailBody(Snapshot())),
                 QStringLiteral("TfrmAboutKorvel.btnEmailVNTClick"));
}
