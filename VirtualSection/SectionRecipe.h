#pragma once
// What a virtual thin section is made of: its minerals, each with its share of the area, the
// size of its grains and its colour in plane- and cross-polarised light. A recipe is a small
// JSON file:
//
//   { "name": "Granite", "description": "…",
//     "minerals": [ { "name": "Quartz", "key": "Q", "share": 30,
//                     "grainSize": { "mean": 900, "spread": 0.6 },
//                     "plane": "#f3f1ea", "crossed": "#d9dadb" }, … ] }
//
// share is a percentage of the area (the shares add up to 100), grainSize.mean the mean grain
// diameter in micrometres (10 to 20000) and grainSize.spread how far a grain strays from it
// (0 all alike, 1 the widest), plane and crossed the colours "#rrggbb" in plane-polarised and
// cross-polarised light (black in crossed light for an isotropic mineral). key is the letter
// an operator would press for it; names and keys are distinct.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

struct TRecipeMineral
{
    QString name;
    QChar key;
    double sharePercent = 0;
    double grainMeanMicrons = 0;
    double grainSpread = 0;
    QColor plane;
    QColor crossed;
};

struct TSectionRecipe
{
    QString name;
    QString description;
    QVector<TRecipeMineral> minerals;
};

namespace SectionRecipe {

constexpr double minimumGrainMicrons = 10;
constexpr double maximumGrainMicrons = 20000;
constexpr int maximumMinerals = 64;

// Reads a recipe from its JSON text. False with error set to a sentence for the user when the
// text is not a recipe; recipe is then left as it was.
bool Parse(const QByteArray &json, TSectionRecipe &recipe, QString &error);
// Reads the recipe file at path (or one of the built-in recipes by its name); json, when
// given, receives the recipe's text as read, so that what was used can be kept.
bool Load(const QString &nameOrPath, TSectionRecipe &recipe, QString &error,
          QByteArray *json = nullptr);
// The names of the recipes shipped with the program ("Granite", "Sandstone").
QStringList BuiltInNames();

} // namespace SectionRecipe
