/*
 * Asks for a single replacement key and hands it back. SetUp must run before each showing, as it
 * puts in the point's description and empties the key box; the caller then runs the dialog and, if
 * it was accepted, reads NewKey. Whether the key is a valid category is not checked here.
 */
#include "ReclassifyPointDialog.h"

#include "NamedControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TdlgReclassifyPoint::TdlgReclassifyPoint(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgReclassifyPoint"));
    setWindowTitle(QStringLiteral("A point of the count"));
    lblPoint = NamedControl<QLabel>(this, "lblPoint");
    lblPoint->setWordWrap(true);
    lblNewKey = NamedControl<QLabel>(this, "lblNewKey", QStringLiteral("&New key:"));
    edtNewKey = NamedControl<QLineEdit>(this, "edtNewKey");
    edtNewKey->setMaxLength(1);
    edtNewKey->setMaximumWidth(edtNewKey->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 4);
    lblNewKey->setBuddy(edtNewKey);
    btnReclassify = NamedButton(this, "btnReclassify", QStringLiteral("&Reclassify"));
    btnReclassify->setDefault(true);
    // Disabled by hand, because textChanged does not fire for a box that starts empty.
    btnReclassify->setEnabled(false);
    btnClose = NamedButton(this, "btnClose", QStringLiteral("Close"));
    connect(edtNewKey, &QLineEdit::textChanged, this,
            [this](const QString &text) { btnReclassify->setEnabled(!text.isEmpty()); });
    connect(btnReclassify, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *keyRow = new QHBoxLayout;
    keyRow->addWidget(lblNewKey);
    keyRow->addWidget(edtNewKey);
    keyRow->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnReclassify);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPoint);
    layout->addLayout(keyRow);
    layout->addLayout(buttons);
    // The description wraps: the box takes the height its lines need and is not made smaller.
    lblPoint->setMinimumWidth(380);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TdlgReclassifyPoint::SetUp(const QString &description)
{
    lblPoint->setText(description);
    // Clearing a key left from the last showing fires textChanged, which disables the Reclassify
    // button again.
    edtNewKey->clear();
    edtNewKey->setFocus();
}

// The typed character is returned as it is, with its case unchanged, and also after a cancel, so
// the dialog's result must be looked at first.
QChar TdlgReclassifyPoint::NewKey() const
{
    const QString text = edtNewKey->text();
    return text.isEmpty() ? QChar() : text.at(0);
}
