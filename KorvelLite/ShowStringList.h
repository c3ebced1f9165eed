#pragma once
// Shows lines of text to the user, as a list or, when the lines carry a separator, as a table,
// and copies them to the clipboard.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;
class QTableWidget;

class TfrmShowStringList : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmShowStringList(QWidget *parent = nullptr);

    // strLst nullptr gives false. An empty separator shows the lines as a list; otherwise each
    // line is split at the separator into the cells of a table row.
    bool SetUp(const QString &captionToDisplay, const QStringList *strLst,
               const QString &separator);
    void CloseMe();

    void btnCopyToClipboardClick();
    void btnCloseClick();

private:
    void ShowAsList(const QStringList &lines);
    void ShowAsTable(const QStringList &lines, const QString &separator);

    QListWidget *lstBox;
    QTableWidget *strGrd;
    QPushButton *btnCopyToClipboard;
    QPushButton *btnClose;
};
