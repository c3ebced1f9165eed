/*
 * Holds the schemes that map a count's keys to poles, and moves them between presets, JSON text
 * and the settings. Text from a file or the settings goes through FromJson, which checks its shape
 * and then calls Problems for its meaning, so a scheme read that way has distinct one-character
 * keys and diagrams of three different poles. Functions that return a scheme through a reference
 * assign it on success alone, which lets callers keep a default or try another source. StoreScheme
 * does not call Problems: a caller has to check first, or StoredScheme will answer with the
 * sandstone preset.
 */
#include "ClassificationScheme.h"

#include "KorvelError.h"
#include "Registry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

const char *const registryKey = "\\Software\\KorvelLite";
const char *const schemeValue = "Classification_Scheme";
const char *const tripleValue = "Classification_Triple";

TKeyAssignment Key(const char *key, const char *mineral, QStringList poles)
{
    return {QString::fromUtf8(key), QString::fromUtf8(mineral), std::move(poles)};
}

// Clears ok on an entry that is not a text and leaves it alone otherwise, so one flag can gather
// the faults of several calls; the caller sets it to true beforehand.
QStringList Names(const QJsonArray &array, bool &ok)
{
    QStringList names;
    for (const QJsonValue &value : array) {
        if (!value.isString())
            ok = false;
        names << value.toString().trimmed();
    }
    return names;
}

QJsonArray Array(const QStringList &names)
{
    QJsonArray array;
    for (const QString &name : names)
        array.append(name);
    return array;
}

} // namespace

QString NamingRuleToText(TNamingRule rule)
{
    switch (rule) {
    case TNamingRule::nrFolk:
        return QStringLiteral("folk");
    case TNamingRule::nrQap:
        return QStringLiteral("qap");
    case TNamingRule::nrNone:
        break;
    }
    return QStringLiteral("none");
}

// An empty text counts as none, so a diagram without a "rule" in its JSON reads as one without
// named fields. An unknown text leaves rule untouched.
bool NamingRuleFromText(const QString &text, TNamingRule &rule)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("folk"))
        rule = TNamingRule::nrFolk;
    else if (t == QLatin1String("qap"))
        rule = TNamingRule::nrQap;
    else if (t == QLatin1String("none") || t.isEmpty())
        rule = TNamingRule::nrNone;
    else
        return false;
    return true;
}

TClassificationScheme TClassificationScheme::Sandstone()
{
    TClassificationScheme scheme;
    scheme.name = QStringLiteral("Sandstone (Gazzi-Dickinson)");
    // A point adds to each pole its key lists, but to one corner of a diagram at most. With 30
    // points of Q, 10 of C and 5 of V, QFL sums to Q 40, F 0, L 5 and QmFLt to Qm 30, F 0, Lt 15:
    // both total 45, with chert moved from the quartz corner to the lithic one.
    scheme.keys = {
        Key("Q", "Monocrystalline quartz", {"Qm", "Q"}),
        Key("C", "Polycrystalline quartz and chert", {"Qp", "Q", "Lt"}),
        Key("K", "K-feldspar", {"K", "F"}),
        Key("P", "Plagioclase", {"P", "F"}),
        Key("V", "Volcanic lithic fragment", {"Lv", "L", "Lt"}),
        Key("S", "Sedimentary lithic fragment", {"Ls", "L", "Lt"}),
        Key("M", "Metamorphic lithic fragment", {"Lm", "L", "Lt"}),
        Key("H", "Micas and heavy minerals", {}),
        Key("X", "Matrix", {}),
        Key("Z", "Cement", {}),
        Key("O", "Pore", {}),
    };
    scheme.triples = {{QStringLiteral("QFL"), {"Q", "F", "L"}, TNamingRule::nrFolk},
                      {QStringLiteral("QmFLt"), {"Qm", "F", "Lt"}, TNamingRule::nrNone}};
    return scheme;
}

TClassificationScheme TClassificationScheme::Plutonic()
{
    TClassificationScheme scheme;
    scheme.name = QStringLiteral("Plutonic rocks (IUGS QAP)");
    scheme.keys = {
        Key("Q", "Quartz", {"Q"}),
        Key("K", "Alkali feldspar (K-feldspar, perthite, albite An0-5)", {"A"}),
        Key("P", "Plagioclase (An5-100)", {"P"}),
        Key("B", "Biotite", {}),
        Key("H", "Hornblende", {}),
        Key("Y", "Pyroxene", {}),
        Key("X", "Opaque and accessory minerals", {}),
    };
    scheme.triples = {{QStringLiteral("QAP"), {"Q", "A", "P"}, TNamingRule::nrQap}};
    return scheme;
}

QStringList TClassificationScheme::PresetNames()
{
    return {QStringLiteral("sandstone"), QStringLiteral("plutonic")};
}

bool TClassificationScheme::Preset(const QString &presetName, TClassificationScheme &scheme)
{
    const QString n = presetName.trimmed().toLower();
    if (n == QLatin1String("sandstone"))
        scheme = Sandstone();
    else if (n == QLatin1String("plutonic"))
        scheme = Plutonic();
    else
        return false;
    return true;
}

const TKeyAssignment *TClassificationScheme::AssignmentOf(const QString &key) const
{
    // The whole list is searched for the exact character before case is ignored, so a scheme may
    // hold both "q" and "Q"; in a single pass "q" could stop at an earlier "Q". The pointer
    // returned leads into keys and holds until that list changes.
    for (const TKeyAssignment &k : keys) {
        if (k.key == key)
            return &k;
    }
    for (const TKeyAssignment &k : keys) {
        if (k.key.compare(key, Qt::CaseInsensitive) == 0)
            return &k;
    }
    return nullptr;
}

int TClassificationScheme::TripleIndex(const QString &tripleName) const
{
    for (int i = 0; i < triples.size(); ++i) {
        if (triples[i].name.compare(tripleName.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Searching the list itself keeps the order of first mention: the sandstone preset gives Qm, Q,
// Qp, Lt, K, F, P, Lv, L, Ls, Lm.
QStringList TClassificationScheme::Poles() const
{
    QStringList poles;
    for (const TKeyAssignment &k : keys) {
        for (const QString &pole : k.poles) {
            if (!poles.contains(pole))
                poles << pole;
        }
    }
    return poles;
}

QStringList TClassificationScheme::Problems() const
{
    QStringList problems;
    if (keys.isEmpty())
        problems << QStringLiteral("The scheme has no keys.");
    // Compared with case, as AssignmentOf does first: "q" and "Q" are two keys here, not one
    // listed twice.
    QSet<QString> seen;
    for (const TKeyAssignment &k : keys) {
        if (k.key.size() != 1) {
            problems << QStringLiteral("\"%1\" is not one character: a key of a count is one "
                                       "character.")
                            .arg(k.key);
            continue;
        }
        if (seen.contains(k.key))
            problems << QStringLiteral("Key %1 is listed twice.").arg(k.key);
        seen.insert(k.key);
        for (const QString &pole : k.poles) {
            if (pole.isEmpty() || pole.contains(QLatin1Char(',')))
                problems << QStringLiteral("Key %1 names a pole without a name.").arg(k.key);
        }
    }
    if (triples.isEmpty())
        problems << QStringLiteral("The scheme has no diagram (three poles to recalculate to).");
    for (const TPoleTriple &t : triples) {
        if (t.name.trimmed().isEmpty())
            problems << QStringLiteral("A diagram has no name.");
        // The set drops repeats: Q, Q, L has three entries but two different poles. The overlap
        // test below is skipped then, since a key with the repeated pole would match it twice and
        // be reported as an overlap.
        if (t.poles.size() != 3 || QSet<QString>(t.poles.begin(), t.poles.end()).size() != 3) {
            problems << QStringLiteral("Diagram %1 does not have three different poles.")
                            .arg(t.name);
            continue;
        }
        // A point is one grain: it may fall in one corner of a diagram only.
        for (const TKeyAssignment &k : keys) {
            QStringList inTriple;
            for (const QString &pole : t.poles) {
                if (k.poles.contains(pole))
                    inTriple << pole;
            }
            // Two matches would count the key's points twice, and the three sums would exceed the
            // points counted. C lists Qp, Q and Lt: in QFL it meets Q alone, but a diagram of Q, F
            // and Lt would be reported for it.
            if (inTriple.size() > 1)
                problems << QStringLiteral("Key %1 adds to more than one pole of %2 (%3).")
                                .arg(k.key, t.name, inTriple.join(QStringLiteral(", ")));
        }
    }
    return problems;
}

QByteArray TClassificationScheme::ToJson() const
{
    QJsonArray keyArray;
    for (const TKeyAssignment &k : keys)
        keyArray.append(QJsonObject{{"key", k.key}, {"mineral", k.mineral}, {"poles", Array(k.poles)}});
    QJsonArray tripleArray;
    for (const TPoleTriple &t : triples)
        tripleArray.append(QJsonObject{
            {"name", t.name}, {"poles", Array(t.poles)}, {"rule", NamingRuleToText(t.rule)}});
    const QJsonObject root{{"scheme", name}, {"keys", keyArray}, {"diagrams", tripleArray}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool TClassificationScheme::FromJson(const QByteArray &json, TClassificationScheme &scheme,
                                     QString &error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // A parse error gives a null document, while a valid array at the top gives one that is not an
    // object; there is an error position to show for the first alone.
    if (document.isNull() || !document.isObject()) {
        error = document.isNull()
                    ? QStringLiteral("Not a classification scheme: %1 at character %2.")
                          .arg(parseError.errorString())
                          .arg(parseError.offset)
                    : QStringLiteral("Not a classification scheme: no object at the top.");
        return false;
    }
    const QJsonObject root = document.object();
    TClassificationScheme read;
    read.name = root.value(QLatin1String("scheme")).toString().trimmed();
    bool ok = root.value(QLatin1String("keys")).isArray() &&
              root.value(QLatin1String("diagrams")).isArray();
    // A malformed entry does not end the loop: toObject, toString and toArray give empty values
    // for a wrong type, and ok stays false once cleared. A missing "mineral" is accepted and read
    // as empty.
    for (const QJsonValue &value : root.value(QLatin1String("keys")).toArray()) {
        const QJsonObject o = value.toObject();
        ok = ok && value.isObject() && o.value(QLatin1String("key")).isString() &&
             o.value(QLatin1String("poles")).isArray();
        // The key is not trimmed, so one that is a space stays a single character and passes
        // Problems.
        read.keys.append({o.value(QLatin1String("key")).toString(),
                          o.value(QLatin1String("mineral")).toString().trimmed(),
                          Names(o.value(QLatin1String("poles")).toArray(), ok)});
    }
    for (const QJsonValue &value : root.value(QLatin1String("diagrams")).toArray()) {
        const QJsonObject o = value.toObject();
        TPoleTriple triple;
        triple.name = o.value(QLatin1String("name")).toString().trimmed();
        triple.poles = Names(o.value(QLatin1String("poles")).toArray(), ok);
        ok = ok && value.isObject() &&
             NamingRuleFromText(o.value(QLatin1String("rule")).toString(), triple.rule);
        read.triples.append(triple);
    }
    if (!ok) {
        error = QStringLiteral("Not a classification scheme: it needs \"keys\" (each with a "
                               "\"key\" and its \"poles\") and \"diagrams\" (each with a "
                               "\"name\", three \"poles\" and a \"rule\": folk, qap or none).");
        return false;
    }
    const QStringList problems = read.Problems();
    if (!problems.isEmpty()) {
        error = problems.join(QLatin1Char(' '));
        return false;
    }
    scheme = read;
    return true;
}

bool operator==(const TKeyAssignment &a, const TKeyAssignment &b)
{
    return a.key == b.key && a.mineral == b.mineral && a.poles == b.poles;
}

// The order of the poles counts: Q, F, L and Q, L, F are different diagrams, as the position
// decides the corner.
bool operator==(const TPoleTriple &a, const TPoleTriple &b)
{
    return a.name == b.name && a.poles == b.poles && a.rule == b.rule;
}

bool TClassificationScheme::operator==(const TClassificationScheme &other) const
{
    return name == other.name && keys == other.keys && triples == other.triples;
}

namespace ClassificationSettings {

TClassificationScheme StoredScheme()
{
    TRegistry registry;
    // The fallback is ready before the settings are opened; the stored scheme replaces it if its
    // text proves usable, and the reason for a refusal is dropped.
    TClassificationScheme scheme = TClassificationScheme::Sandstone();
    if (!registry.OpenKey(QString::fromLatin1(registryKey), false))
        return scheme;
    QString ignored;
    TClassificationScheme stored;
    if (TClassificationScheme::FromJson(
            registry.ReadString(QString::fromLatin1(schemeValue)).toUtf8(), stored, ignored))
        scheme = stored;
    return scheme;
}

bool StoreScheme(const TClassificationScheme &scheme, QString *error)
{
    TRegistry registry;
    if (!registry.OpenKey(QString::fromLatin1(registryKey), true)) {
        if (error)
            *error = QStringLiteral("The settings key \\Software\\KorvelLite cannot be created.");
        return false;
    }
    // ToJson indents its text with line breaks, so it is parsed once more and written in compact
    // form; FromJson reads both alike. A failed write raises EKorvelError, which becomes false and
    // a reason here.
    try {
        // One line: a settings value is a single text.
        registry.WriteString(QString::fromLatin1(schemeValue),
                             QString::fromUtf8(QJsonDocument::fromJson(scheme.ToJson())
                                                   .toJson(QJsonDocument::Compact)));
    } catch (const EKorvelError &e) {
        if (error)
            *error = e.Message();
        return false;
    }
    return true;
}

// The scheme and the triple's name are stored separately, so the name may be missing from the
// scheme in use; TripleIndex gives -1 then.
QString StoredTriple()
{
    TRegistry registry;
    if (!registry.OpenKey(QString::fromLatin1(registryKey), false))
        return QString();
    return registry.ReadString(QString::fromLatin1(tripleValue)).trimmed();
}

void StoreTriple(const QString &tripleName)
{
    TRegistry registry;
    if (!registry.OpenKey(QString::fromLatin1(registryKey), true))
        return;
    try {
        registry.WriteString(QString::fromLatin1(tripleValue), tripleName);
    } catch (const EKorvelError &) {
        // Only a convenience: the next window starts with the first diagram instead.
    }
}

} // namespace ClassificationSettings

// Presets are tried first, so a file named sandstone in the working directory is hidden by the
// preset, while "./sandstone" reaches it. An unreadable file and an unusable text give different
// reasons, both with the file's name.
bool LoadClassificationScheme(const QString &presetOrFile, TClassificationScheme &scheme,
                              QString &error)
{
    if (TClassificationScheme::Preset(presetOrFile, scheme))
        return true;
    QFile file(presetOrFile);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read scheme file \"%1\": %2")
                    .arg(presetOrFile, file.errorString());
        return false;
    }
    QString reason;
    if (!TClassificationScheme::FromJson(file.readAll(), scheme, reason)) {
        error = QStringLiteral("Scheme file \"%1\": %2").arg(presetOrFile, reason);
        return false;
    }
    return true;
}
