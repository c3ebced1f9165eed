#pragma once
// A push button whose caption wraps onto more lines at its spaces, as a multi-line caption on
// a tall button; text() is the caption as given.

#include <QPushButton>

class TWrappingButton : public QPushButton
{
    Q_OBJECT
public:
    TWrappingButton(const QString &caption, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect CaptionRect(const QRect &within) const;
};
