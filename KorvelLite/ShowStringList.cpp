/*
 * Presents lines of text either in a list box or in a grid, of which one is visible at a time.
 * SetUp() picks and fills one of them before the window is shown, and the copy button later goes
 * by which one is hidden. The widgets are reused, so each filling first removes the previous
 * content.
 */
#include "ShowStringList.h"

#include "DLibStringGrid.h"
#include "Dialogs.h"
#include "NamedControl.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <exception>

namespace {
constexpr int edgeMargin = 8;
// The window is never narrower than its two buttons and this much room around them.
constexpr int buttonAllowance = 24;
} // namespace

TfrmShowStringList::TfrmShowStringList(QWidget *parent)
    : QDialog(parent), lstBox(NamedControl<QListWidget>(this, "lstBox")),
      strGrd(NamedControl<QTableWidget>(this, "strGrd")),
      btnCopyToClipboard(
          NamedAutoDefaultButton(this, "btnCopyToClipboard", QStringLiteral("Copy to Clipboard"))),
      btnClose(NamedAutoDefaultButton(this, "btnClose", QStringLiteral("Close")))
{
    setObjectName(QStringLiteral("frmShowStringList"));
    // Both views start hidden; SetUp() shows the one it fills.
    lstBox->hide();
    strGrd->hide();
    strGrd->horizontalHeader()->hide();
    strGrd->verticalHeader()->hide();
    strGrd->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnCopyToClipboard);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(edgeMargin, edgeMargin, edgeMargin, edgeMargin);
    layout->addWidget(lstBox);
    layout->addWidget(strGrd);
    layout->addLayout(buttons);
    setMinimumWidth(btnCopyToClipboard->sizeHint().width() + btnClose->sizeHint().width() +
                    buttonAllowance);
    resize(480, 360);

    connect(btnCopyToClipboard, &QPushButton::clicked, this,
            &TfrmShowStringList::btnCopyToClipboardClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmShowStringList::btnCloseClick);
}

bool TfrmShowStringList::SetUp(const QString &captionToDisplay, const QStringList *strLst,
                               const QString &separator)
{
    try {
        setWindowTitle(captionToDisplay);
        // The title has already changed by now, even if the missing list makes the call fail.
        if (!strLst)
            return false;
        if (separator.isEmpty())
            ShowAsList(*strLst);
        else
            ShowAsTable(*strLst, separator);
        return true;
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("TfrmShowStringList.SetUp, error: ") +
                    QString::fromUtf8(error.what()));
        return false;
    }
}

void TfrmShowStringList::ShowAsList(const QStringList &lines)
{
    strGrd->hide();
    lstBox->show();
    // The window lives for the whole run: a new showing must not keep the last one's lines.
    lstBox->clear();
    lstBox->addItems(lines);
}

void TfrmShowStringList::ShowAsTable(const QStringList &lines, const QString &separator)
{
    lstBox->hide();
    strGrd->show();
    // clear() removes the cells but keeps the table's size, so the row and column counts are set
    // anew below.
    strGrd->clear();
    strGrd->setRowCount(int(lines.size()));
    int columns = 0;
    // A first pass finds the widest line. With ";" as separator, "a;b" and "a;b;c" give three
    // columns, and the first row's last cell simply has no item.
    for (const QString &line : lines)
        columns = qMax(columns, int(line.split(separator).size()));
    strGrd->setColumnCount(columns);
    for (int row = 0; row < lines.size(); ++row) {
        const QStringList cells = lines[row].split(separator);
        // The table takes ownership of the items, so they are not deleted here.
        for (int column = 0; column < cells.size(); ++column)
            strGrd->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
}

void TfrmShowStringList::CloseMe()
{
    close();
}

void TfrmShowStringList::btnCopyToClipboardClick()
{
    QClipboard &clipboard = *QGuiApplication::clipboard();
    // isHidden() tells whether this view was itself hidden by SetUp(), whatever the state of the
    // window around it.
    if (lstBox->isHidden()) {
        CopyGridToClipboard(*strGrd, clipboard, windowTitle());
        return;
    }
    QString text;
    // Each line gets a line break, the last one included; an empty list puts an empty text on the
    // clipboard.
    for (int i = 0; i < lstBox->count(); ++i)
        text += lstBox->item(i)->text() + QLatin1Char('\n');
    clipboard.setText(text);
}

void TfrmShowStringList::btnCloseClick()
{
    close();
}
