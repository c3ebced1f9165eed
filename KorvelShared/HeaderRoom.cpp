/*
 * Adds up the pixels a title needs from the header's own model, font and style, so the answer
 * holds until one of them changes.
 */
#include "HeaderRoom.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStyle>

int HeaderTitleRoom(const QHeaderView *header, int section)
{
    // Without a model there is no title to measure.
    if (!header->model())
        return 0;
    const QStyle *style = header->style();
    const int margin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QString title =
        header->model()->headerData(section, header->orientation(), Qt::DisplayRole).toString();
    int room = header->fontMetrics().horizontalAdvance(title) + 2 * margin;
    if (header->isSortIndicatorShown() && header->sectionsClickable())
        room += style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin;
    return room;
}
