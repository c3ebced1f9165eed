/*
 * Edits one line of text and gives it back through GetString once OK has accepted it. SetUp puts
 * in the old text and the caption before the dialog is shown; every showing by the program then
 * runs FormShow. OK tests the same cleaned text that GetString returns, so the caller reads
 * exactly what was tested.
 */
#include "CommentEdit.h"

#include "Dialogs.h"
#include "KORlibUtils.h"
#include "KorvelLiteLib.h"
#include "NamedControl.h"
#include "TextFile.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

TdlgCommentEdit::TdlgCommentEdit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgCommentEdit"));
    setWindowTitle(QStringLiteral("KorvelLite: Comment"));
    edtComment = NamedControl<QLineEdit>(this, "edtComment");
    edtComment->setMinimumWidth(360);

    btnOK = NamedButton(this, "btnOK", QStringLiteral("OK"));
    btnOK->setDefault(true);
    QPushButton *cancel = NamedButton(this, "btnCancel", QStringLiteral("Cancel"));
    QPushButton *help = NamedButton(this, "btnHelp", QStringLiteral("Help"));
    help->hide();
    connect(btnOK, &QPushButton::clicked, this, &TdlgCommentEdit::btnOKClick);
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
    // Widened to 64 bits before the 1 is added, so the highest qint32, 2147483647, shows as
    // 2147483648 and does not overflow.
    setWindowTitle(QStringLiteral("KorvelLite: Comment for Point ") +
                   QString::number(qint64(iPoint) + 1));
    btnOK->setEnabled(true);
}

void TdlgCommentEdit::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, as when a minimised window is restored; the
    // place and the selection are then left alone.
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
    // All of the old comment is selected, so typing replaces it.
    edtComment->selectAll();
}

QString TdlgCommentEdit::GetString() const
{
    // A comment is part of one record line: a line break pasted into it would split the record.
    QString text;
    bool inControls = false;
    // Only the first control character of a run adds a blank: "a", CR, LF, tab, "b" gives "a b".
    // Trimming comes last because a run at either end leaves a blank there too.
    for (const QChar c : edtComment->text()) {
        const bool control = c.category() == QChar::Other_Control;
        if (control && !inControls)
            text += QLatin1Char(' ');
        else if (!control)
            text += c;
        inControls = control;
    }
    return TrimmedText(text);
}

// The logging files keep the characters of one 8-bit code page; a comment with another would
// be saved with "?" in its place while the window still showed it.
void TdlgCommentEdit::btnOKClick()
{
    const QString foreign = Win1252::FirstUnencodable(GetString());
    if (foreign.isEmpty()) {
        accept();
        return;
    }
    MessageDlg(QStringLiteral("The comment cannot contain \"") + foreign +
                   QStringLiteral("\": the logging files hold only the characters of the "
                                  "Windows-1252 code page. Please write it another way."),
               TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
    // The text stays as typed, so that only the foreign character need be changed.
    edtComment->setFocus(Qt::OtherFocusReason);
}

void TdlgCommentEdit::btnHelpClick()
{
    KorvelLiteHelp(this, QStringLiteral("dlgCommentEdit"));
}
