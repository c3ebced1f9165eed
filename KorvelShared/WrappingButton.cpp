/*
 * Lets the style draw an empty button and paints the word-wrapped caption over it. The size hint
 * measures the caption with the same wrapping, so the layout leaves room for its lines.
 */
#include "WrappingButton.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
constexpr int captionWidth = 110; // the widest line a caption is wrapped to
constexpr int padding = 6;
} // namespace

TWrappingButton::TWrappingButton(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{
}

QRect TWrappingButton::CaptionRect(const QRect &within) const
{
    return fontMetrics().boundingRect(within, Qt::AlignCenter | Qt::TextWordWrap,
                                      text().simplified());
}

QSize TWrappingButton::sizeHint() const
{
    // The height of 1000 only leaves room for many lines; the result is the text's own rectangle.
    // A caption of 80 by 30 gives a hint of 100 by 42.
    const QRect caption = CaptionRect(QRect(0, 0, captionWidth, 1000));
    return caption.size() + QSize(2 * padding + 8, 2 * padding);
}

QSize TWrappingButton::minimumSizeHint() const
{
    return sizeHint();
}

void TWrappingButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Without this the style would draw the caption too, on one line beneath the wrapped one.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect inside = rect().adjusted(padding, padding, -padding, -padding);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(inside, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                     text().simplified());
}
