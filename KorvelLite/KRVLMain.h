#pragma once
// The main window. It brings the model objects into being when it is created and releases
// them, each saving its own settings, when it closes.

#include <QMainWindow>

class TfrmKRVLMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmKRVLMain(QWidget *parent = nullptr);
    ~TfrmKRVLMain() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void ReleaseModelObjects();
    bool released = false;
};
