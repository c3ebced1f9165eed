#pragma once
// The number fields of a window that check each change of their text. A field whose text is
// not a valid value is refused: it is marked (a red frame), its explanation becomes its tool
// tip and is shown beside it while it has the keyboard, until the text is put right. The
// window's own handler decides what is valid and stores nothing from a refused text (what a
// valid beginning of it stored is put back), so OK keeps the last valid values; no message box
// comes up while typing.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;

class TValidatedFields : public QObject
{
public:
    explicit TValidatedFields(QObject *parent = nullptr);

    void Refuse(QLineEdit *field, const QString &explanation);
    void Accept(QLineEdit *field);
    // A new showing of the window starts with every field accepted.
    void AcceptAll();

    bool IsRefused(const QLineEdit *field) const;
    bool AnyRefused() const { return !refused.isEmpty(); }
    // The explanation of a refused field; empty for an accepted one.
    QString Explanation(const QLineEdit *field) const;

private:
    void Mark(QLineEdit *field, bool refusedNow);

    QHash<const QLineEdit *, QString> refused;
    QHash<const QLineEdit *, QString> ownToolTips;
    QHash<const QLineEdit *, QPointer<QLineEdit>> fields;
};
