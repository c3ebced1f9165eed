#pragma once
// The window where the operator defines the area of interest (AoI): the stage is driven to
// one corner (or end, or axis end of an ellipse) with the jog and go-to buttons, a button
// takes the stage position as that point, and then the opposite one. Cancel puts back the AoI
// the window was shown with.

#include "AreaOfInterestWindow.h"

class TJogButtons;

class TfrmSetAreaOfInterest : public TAreaOfInterestWindow
{
    Q_OBJECT
public:
    explicit TfrmSetAreaOfInterest(QWidget *parent = nullptr);

    // False, after a message, when there is no slide or preparing the window failed; the
    // window is then not to be shown.
    bool Setup(TMicroscopeSlide *msSlide);
    void GetAOI(TMicroscopeSlide *&msSlide) const;

    void btnSetAsBottomLeftClick();
    void btnSetAsTopRightClick();
    void btnClearAOIClick();
    void btnStartPositionClick() override;
    void btnOKClick();
    void btnCancelClick();
    void btnCopyToClipboardClick();

    // Escape and the close box act as Cancel.
    void reject() override;

    TJogButtons *jogButtons = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void RecomputeAoI() override;
    QString CountsIntroduction() const override;
    void ApplySettingCaptions(const QString &bottomLeft, const QString &topRight) override;

private:
    QWidget *CreateSettingPanel();
    void MoveToAoIStart();
    void PlaceSlidePanel();
    void SetRectangleBottomLeft(qint32 x, qint32 y);
    void SetEllipseLeftEnd(qint32 x, qint32 y);
    void SetRectangleTopRight(qint32 x, qint32 y);
    void SetLineRightEnd(qint32 x, qint32 y);
    void SetEllipseTopOfMinorAxis(qint32 x, qint32 y);
    void SetOversizeBottomRight(qint32 x, qint32 y);
    void KeepRightAndTopInReach(qint32 x, qint32 y, const QString &rightWarning);
    QStringList ClipboardLines() const;

    QPushButton *btnSetAsBottomLeft = nullptr;
    QPushButton *btnSetAsTopRight = nullptr;
    QPushButton *btnClearAOI = nullptr;
    QPushButton *btnCopyToClipboard = nullptr;
    QPushButton *btnCancel = nullptr;
};
