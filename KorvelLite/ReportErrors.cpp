/*
 * Shows a list of problems in a dialog that can copy them to the clipboard as plain text. The
 * constructor builds the list and the two buttons; SetUp then fills the list and can be called
 * again for a later set. The copy is made from the rows in the list, so it holds what the user
 * sees.
 */
#include "ReportErrors.h"

#include "NamedControl.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The buttons keep this distance from the window's edges when it is resized.
constexpr int edgeMargin = 8;
} // namespace

TdlgReportErrors::TdlgReportErrors(QWidget *parent)
    : QDialog(parent), lstErrors(NamedControl<QListWidget>(this, "lstErrors")),
      btnCopyToClipboard(
          NamedAutoDefaultButton(this, "btnCopyToClipboard", QStringLiteral("Copy to Clipboard"))),
      btnOK(NamedAutoDefaultButton(this, "btnOK", QStringLiteral("OK")))
{
    setObjectName(QStringLiteral("dlgReportErrors"));
    setWindowTitle(QStringLiteral("KorvelLite: Reporting errors"));
    btnOK->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnCopyToClipboard);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(edgeMargin, edgeMargin, edgeMargin, edgeMargin);
    layout->addWidget(lstErrors);
    layout->addLayout(buttons);
    resize(480, 320);

    connect(btnCopyToClipboard, &QPushButton::clicked, this,
            &TdlgReportErrors::btnCopyToClipboardClick);
    connect(btnOK, &QPushButton::clicked, this, &TdlgReportErrors::btnOKClick);
}

void TdlgReportErrors::SetUp(const QStringList &errList)
{
    // Without clearing, a dialog set up a second time would show the former problems above the new
    // ones.
    lstErrors->clear();
    lstErrors->addItems(errList);
}

void TdlgReportErrors::btnCopyToClipboardClick()
{
    // Each row ends with a line break, the last one too: rows a and b give two full lines.
    QString text;
    for (int i = 0; i < lstErrors->count(); ++i)
        text += lstErrors->item(i)->text() + QLatin1Char('\n');
    QGuiApplication::clipboard()->setText(text);
}

void TdlgReportErrors::btnOKClick()
{
    accept();
}
