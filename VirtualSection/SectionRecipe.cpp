/*
 * Reads a thin-section recipe from JSON and checks it before anyone uses it. Load finds the bytes,
 * in a built-in resource or a file, and Parse checks the top level, has ParseMineral check each
 * entry, then compares the entries with each other and scales their shares. The first failed check
 * ends the work with one sentence in error. The caller's recipe is assigned only after the last
 * check, so a failure leaves it as it was.
 */
#include "SectionRecipe.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

// The built-in recipes are resources of this static library: a program linking it registers
// them on first use.
static void RegisterBuiltInRecipes()
{
    static const bool registered = [] {
        // Q_INIT_RESOURCE cannot be used inside a namespace, so this function stays at global
        // scope. The static initialiser around it runs once, even when several threads arrive
        // together.
        Q_INIT_RESOURCE(recipes);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

// Shares are typed by people: a sum within this of 100 is taken as 100.
constexpr double shareSumTolerance = 0.5;
constexpr qint64 maximumRecipeBytes = 1 << 20;

const QStringList &BuiltIns()
{
    // Load makes the resource's file name from the lower-cased name, so a name added here needs a
    // matching JSON resource.
    static const QStringList names{QStringLiteral("Granite"), QStringLiteral("Sandstone")};
    return names;
}

bool ParseColour(const QJsonValue &value, QColor &colour)
{
    // QColor alone would also accept names such as "red" and the short form "#rgb".
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!value.isString() || !hex.match(value.toString()).hasMatch())
        return false;
    colour = QColor(value.toString());
    return colour.isValid();
}

bool ParseMineral(const QJsonValue &value, int index, TRecipeMineral &mineral, QString &error)
{
    // Entries count from 0 but messages from 1. The number identifies the mineral until its name
    // has been read.
    const QString where = QStringLiteral("Mineral %1 of the recipe").arg(index + 1);
    if (!value.isObject()) {
        error = where + QStringLiteral(" is not an object.");
        return false;
    }
    const QJsonObject object = value.toObject();
    mineral.name = object.value(QStringLiteral("name")).toString().trimmed();
    if (mineral.name.isEmpty()) {
        error = where + QStringLiteral(" has no name.");
        return false;
    }
    const QString named = QStringLiteral("The mineral \"%1\"").arg(mineral.name);
    const QString key = object.value(QStringLiteral("key")).toString();
    // The size counts UTF-16 units, so a character that needs a surrogate pair is refused.
    if (key.size() != 1 || !key.at(0).isLetterOrNumber()) {
        error = named + QStringLiteral(" needs a key of one letter or digit.");
        return false;
    }
    // Upper case makes "q" and "Q" the same key, which the duplicate check in Parse depends on.
    mineral.key = key.at(0).toUpper();
    const QJsonValue share = object.value(QStringLiteral("share"));
    mineral.sharePercent = share.toDouble(-1);
    // A missing share or one given as text, such as "30", reads as -1 and is no JSON number, so it
    // is refused.
    if (!share.isDouble() || !(mineral.sharePercent > 0) || mineral.sharePercent > 100) {
        error = named + QStringLiteral(" needs a share above 0 and at most 100 (per cent of the "
                                       "area).");
        return false;
    }
    // A missing grainSize reads as an empty object, leaving the mean at -1 and the spread at its
    // default.
    const QJsonObject size = object.value(QStringLiteral("grainSize")).toObject();
    mineral.grainMeanMicrons = size.value(QStringLiteral("mean")).toDouble(-1);
    // Written as a negated range so that a NaN, for which every comparison is false, would be
    // refused too.
    if (!(mineral.grainMeanMicrons >= SectionRecipe::minimumGrainMicrons &&
          mineral.grainMeanMicrons <= SectionRecipe::maximumGrainMicrons)) {
        error = named + QStringLiteral(" needs a mean grain size from %1 to %2 micrometres.")
                            .arg(SectionRecipe::minimumGrainMicrons)
                            .arg(SectionRecipe::maximumGrainMicrons);
        return false;
    }
    // The default 0.5 also replaces a spread that is not a number.
    mineral.grainSpread = size.value(QStringLiteral("spread")).toDouble(0.5);
    if (!(mineral.grainSpread >= 0 && mineral.grainSpread <= 1)) {
        error = named + QStringLiteral(" needs a grain-size spread from 0 to 1.");
        return false;
    }
    if (!ParseColour(object.value(QStringLiteral("plane")), mineral.plane) ||
        !ParseColour(object.value(QStringLiteral("crossed")), mineral.crossed)) {
        error = named + QStringLiteral(" needs its colours in plane and crossed light as "
                                       "\"#rrggbb\".");
        return false;
    }
    return true;
}

} // namespace

namespace SectionRecipe {

bool Parse(const QByteArray &json, TSectionRecipe &recipe, QString &error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        error = QStringLiteral("The recipe is not a JSON object.");
        return false;
    }
    const QJsonObject root = document.object();
    TSectionRecipe read;
    read.name = root.value(QStringLiteral("name")).toString().trimmed();
    read.description = root.value(QStringLiteral("description")).toString().trimmed();
    if (read.name.isEmpty()) {
        error = QStringLiteral("The recipe has no name.");
        return false;
    }
    // A missing or wrongly typed list reads as an empty array and fails with the same message as
    // an empty one.
    const QJsonArray minerals = root.value(QStringLiteral("minerals")).toArray();
    if (minerals.isEmpty() || minerals.size() > maximumMinerals) {
        error = QStringLiteral("The recipe needs from 1 to %1 minerals.").arg(maximumMinerals);
        return false;
    }
    QSet<QString> names;
    QSet<QChar> keys;
    double sum = 0;
    for (int i = 0; i < minerals.size(); ++i) {
        TRecipeMineral mineral;
        if (!ParseMineral(minerals.at(i), i, mineral, error))
            return false;
        // Names are compared in lower case, so "Quartz" and "quartz" clash. The sets hold only
        // earlier minerals, so the message names the later of the two.
        if (names.contains(mineral.name.toLower()) || keys.contains(mineral.key)) {
            error = QStringLiteral("The mineral \"%1\" repeats another's name or key.")
                        .arg(mineral.name);
            return false;
        }
        names.insert(mineral.name.toLower());
        keys.insert(mineral.key);
        sum += mineral.sharePercent;
        read.minerals.append(mineral);
    }
    // A sum of 99.6 passes and 99.4 does not. After 99.6, a share of 30 is scaled to 30 * 100 /
    // 99.6, about 30.12. Passing this check also keeps the divisor away from zero.
    if (std::fabs(sum - 100) > shareSumTolerance) {
        error = QStringLiteral("The shares of the recipe's minerals add up to %1 %, not 100 %.")
                    .arg(sum, 0, 'g', 6);
        return false;
    }
    // What is left of the rounding goes to every mineral alike, so the shares are exact.
    for (TRecipeMineral &mineral : read.minerals)
        mineral.sharePercent *= 100 / sum;
    recipe = read;
    return true;
}

bool Load(const QString &nameOrPath, TSectionRecipe &recipe, QString &error, QByteArray *json)
{
    RegisterBuiltInRecipes();
    // Whatever is no built-in name is taken as a path. "GRANITE" leads to
    // ":/VirtualSection/granite.json" even when a file of that name lies in the current folder;
    // "./GRANITE" reaches the file.
    QString path = nameOrPath;
    for (const QString &name : BuiltIns())
        if (nameOrPath.compare(name, Qt::CaseInsensitive) == 0)
            path = QStringLiteral(":/VirtualSection/%1.json").arg(name.toLower());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read the recipe \"%1\": %2.").arg(nameOrPath,
                                                                        file.errorString());
        return false;
    }
    // A file of exactly 1048576 bytes is still accepted.
    if (file.size() > maximumRecipeBytes) {
        error = QStringLiteral("The recipe \"%1\" is too large for a recipe.").arg(nameOrPath);
        return false;
    }
    QString why;
    // The limit is given again here, so a file that grows after the size check cannot bring in
    // more.
    const QByteArray text = file.read(maximumRecipeBytes);
    if (!Parse(text, recipe, why)) {
        error = QStringLiteral("Cannot use the recipe \"%1\": %2").arg(nameOrPath, why);
        return false;
    }
    // The caller gets the bytes as they were read, with the shares unscaled, and only for a recipe
    // that passed.
    if (json)
        *json = text;
    return true;
}

QStringList BuiltInNames()
{
    return BuiltIns();
}

} // namespace SectionRecipe
