/*
 * Builds controls through NamedControl and sets what the name alone does not; the layout made here
 * belongs to the panel, which must not have one already.
 */
#include "FormControls.h"

#include "NamedControl.h"
#include "PaintBox.h"

#include <QPushButton>
#include <QVBoxLayout>

QPushButton *CreatePushButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = NamedControl<QPushButton>(parent, name, caption);
    button->setAutoDefault(false);
    return button;
}

TPaintBox *CreateFillingPaintBox(QWidget *panel, const char *name)
{
    auto *box = NamedControl<TPaintBox>(panel, name);
    auto *fill = new QVBoxLayout(panel);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(box);
    return box;
}
