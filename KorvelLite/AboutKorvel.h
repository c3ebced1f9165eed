#pragma once
// The product's about box: the version, the system and the stepper it runs with, and two
// ways to send the maker what support needs to know (a report on the clipboard, an e-mail).

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class TMicroscopeSlide;
struct TSupportSnapshot;

class TfrmAboutKorvel : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAboutKorvel(QWidget *parent = nullptr);

    // slide (not owned) and its stage are reported; versionName names the program file.
    // The product name is not used: the box always speaks of KorvelLite.
    bool SetUp(TMicroscopeSlide *slide, const QString &productName, const QString &versionName);

    // What the box does each time it appears (the show event runs it) and disappears.
    void FormShow();
    void FormHide();

    void btnNewsClick();
    void btnCopyToClipboardClick();
    void btnEmailVNTClick();

    TMicroscopeSlide *mscopeSlide = nullptr;
    QString currentUserName;
    QString versionName;
    QStringList stStageValues;
    QStringList mScopeSlideValues;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormCreate();
    void btnOKClick();
    QString StepperSerialNumberText() const;
    TSupportSnapshot Snapshot() const;

    QLabel *lblProductName = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblCopyright = nullptr;
    QLabel *imgKorvelIcon = nullptr;
    QLabel *lblOpSys = nullptr;
    QLabel *lblStepperSerialNumber = nullptr;
    QLabel *lblCurrentUser = nullptr;
    QLabel *lblCompiledAs = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnNews = nullptr;
    QPushButton *btnCopyToClipboard = nullptr;
    QPushButton *btnEmailVNT = nullptr;
};
