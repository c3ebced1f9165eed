#include "AboutVNT.h"

#include "FormPlacement.h"
#include "KorvelLiteLib.h"
#include "NamedControl.h"
#include "SupportReport.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The maker's mark: the letters VNT on a dark blue plate.
QPixmap VntLogo()
{
    QPixmap logo(120, 56);
    // A new QPixmap holds undefined pixels, so it is cleared first; the corners outside the
    // rounded plate then stay transparent.
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x3a, 0x68));
    // One pixel is left free on each side, so the 120 by 56 pixmap carries a plate of 118 by 54
    // and its smoothed edge is not cut off.
    painter.drawRoundedRect(logo.rect().adjusted(1, 1, -1, -1), 10, 10);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(32);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("VNT"));
    return logo;
}

} // namespace

TfrmAboutVNT::TfrmAboutVNT(QWidget *parent) : QDialog(parent)
{
    FormCreate();
}

void TfrmAboutVNT::FormCreate()
{
    setObjectName(QStringLiteral("frmAboutVNT"));
    setWindowTitle(QStringLiteral("About VNT"));

    imgLogo = NamedControl<QLabel>(this, "imgLogo");
    imgLogo->setPixmap(VntLogo());
    imgLogo->setAlignment(Qt::AlignCenter);

    lblCopyright = NamedControl<QLabel>(
        this, "lblCopyright",
        QStringLiteral("KorvelLite is made and supported by VNT.\nCopyright \u00A9 2003-2009 "
                       "VNT. All rights reserved.\nWeb: " KORVEL_WEB_SITE));

    // A line break of the text's own ("\r") becomes one the label shows.
    lblComment =
        NamedControl<QLabel>(this, "lblComment",
                             QStringLiteral("Please contact VNT to report any\r problems or "
                                            "suggest any improvements to \r this software. We "
                                            "welcome your feedback.")
                                 .replace(QLatin1Char('\r'), QLatin1Char('\n')));

    lblCopyright->setWordWrap(true);
    lblComment->setWordWrap(true);
    // btnEmailVNTClick reads the address back from this label, so its text has to stay the bare
    // address with no caption around it.
    lblEmail = NamedControl<QLabel>(this, "lblEmail", SupportEmail());
    lblEmail->setToolTip(QStringLiteral("Double-click to write to VNT"));
    lblEmail->setCursor(Qt::PointingHandCursor);
    QFont linkFont = lblEmail->font();
    linkFont.setUnderline(true);
    lblEmail->setFont(linkFont);
    lblEmail->installEventFilter(this);

    btnOK = NamedButton(this, "btnOK", QStringLiteral("OK"));
    btnOK->setDefault(true);
    btnEmailVNT = NamedButton(this, "btnEmailVNT", QStringLiteral("e-Mail VNT"));
    connect(btnOK, &QPushButton::clicked, this, &TfrmAboutVNT::btnOKClick);
    connect(btnEmailVNT, &QPushButton::clicked, this, &TfrmAboutVNT::btnEmailVNTClick);

    // The copyright and the comment span the window; OK keeps 8 pixels from the right edge.
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnEmailVNT);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 8, 8);
    layout->setSpacing(10);
    layout->addWidget(imgLogo);
    layout->addWidget(lblCopyright);
    layout->addWidget(lblComment);
    layout->addWidget(lblEmail, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(360);
    adjustSize();
    // Wrapped labels need the height their lines take at the window's own width.
    if (hasHeightForWidth())
        resize(width(), heightForWidth(width()));
    // Centring depends on the window's size, so it comes after the last resize.
    CentreFormOnScreen(this);
}

bool TfrmAboutVNT::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblEmail && event->type() == QEvent::MouseButtonDblClick) {
        lblEmailDblClick();
        // Returning true ends the handling of the double-click here; other events go on to
        // QDialog.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAboutVNT::btnOKClick()
{
    close();
}

void TfrmAboutVNT::lblEmailDblClick()
{
    // Shares the button's handler, so both ways of writing open the same message.
    btnEmailVNTClick();
}

void TfrmAboutVNT::btnEmailVNTClick()
{
    OpenMailLink(MailtoUrl(lblEmail->text(), SupportMailSubject(),
                           QStringLiteral("Message body text goes here")),
                 QStringLiteral("TfrmAboutVNT.btnEmailVNTClick"));
}
