/*
 * Keeps three hashes keyed by the field: its explanation, the tool tip it had before, and a
 * guarded pointer to it. Refuse fills them and marks the field, Accept puts the tool tip back and
 * empties them, and a field counts as refused exactly while it has an explanation.
 */
#include "ValidatedFields.h"

#include <QLineEdit>
#include <QToolTip>

namespace {

const char *const refusedStyle = "QLineEdit { border: 1px solid #c00000; background: #fff0f0; }";

} // namespace

TValidatedFields::TValidatedFields(QObject *parent) : QObject(parent) {}

void TValidatedFields::Refuse(QLineEdit *field, const QString &explanation)
{
    if (!field)
        return;
    // Only the first refusal saves the tool tip; on a second one the field already shows an
    // explanation, which would be saved as its own.
    if (!refused.contains(field)) {
        ownToolTips.insert(field, field->toolTip());
        fields.insert(field, field);
    }
    refused.insert(field, explanation);
    Mark(field, true);
    field->setToolTip(explanation);
    // Beside the field the operator is typing in, without taking the keyboard from it.
    if (field->isVisible() && field->hasFocus())
        QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), explanation, field);
}

void TValidatedFields::Accept(QLineEdit *field)
{
    if (!field || !refused.contains(field))
        return;
    refused.remove(field);
    Mark(field, false);
    field->setToolTip(ownToolTips.take(field));
    fields.remove(field);
    if (QToolTip::isVisible() && QToolTip::text() != QString())
        QToolTip::hideText();
}

void TValidatedFields::AcceptAll()
{
    // A copy, because Accept removes entries from fields during the loop. A field destroyed
    // meanwhile reads as null and is only cleared below.
    const QList<QPointer<QLineEdit>> all = fields.values();
    for (const QPointer<QLineEdit> &field : all) {
        if (field)
            Accept(field);
    }
    refused.clear();
    ownToolTips.clear();
    fields.clear();
}

bool TValidatedFields::IsRefused(const QLineEdit *field) const
{
    return refused.contains(field);
}

QString TValidatedFields::Explanation(const QLineEdit *field) const
{
    return refused.value(field);
}

void TValidatedFields::Mark(QLineEdit *field, bool refusedNow)
{
    field->setProperty("refusedValue", refusedNow);
    field->setStyleSheet(refusedNow ? QString::fromLatin1(refusedStyle) : QString());
}
