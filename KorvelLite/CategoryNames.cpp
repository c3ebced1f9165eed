/*
 * Parses key-mapping lines into a hash from key to name and answers lookups in it; FromFile
 * assigns its names after the file was read, so a failed read leaves them as they were.
 */
#include "CategoryNames.h"

#include "TextFile.h"

TCategoryNames TCategoryNames::FromLines(const QStringList &lines)
{
    TCategoryNames result;
    for (const QString &line : lines) {
        if (line.size() < 3 || line.startsWith(QLatin1Char('#')))
            continue;
        const QChar separator = line[1];
        if (separator != QLatin1Char('=') && separator != QLatin1Char('\t') &&
            separator != QLatin1Char(','))
            continue;
        const QString name = line.mid(2).trimmed();
        // The first line for a key wins: after "Q=quartz", a later "Q=chert" is dropped.
        if (name.isEmpty() || result.names.contains(line.left(1)))
            continue;
        result.names.insert(line.left(1), name);
    }
    return result;
}

bool TCategoryNames::FromFile(const QString &path, TCategoryNames &names, QString *error)
{
    QStringList lines;
    if (!ReadTextLines(path, lines, error))
        return false;
    names = FromLines(lines);
    return true;
}

QString TCategoryNames::NameOf(const QString &key) const
{
    const auto exact = names.constFind(key);
    if (exact != names.constEnd())
        return exact.value();
    // Swaps the case: "Q" is looked up as "q", and "q" as "Q".
    const QString other = key.toUpper() == key ? key.toLower() : key.toUpper();
    return names.value(other);
}

QStringList TCategoryNames::Keys() const
{
    QStringList keys = names.keys();
    keys.sort();
    return keys;
}
