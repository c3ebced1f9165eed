#pragma once
// How a count's keys become the poles of a rock name. Each key stands for a mineral (or a
// grain type) and adds its points to every pole it lists: in a sandstone scheme chert adds to
// Qp, to Q and to Lt, so that QFL and QmFLt are both sums of the same keys. A key in no pole
// (matrix, cement, pores, micas) is left out of every recalculation. A triple is three of the
// poles drawn as a ternary diagram, first at the top, second at the bottom left, third at the
// bottom right, with the naming rule that reads its fields.
//
// The operator's copy is kept in the settings (\Software\KorvelLite, value
// "Classification_Scheme") as the same JSON text a scheme file holds.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

enum class TNamingRule {
    nrNone, // a diagram without named fields
    nrFolk, // Folk (1980) sandstones, poles Q, F, R (rock fragments)
    nrQap   // IUGS plutonic rocks, the upper (quartz) triangle of QAPF
};

// "folk", "qap", "none" as schemes store them.
QString NamingRuleToText(TNamingRule rule);
bool NamingRuleFromText(const QString &text, TNamingRule &rule);

struct TKeyAssignment
{
    QString key; // one character, as the count logs it
    QString mineral;
    QStringList poles;
};

struct TPoleTriple
{
    QString name;      // "QFL"
    QStringList poles; // three: top, bottom left, bottom right
    TNamingRule rule = TNamingRule::nrNone;
};

class TClassificationScheme
{
public:
    QString name;
    QVector<TKeyAssignment> keys;
    QVector<TPoleTriple> triples;

    // Gazzi-Dickinson sandstones: Qm, Qp, K, P, Lv, Ls, Lm with QFL (Folk names) and QmFLt.
    static TClassificationScheme Sandstone();
    // Plutonic rocks: Q, A, P with the IUGS names.
    static TClassificationScheme Plutonic();
    // The presets by the names a command line gives them ("sandstone", "plutonic"); false
    // for any other name.
    static bool Preset(const QString &presetName, TClassificationScheme &scheme);
    static QStringList PresetNames();

    // The assignment of a logged key: the one of exactly that character, otherwise one that
    // differs only in case (a count with case not significant logs capitals); null when none.
    const TKeyAssignment *AssignmentOf(const QString &key) const;
    // The triple of that name, ignoring case; -1 when there is none.
    int TripleIndex(const QString &tripleName) const;
    // Every pole some key adds to, in the order the keys first name them.
    QStringList Poles() const;

    // What is wrong with the scheme, one text per fault; empty when it can be used.
    QStringList Problems() const;

    // The scheme as a scheme file and the settings hold it (indented JSON, UTF-8), and back.
    // FromJson gives false and the reason when the text is not a usable scheme.
    QByteArray ToJson() const;
    static bool FromJson(const QByteArray &json, TClassificationScheme &scheme, QString &error);

    bool operator==(const TClassificationScheme &other) const;
    bool operator!=(const TClassificationScheme &other) const { return !(*this == other); }
};

bool operator==(const TKeyAssignment &a, const TKeyAssignment &b);
bool operator==(const TPoleTriple &a, const TPoleTriple &b);

namespace ClassificationSettings {
// The operator's scheme from the settings; the sandstone preset when none is stored or the
// stored text is not a usable scheme.
TClassificationScheme StoredScheme();
// False, with the reason, when the settings cannot be written.
bool StoreScheme(const TClassificationScheme &scheme, QString *error = nullptr);
// The triple last drawn, by name; empty when none was stored.
QString StoredTriple();
void StoreTriple(const QString &tripleName);
} // namespace ClassificationSettings

// Reads a scheme file (the JSON of ToJson) or, when the text names a preset, that preset.
// False with the reason when neither.
bool LoadClassificationScheme(const QString &presetOrFile, TClassificationScheme &scheme,
                              QString &error);
