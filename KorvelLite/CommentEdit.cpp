#include "CommentEdit.h"

#include "KORlibUtils.h"
#include "KorvelLiteLib.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

QPushButton *CreateButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TdlgCommentEdit::TdlgCommentEdit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgCommentEdit"));
    setWindowTitle(QStringLiteral("KorvelLite: Comment"));
    edtComment = new QLineEdit(this);
    edtComment->setObjectName(QStringLiteral("edtComment"));
    edtComment->setMinimumWidth(360);

    btnOK = CreateButton(this, QStringLiteral("btnOK"), QStringLiteral("OK"));
    btnOK->setDefault(true);
    QPushButton *cancel = CreateButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
    QPushButton *help = CreateButton(this, QStringLiteral("btnHelp"), QStringLiteral("Help"));
    help->hide();
    connect(btnOK, &QPushButton::clicked, this, &TdlgCommentEdit::accept);
    connect(cancel, &QPushButton::clicked, this, &TdlgCommentEdit::reject);
    connect(help, &QPushButton::clicked, this, &TdlgCommentEdit::btnHelpClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(edtComment);
    layout->addLayout(buttons);
}

void TdlgCommentEdit::SetUp(qint32 iPoint, const QString &existingString)
{
    edtComment->setText(existingString);
    setWindowTitle(QStringLiteral("KorvelLite: Comment for Point ") +
                   QString::number(qint64(iPoint) + 1));
    btnOK->setEnabled(true);
}

void TdlgCommentEdit::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TdlgCommentEdit::FormShow()
{
    commentStr.clear();
    if (QScreen *display = screen() ? screen() : QGuiApplication::primaryScreen())
        move(display->availableGeometry().center() - rect().center());
    edtComment->setFocus(Qt::OtherFocusReason);
    edtComment->selectAll();
}

QString TdlgCommentEdit::GetString() const
{
    return TrimmedText(edtComment->text());
}

void TdlgCommentEdit::btnHelpClick()
{
    KorvelLiteHelp(this, QStringLiteral("dlgCommentEdit"));
}
