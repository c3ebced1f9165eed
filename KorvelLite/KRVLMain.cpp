#include "KRVLMain.h"

#include "GlobalValues.h"
#include "KORgloblShared.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <exception>

TfrmKRVLMain::TfrmKRVLMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmKRVLMain"));
    setWindowTitle(QStringLiteral("KorvelLite"));
    auto *status = new QLabel(this);
    status->setObjectName(QStringLiteral("lblStepper"));
    setCentralWidget(status);
    resize(640, 400);
    FormCreate();
}

TfrmKRVLMain::~TfrmKRVLMain()
{
    ReleaseModelObjects();
}

void TfrmKRVLMain::FormCreate()
{
    sharedState = new CSharedState;
    globalShared = new CGlobalValues;
}

void TfrmKRVLMain::closeEvent(QCloseEvent *event)
{
    ReleaseModelObjects();
    event->accept();
}

void TfrmKRVLMain::ReleaseModelObjects()
{
    if (released)
        return;
    released = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Any failure ends the release: what comes after it is not released and saves nothing.
    try {
        delete sharedState;
        sharedState = nullptr;
        delete globalShared;
        globalShared = nullptr;
    } catch (const std::exception &) {
    }
    QGuiApplication::restoreOverrideCursor();
}
