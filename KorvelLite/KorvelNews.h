#pragma once
// Shows what is new in this version of the program: the news text file, looked for in the
// current folder, then in the installation's data folders, then as any "KorvelNews*.txt" in
// the current folder.

#include <QDialog>
#include <QString>
#include <QStringList>

class QPlainTextEdit;

class TfrmKorvelNews : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmKorvelNews(QWidget *parent = nullptr);

    // Looks for the news file and shows it; the show event runs it.
    void FormShow();
    // The news file found, or the empty text.
    QString FindNewsFile() const;

    // The installation's data folders, searched after the current folder.
    QStringList dataFolders;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void LoadNewsFile(const QString &fileName);

    QPlainTextEdit *memoNews = nullptr;
};
