/*
 * Keeps the description of a count (who, what, where, which keys and pattern) as a JSON file
 * beside its itemised file, and turns it back into a TCountIdentity. Writing builds one JSON
 * object and adds the recount and virtual section only when they are set. Reading checks the
 * format and version first, fills a scratch identity, and hands it to the caller only when nothing
 * was refused. A reason string carries the refusal through the nested readers: as long as it is
 * empty, the description is acceptable. DescribeSetUp fills the part that comes from the slide and
 * the options, and IdentityLines renders a short text for people.
 */
#include "CountIdentity.h"

#include "CategoryNames.h"
#include "KorvelLiteState.h"
#include "MicroscopeSlide.h"
#include "Process.h"
#include "SectionRecipe.h"
#include "TextFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>

namespace {

const QString formatName = QStringLiteral("korvel-count-identity");
// The reader accepts this number alone, so raising it turns away every file written before. The
// refusal message spells out the version it reads as text and has to change along with it.
const int formatVersion = 1;

// The seed here has 32 bits and so fits a JSON number exactly, unlike the section's seed, which is
// written as text.
QJsonObject RecountObject(const TRecountPlan &plan)
{
    QJsonArray positions;
    for (const QPoint &point : plan.positions)
        positions.append(QJsonArray{point.x(), point.y()});
    return QJsonObject{{QStringLiteral("of"), plan.recountOf},
                       {QStringLiteral("order"), plan.shuffled ? QStringLiteral("shuffled")
                                                               : QStringLiteral("original")},
                       {QStringLiteral("seed"), qint64(plan.seed)},
                       {QStringLiteral("positions_in_first"), plan.positionsInFirst},
                       {QStringLiteral("positions"), positions}};
}

// Fills plan as it goes, so after a false return it may hold half a recount; ParseCountIdentity
// passes a scratch copy for that reason. Each false return must set error, because the caller
// looks at the text and not at the result.
bool ReadRecount(const QJsonObject &object, TRecountPlan &plan, QString &error)
{
    plan.recountOf = object.value(QStringLiteral("of")).toString();
    const QString order = object.value(QStringLiteral("order")).toString();
    if (order != QLatin1String("shuffled") && order != QLatin1String("original")) {
        error = QStringLiteral("the recount's order is neither \"original\" nor \"shuffled\"");
        return false;
    }
    plan.shuffled = order == QLatin1String("shuffled");
    // A missing or non-numeric seed becomes -1 and fails the range test. The range is tested
    // before the cast, since casting a double too large for qint64 is undefined; the last
    // comparison then refuses fractions, as 1.5 does not equal 1.
    const double seed = object.value(QStringLiteral("seed")).toDouble(-1);
    if (seed < 0 || seed > 4294967295.0 || seed != qint64(seed)) {
        error = QStringLiteral("the recount's seed is not a whole number from 0 to 4294967295");
        return false;
    }
    plan.seed = quint32(qint64(seed));
    plan.positionsInFirst = object.value(QStringLiteral("positions_in_first")).toInt();
    plan.positions.clear();
    for (const QJsonValue &value : object.value(QStringLiteral("positions")).toArray()) {
        const QJsonArray pair = value.toArray();
        if (pair.size() != 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble()) {
            error = QStringLiteral("a recount position is not a pair of numbers");
            return false;
        }
        plan.positions.append(QPoint(pair.at(0).toInt(), pair.at(1).toInt()));
    }
    // A missing or mistyped positions value reads as an empty array, runs through the loop above
    // without an error and is caught here.
    if (plan.recountOf.isEmpty() || plan.positions.isEmpty()) {
        error = QStringLiteral("the recount names no first count or no positions");
        return false;
    }
    return true;
}

// The seed goes as decimal text: a JSON number cannot hold every 64-bit seed exactly.
QJsonObject SectionObject(const TRecordedSection &section)
{
    // The recipe is embedded as a JSON object, not as quoted text, so its own spacing is not kept.
    return QJsonObject{
        {QStringLiteral("recipe"), QJsonDocument::fromJson(section.recipeJson).object()},
        {QStringLiteral("recipe_from"), section.recipeSource},
        {QStringLiteral("seed"), QString::number(section.seed)},
        {QStringLiteral("x_microns_per_unit"), section.xMicronsPerUnit},
        {QStringLiteral("y_microns_per_unit"), section.yMicronsPerUnit}};
}

bool ReadSection(const QJsonObject &object, TRecordedSection &section, QString &error)
{
    const QJsonValue recipe = object.value(QStringLiteral("recipe"));
    // The recipe is written out again in compact form. Equality compares these bytes, so a recipe
    // held with other spacing before saving differs from the same recipe read back.
    section.recipeJson = QJsonDocument(recipe.toObject()).toJson(QJsonDocument::Compact);
    TSectionRecipe parsed;
    QString why;
    // When the value is not an object the parser is not run and why stays empty, which is how the
    // message below comes to say that it is missing.
    if (!recipe.isObject() || !SectionRecipe::Parse(section.recipeJson, parsed, why)) {
        error = QStringLiteral("the virtual section's recipe is not a recipe (") +
                (why.isEmpty() ? QStringLiteral("it is missing") : why) + QStringLiteral(")");
        return false;
    }
    section.recipeSource = object.value(QStringLiteral("recipe_from")).toString();
    // Two checks work together: the pattern keeps out signs such as "+5", which the conversion
    // would accept, and the conversion catches overflow, as 18446744073709551616 also has 20
    // digits but is one too large.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,20}$"));
    const QString seed = object.value(QStringLiteral("seed")).toString();
    bool ok = false;
    section.seed = seed.toULongLong(&ok);
    if (!ok || !digits.match(seed).hasMatch()) {
        error = QStringLiteral("the virtual section's seed is not a whole number from 0 to "
                               "18446744073709551615");
        return false;
    }
    section.xMicronsPerUnit = object.value(QStringLiteral("x_microns_per_unit")).toDouble(-1);
    section.yMicronsPerUnit = object.value(QStringLiteral("y_microns_per_unit")).toDouble(-1);
    // Written as !(x > 0) rather than x <= 0 so that a NaN fails as well; a missing value has
    // become -1 and fails the same way.
    if (!(section.xMicronsPerUnit > 0) || !(section.yMicronsPerUnit > 0) ||
        !std::isfinite(section.xMicronsPerUnit) || !std::isfinite(section.yMicronsPerUnit)) {
        error = QStringLiteral("the virtual section's micrometres per unit are not numbers "
                               "above 0");
        return false;
    }
    return true;
}

// A local time prints in ISO form without its offset. Converting it to a fixed offset first makes
// the text end in, for example, 14:05:00+02:00, so it still names one moment when read in another
// time zone.
QString TimeOf(const QDateTime &time)
{
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate);
}

} // namespace

// A field added to the plan must be added here too, or two plans that differ only in it compare
// equal.
bool TRecountPlan::operator==(const TRecountPlan &other) const
{
    return recountOf == other.recountOf && shuffled == other.shuffled && seed == other.seed &&
           positionsInFirst == other.positionsInFirst && positions == other.positions;
}

bool TRecordedSection::operator==(const TRecordedSection &other) const
{
    return recipeSource == other.recipeSource && recipeJson == other.recipeJson &&
           seed == other.seed && xMicronsPerUnit == other.xMicronsPerUnit &&
           yMicronsPerUnit == other.yMicronsPerUnit;
}

// The key names are compared in order as well as content, and the micron steps exactly, without
// tolerance.
bool TCountIdentity::operator==(const TCountIdentity &other) const
{
    return operatorName == other.operatorName && sample == other.sample &&
           slide == other.slide && keyMappingFile == other.keyMappingFile &&
           keyNames == other.keyNames && areaLeft == other.areaLeft &&
           areaBottom == other.areaBottom && areaRight == other.areaRight &&
           areaTop == other.areaTop && patternShape == other.patternShape &&
           xStep == other.xStep && yStep == other.yStep && xStepMicrons == other.xStepMicrons &&
           yStepMicrons == other.yStepMicrons && target == other.target &&
           started == other.started && ended == other.ended && recount == other.recount &&
           section == other.section;
}

// Only the last extension is replaced: "S1.a.txt" gives "S1.a.korvel.json". Two itemised files in
// one folder that differ only in that extension would share a description.
QString CountIdentityPath(const QString &itemisedFile)
{
    const QFileInfo info(itemisedFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".korvel.json"));
}

QByteArray CountIdentityJson(const TCountIdentity &identity)
{
    // A JSON object holds each key once, so of two entries with the same key the later name wins.
    // It also sorts its keys, so the list read back is in key order whatever order it had here.
    QJsonObject keys;
    for (const auto &entry : identity.keyNames)
        keys.insert(entry.first, entry.second);
    QJsonObject root{
        {QStringLiteral("format"), formatName},
        {QStringLiteral("version"), formatVersion},
        {QStringLiteral("operator"), identity.operatorName},
        {QStringLiteral("sample"), identity.sample},
        {QStringLiteral("slide"), identity.slide},
        {QStringLiteral("key_mapping"),
         QJsonObject{{QStringLiteral("file"), identity.keyMappingFile},
                     {QStringLiteral("keys"), keys}}},
        {QStringLiteral("area_of_interest"),
         QJsonObject{{QStringLiteral("left"), identity.areaLeft},
                     {QStringLiteral("bottom"), identity.areaBottom},
                     {QStringLiteral("right"), identity.areaRight},
                     {QStringLiteral("top"), identity.areaTop}}},
        {QStringLiteral("pattern"),
         QJsonObject{{QStringLiteral("shape"), identity.patternShape},
                     {QStringLiteral("x_step"), identity.xStep},
                     {QStringLiteral("y_step"), identity.yStep},
                     {QStringLiteral("x_step_microns"), identity.xStepMicrons},
                     {QStringLiteral("y_step_microns"), identity.yStepMicrons},
                     {QStringLiteral("target"), identity.target}}},
        {QStringLiteral("started"), identity.started},
        {QStringLiteral("ended"), identity.ended}};
    // An absent member is how the file says there was no recount or no section. Writing an empty
    // one would make the reader refuse the whole file, since it checks whichever of them is
    // present.
    if (!identity.recount.IsEmpty())
        root.insert(QStringLiteral("recount"), RecountObject(identity.recount));
    if (!identity.section.IsEmpty())
        root.insert(QStringLiteral("virtual_section"), SectionObject(identity.section));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// On failure identity is left untouched and error, which may be null, gets the first reason found.
// JSON that is valid but not an object, such as an array, yields an empty root and is refused for
// its format.
bool ParseCountIdentity(const QByteArray &bytes, TCountIdentity &identity, QString *error)
{
    QString reason;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    const QJsonObject root = document.object();
    TCountIdentity read;
    if (parseError.error != QJsonParseError::NoError)
        reason = QStringLiteral("it is not JSON (") + parseError.errorString() +
                 QStringLiteral(" at byte ") + QString::number(parseError.offset) +
                 QStringLiteral(")");
    else if (root.value(QStringLiteral("format")).toString() != formatName)
        reason = QStringLiteral("it is not a count's description");
    else if (root.value(QStringLiteral("version")).toInt() != formatVersion)
        reason = QStringLiteral("it is of version ") +
                 QString::number(root.value(QStringLiteral("version")).toInt()) +
                 QStringLiteral(", this program reads version 1");
    // Plain fields are lenient: a missing or mistyped one becomes empty text or 0 and is not an
    // error. Only the recount and the section are checked strictly.
    if (reason.isEmpty()) {
        read.operatorName = root.value(QStringLiteral("operator")).toString();
        read.sample = root.value(QStringLiteral("sample")).toString();
        read.slide = root.value(QStringLiteral("slide")).toString();
        const QJsonObject mapping = root.value(QStringLiteral("key_mapping")).toObject();
        read.keyMappingFile = mapping.value(QStringLiteral("file")).toString();
        const QJsonObject keys = mapping.value(QStringLiteral("keys")).toObject();
        for (auto it = keys.constBegin(); it != keys.constEnd(); ++it)
            read.keyNames.append(qMakePair(it.key(), it.value().toString()));
        const QJsonObject area = root.value(QStringLiteral("area_of_interest")).toObject();
        read.areaLeft = area.value(QStringLiteral("left")).toInt();
        read.areaBottom = area.value(QStringLiteral("bottom")).toInt();
        read.areaRight = area.value(QStringLiteral("right")).toInt();
        read.areaTop = area.value(QStringLiteral("top")).toInt();
        const QJsonObject pattern = root.value(QStringLiteral("pattern")).toObject();
        read.patternShape = pattern.value(QStringLiteral("shape")).toString();
        read.xStep = pattern.value(QStringLiteral("x_step")).toInt();
        read.yStep = pattern.value(QStringLiteral("y_step")).toInt();
        read.xStepMicrons = pattern.value(QStringLiteral("x_step_microns")).toDouble();
        read.yStepMicrons = pattern.value(QStringLiteral("y_step_microns")).toDouble();
        read.target = pattern.value(QStringLiteral("target")).toInt();
        read.started = root.value(QStringLiteral("started")).toString();
        read.ended = root.value(QStringLiteral("ended")).toString();
        if (root.contains(QStringLiteral("recount")))
            ReadRecount(root.value(QStringLiteral("recount")).toObject(), read.recount, reason);
        // Skipped once the recount was refused, so that its reason is not overwritten by one about
        // the section.
        if (reason.isEmpty() && root.contains(QStringLiteral("virtual_section")))
            ReadSection(root.value(QStringLiteral("virtual_section")).toObject(), read.section,
                        reason);
    }
    if (!reason.isEmpty()) {
        if (error)
            *error = reason;
        return false;
    }
    identity = read;
    return true;
}

// Absent and damaged are kept apart so that a caller can accept a count without a description yet
// report one that cannot be read. error is set only for irDamaged, and identity changes only for
// irRead.
TIdentityRead ReadCountIdentity(const QString &itemisedFile, TCountIdentity &identity,
                                QString *error)
{
    const QString path = CountIdentityPath(itemisedFile);
    if (!QFileInfo(path).isFile())
        return TIdentityRead::irAbsent;
    QFile file(path);
    QString reason;
    if (!file.open(QIODevice::ReadOnly))
        reason = file.errorString();
    else if (ParseCountIdentity(file.readAll(), identity, &reason))
        return TIdentityRead::irRead;
    if (error)
        *error = QStringLiteral("The count's description ") + QDir::toNativeSeparators(path) +
                 QStringLiteral(" cannot be read: ") + reason + QLatin1Char('.');
    return TIdentityRead::irDamaged;
}

bool WriteCountIdentity(const QString &itemisedFile, const TCountIdentity &identity,
                        QString *error)
{
    QString reason;
    const QString path = CountIdentityPath(itemisedFile);
    if (WriteBytesAtomically(path, CountIdentityJson(identity), &reason))
        return true;
    if (error)
        *error = QStringLiteral("The count's description ") + QDir::toNativeSeparators(path) +
                 QStringLiteral(" could not be written: ") + reason;
    return false;
}

// Leaves the operator, sample, slide, times, recount and section alone; those are the caller's to
// fill.
void DescribeSetUp(const TMicroscopeSlide &slide, const CKLState &klState,
                   TCountIdentity &identity)
{
    identity.keyMappingFile = klState.lgFileName3;
    // Cleared before the file is tried, so an identity used again does not keep the names of an
    // earlier mapping. If the mapping cannot be read, its file name is still recorded, with no
    // names.
    identity.keyNames.clear();
    TCategoryNames names;
    if (!klState.lgFileName3.isEmpty() &&
        TCategoryNames::FromFile(klState.lgFileName3, names, nullptr)) {
        for (const QString &key : names.Keys())
            identity.keyNames.append(qMakePair(key, names.NameOf(key)));
    }
    identity.areaLeft = slide.areaOfInterest.Left;
    identity.areaBottom = slide.areaOfInterest.Bottom;
    identity.areaRight = slide.areaOfInterest.Right;
    identity.areaTop = slide.areaOfInterest.Top;
    identity.patternShape = TMicroscopeSlide::CoverageShapeName(slide.coverageShape);
    // Only the size of a step is recorded, not its sign: a step of -40 is stored as 40.
    identity.xStep = std::abs(slide.xStep);
    identity.yStep = std::abs(slide.yStep);
    identity.xStepMicrons = slide.xStepMicrons;
    identity.yStepMicrons = slide.yStepMicrons;
    identity.target = slide.nTarget;
}

QString IdentityTimeNow()
{
    return TimeOf(QDateTime::currentDateTime());
}

// Fields without a value produce no line, so an empty identity gives an empty list.
QStringList IdentityLines(const TCountIdentity &identity)
{
    QStringList lines;
    const auto add = [&lines](const QString &label, const QString &value) {
        if (!value.isEmpty())
            lines << label + QStringLiteral(": ") + value;
    };
    add(QStringLiteral("Operator"), identity.operatorName);
    add(QStringLiteral("Sample"), identity.sample);
    add(QStringLiteral("Slide"), identity.slide);
    // An end without a start is not shown; a start without an end stands alone, without the "to".
    if (!identity.started.isEmpty())
        add(QStringLiteral("Counted"),
            identity.started +
                (identity.ended.isEmpty() ? QString() : QStringLiteral(" to ") + identity.ended));
    // A recount of 50 out of 300 positions of S1 reads "Blind recount of: S1 (50 of 300 positions,
    // shuffled)".
    if (!identity.recount.IsEmpty())
        add(QStringLiteral("Blind recount of"),
            identity.recount.recountOf + QStringLiteral(" (") +
                QString::number(identity.recount.positions.size()) + QStringLiteral(" of ") +
                QString::number(identity.recount.positionsInFirst) +
                QStringLiteral(" positions, ") +
                (identity.recount.shuffled ? QStringLiteral("shuffled") : QStringLiteral("in the original order")) +
                QStringLiteral(")"));
    return lines;
}
