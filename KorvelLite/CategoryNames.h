#pragma once
// The names of a count's categories, from a key-mapping file: one category a line, its key
// character first, then "=", a tab or a comma, then the name ("Q=quartz", "P<tab>plagioclase").
// Blank lines, lines beginning with "#" and lines of any other form name nothing, so a
// key-mapping file holding notes of the operator's own still reads.

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>

class TCategoryNames
{
public:
    static TCategoryNames FromLines(const QStringList &lines);
    // False, with the reason, when the file cannot be read.
    static bool FromFile(const QString &path, TCategoryNames &names, QString *error);

    // The name of a key: the one given for that very key, else the one given for the same
    // letter in the other case; the empty text when none is.
    QString NameOf(const QString &key) const;
    bool IsEmpty() const { return names.isEmpty(); }
    // The keys that have a name, in character order.
    QStringList Keys() const;

private:
    QHash<QString, QString> names;
};
