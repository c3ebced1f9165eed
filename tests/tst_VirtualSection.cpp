// The virtual thin section: its recipes (the built-in ones, and the errors a bad recipe file
// gets), its determinism (the same seed and position give the same pixels, whatever was drawn
// before), its true modal composition against the recipe over many random points, and the
// frame's centre pixel showing the true mineral under the cross-hairs.

#include "SectionRecipe.h"
#include "VirtualSection.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <cmath>

namespace {

// Minerals of plainly different colours, so that a pixel tells its mineral.
const QByteArray distinctRecipe = R"({
  "name": "Test rock",
  "minerals": [
    {"name": "Red", "key": "R", "share": 50, "grainSize": {"mean": 800, "spread": 0.8},
     "plane": "#c80000", "crossed": "#00c800"},
    {"name": "Blue", "key": "B", "share": 30, "grainSize": {"mean": 300, "spread": 0.5},
     "plane": "#0000c8", "crossed": "#c8c800"},
    {"name": "Grey", "key": "G", "share": 20, "grainSize": {"mean": 150, "spread": 1},
     "plane": "#808080", "crossed": "#000000"}
  ]
})";

TSectionRecipe Parsed(const QByteArray &json)
{
    TSectionRecipe recipe;
    QString error;
    if (!SectionRecipe::Parse(json, recipe, error))
        qFatal("%s", qPrintable(error));
    return recipe;
}

TSectionRecipe BuiltIn(const QString &name)
{
    TSectionRecipe recipe;
    QString error;
    if (!SectionRecipe::Load(name, recipe, error))
        qFatal("%s", qPrintable(error));
    return recipe;
}

QByteArray FrameHash(const QImage &frame)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int y = 0; y < frame.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(frame.constScanLine(y)),
                                    frame.width() * 4));
    return hash.result().toHex();
}

TFrameRequest Request(QPointF centre, double objective, bool crossed)
{
    TFrameRequest request;
    request.centreMicrons = centre;
    request.objective = objective;
    request.crossed = crossed;
    return request;
}

// How far pixel lies from the colour's line through black: a grain is drawn in its mineral's
// colour made lighter or darker.
double ColourDistance(QRgb pixel, QRgb colour)
{
    const double p[] = {double(qRed(pixel)), double(qGreen(pixel)), double(qBlue(pixel))};
    const double c[] = {double(qRed(colour)), double(qGreen(colour)), double(qBlue(colour))};
    const double cc = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    const double t = cc > 0 ? std::clamp((p[0] * c[0] + p[1] * c[1] + p[2] * c[2]) / cc, 0.0, 1.2)
                            : 0.0;
    double sum = 0;
    for (int i = 0; i < 3; ++i)
        sum += (p[i] - t * c[i]) * (p[i] - t * c[i]);
    return std::sqrt(sum);
}

} // namespace

class tst_VirtualSection : public QObject
{
    Q_OBJECT
private slots:
    void builtInRecipes_data();
    void builtInRecipes();
    void badRecipe_data();
    void badRecipe();
    void sharesAreScaledToExactlyAHundred();
    void sameSeedAndPositionGiveTheSamePixels_data();
    void sameSeedAndPositionGiveTheSamePixels();
    void anotherSeedGivesAnotherSlide();
    void trueCompositionMatchesTheRecipe_data();
    void trueCompositionMatchesTheRecipe();
    void centrePixelShowsTheTrueMineral_data();
    void centrePixelShowsTheTrueMineral();
    void frameFollowsTheStage();
};

void tst_VirtualSection::builtInRecipes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("minerals");
    QTest::newRow("granite") << "Granite"
                             << "Quartz,K-feldspar,Plagioclase,Biotite,Muscovite,Opaque";
    QTest::newRow("sandstone") << "sandstone"
                               << "Quartz,Feldspar,Rock fragment,Calcite cement,Pore";
}

void tst_VirtualSection::builtInRecipes()
{
    QFETCH(QString, name);
    QFETCH(QString, minerals);
    const TSectionRecipe recipe = BuiltIn(name);
    QStringList names;
    double sum = 0;
    for (const TRecipeMineral &mineral : recipe.minerals) {
        names.append(mineral.name);
        sum += mineral.sharePercent;
    }
    QCOMPARE(names.join(QLatin1Char(',')), minerals);
    QCOMPARE(sum, 100.0);
}

void tst_VirtualSection::badRecipe_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");
    const QByteArray quartz =
        R"("name": "Quartz", "key": "Q", "grainSize": {"mean": 500, "spread": 0.5}, "plane": "#ffffff", "crossed": "#cccccc")";
    auto rock = [](const QByteArray &minerals) {
        return QByteArray(R"({"name": "Rock", "minerals": [)") + minerals + "]}";
    };
    QTest::newRow("not JSON") << QByteArray("name: granite") << "The recipe is not a JSON object.";
    QTest::newRow("no name") << QByteArray(R"({"minerals": []})") << "The recipe has no name.";
    QTest::newRow("no minerals") << rock("") << "The recipe needs from 1 to 64 minerals.";
    QTest::newRow("mineral without a name")
        << rock(R"({"key": "Q"})") << "Mineral 1 of the recipe has no name.";
    QTest::newRow("key of two letters")
        << rock(R"({"name": "Quartz", "key": "Qz"})")
        << "The mineral \"Quartz\" needs a key of one letter or digit.";
    QTest::newRow("share of nothing")
        << rock("{" + quartz + R"(, "share": 0})")
        << "The mineral \"Quartz\" needs a share above 0 and at most 100 (per cent of the area).";
    QTest::newRow("shares short of 100")
        << rock("{" + quartz + R"(, "share": 90})")
        << "The shares of the recipe's minerals add up to 90 %, not 100 %.";
    QTest::newRow("grain too small")
        << rock(R"({"name": "Quartz", "key": "Q", "share": 100, "grainSize": {"mean": 5}})")
        << "The mineral \"Quartz\" needs a mean grain size from 10 to 20000 micrometres.";
    QTest::newRow("spread above 1")
        << rock(R"({"name": "Quartz", "key": "Q", "share": 100, "grainSize": {"mean": 500, "spread": 2}})")
        << "The mineral \"Quartz\" needs a grain-size spread from 0 to 1.";
    QTest::newRow("colour by name")
        << rock(R"({"name": "Quartz", "key": "Q", "share": 100, "grainSize": {"mean": 500}, "plane": "white", "crossed": "#cccccc"})")
        << "The mineral \"Quartz\" needs its colours in plane and crossed light as \"#rrggbb\".";
    QTest::newRow("key twice")
        << rock("{" + quartz + R"(, "share": 50}, {)" + QByteArray(quartz).replace("\"Quartz\"", "\"Chert\"") +
                R"(, "share": 50})")
        << "The mineral \"Chert\" repeats another's name or key.";
}

void tst_VirtualSection::badRecipe()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    TSectionRecipe recipe = Parsed(distinctRecipe);
    QString why;
    QVERIFY(!SectionRecipe::Parse(json, recipe, why));
    QCOMPARE(why, error);
    QCOMPARE(recipe.name, QStringLiteral("Test rock")); // left as it was
}

void tst_VirtualSection::sharesAreScaledToExactlyAHundred()
{
    QByteArray json = distinctRecipe;
    json.replace("\"share\": 20", "\"share\": 19.7");
    const TSectionRecipe recipe = Parsed(json);
    QCOMPARE(recipe.minerals.at(0).sharePercent, 50 * 100 / 99.7);
    QCOMPARE(recipe.minerals.at(0).sharePercent + recipe.minerals.at(1).sharePercent +
                 recipe.minerals.at(2).sharePercent,
             100.0);
}

void tst_VirtualSection::sameSeedAndPositionGiveTheSamePixels_data()
{
    QTest::addColumn<QString>("recipe");
    QTest::addColumn<double>("objective");
    QTest::addColumn<bool>("crossed");
    QTest::newRow("granite 10x plane") << "Granite" << 10.0 << false;
    QTest::newRow("granite 4x crossed") << "Granite" << 4.0 << true;
    QTest::newRow("sandstone 40x plane") << "Sandstone" << 40.0 << false;
}

void tst_VirtualSection::sameSeedAndPositionGiveTheSamePixels()
{
    QFETCH(QString, recipe);
    QFETCH(double, objective);
    QFETCH(bool, crossed);
    const QPointF here(23456.5, 12345.25);
    TVirtualSection first(BuiltIn(recipe), 77);
    const QByteArray hash = FrameHash(first.Frame(Request(here, objective, crossed)));
    // Drawing elsewhere in between leaves nothing behind that changes the frame.
    first.Frame(Request(QPointF(1000, 30000), objective, crossed));
    QCOMPARE(FrameHash(first.Frame(Request(here, objective, crossed))), hash);
    TVirtualSection second(BuiltIn(recipe), 77);
    QCOMPARE(FrameHash(second.Frame(Request(here, objective, crossed))), hash);
    // And it is a picture of grains, not one colour.
    const QImage frame = second.Frame(Request(here, objective, crossed));
    QSet<QRgb> colours;
    for (int y = 0; y < frame.height(); y += 16)
        for (int x = 0; x < frame.width(); x += 16)
            colours.insert(frame.pixel(x, y));
    QVERIFY2(colours.size() > 3, qPrintable(QString::number(colours.size())));
}

void tst_VirtualSection::anotherSeedGivesAnotherSlide()
{
    const QPointF here(20000, 15000);
    TVirtualSection one(BuiltIn(QStringLiteral("Granite")), 1);
    TVirtualSection two(BuiltIn(QStringLiteral("Granite")), 2);
    QVERIFY(FrameHash(one.Frame(Request(here, 10, false))) !=
            FrameHash(two.Frame(Request(here, 10, false))));
}

void tst_VirtualSection::trueCompositionMatchesTheRecipe_data()
{
    QTest::addColumn<QString>("recipe");
    QTest::addColumn<quint64>("seed");
    QTest::newRow("granite") << "Granite" << quint64(1);
    QTest::newRow("granite, another seed") << "Granite" << quint64(987654321);
    QTest::newRow("sandstone") << "Sandstone" << quint64(42);
}

// Random points over the default travel (52.5 x 36.9 mm), as many as a long count: each
// mineral's share of them must lie within four standard errors of its share in the recipe, as
// a count of the real slide would. (Like a real slide, the travel's own shares stray from the
// recipe's a little, up to a point in a hundred for the coarse minerals of the granite.)
void tst_VirtualSection::trueCompositionMatchesTheRecipe()
{
    QFETCH(QString, recipe);
    QFETCH(quint64, seed);
    const TSectionRecipe read = BuiltIn(recipe);
    const TVirtualSection section(read, seed);
    constexpr int points = 10000;
    QVector<int> hits(read.minerals.size());
    QRandomGenerator random(12345);
    for (int i = 0; i < points; ++i) {
        const QPointF at(random.bounded(52500.0), random.bounded(36900.0));
        ++hits[section.MineralAt(at)];
    }
    for (int m = 0; m < read.minerals.size(); ++m) {
        const double p = read.minerals.at(m).sharePercent / 100;
        const double bound = 4 * std::sqrt(p * (1 - p) / points);
        const double seen = double(hits.at(m)) / points;
        QVERIFY2(std::fabs(seen - p) <= bound,
                 qPrintable(QStringLiteral("%1: %2 of the points, the recipe %3 (± %4)")
                                .arg(read.minerals.at(m).name)
                                .arg(seen)
                                .arg(p)
                                .arg(bound)));
    }
}

void tst_VirtualSection::centrePixelShowsTheTrueMineral_data()
{
    QTest::addColumn<bool>("crossed");
    QTest::addColumn<double>("objective");
    QTest::newRow("plane 10x") << false << 10.0;
    QTest::newRow("crossed 10x") << true << 10.0;
    QTest::newRow("plane 40x") << false << 40.0;
}

// At random positions the pixel under the cross-hairs is nearer the true mineral's colour
// than any other mineral's (the boundary lines, darker, aside).
void tst_VirtualSection::centrePixelShowsTheTrueMineral()
{
    QFETCH(bool, crossed);
    QFETCH(double, objective);
    const TSectionRecipe recipe = Parsed(distinctRecipe);
    TVirtualSection section(recipe, 9);
    QRandomGenerator random(99);
    int checked = 0;
    QSet<int> seen;
    for (int i = 0; i < 60; ++i) {
        const QPointF at(random.bounded(50000.0), random.bounded(35000.0));
        TFrameRequest request = Request(at, objective, crossed);
        request.size = QSize(160, 120);
        const double pixel = fieldNumberMm * 1000 / objective / request.size.width();
        const TSectionSample truth = section.Sample(at, 1.2 * pixel);
        QCOMPARE(truth.mineral, section.MineralAt(at));
        const QRgb centre = section.Frame(request).pixel(80, 60);
        if (truth.boundary)
            continue;
        int nearest = 0;
        for (int m = 1; m < recipe.minerals.size(); ++m) {
            const QColor &a = crossed ? recipe.minerals.at(m).crossed : recipe.minerals.at(m).plane;
            const QColor &b = crossed ? recipe.minerals.at(nearest).crossed
                                      : recipe.minerals.at(nearest).plane;
            if (ColourDistance(centre, a.rgb()) < ColourDistance(centre, b.rgb()))
                nearest = m;
        }
        // Between crossed polars a grain at extinction is dark whatever it is: only bright
        // ones tell their mineral.
        if (crossed && qGray(centre) < 15)
            continue;
        QCOMPARE(recipe.minerals.at(nearest).name, recipe.minerals.at(truth.mineral).name);
        seen.insert(truth.mineral);
        ++checked;
    }
    QVERIFY2(checked >= 25, qPrintable(QString::number(checked)));
    QVERIFY(seen.size() >= 2);
}

// Moving the stage by one pixel's width moves the picture by one pixel the other way.
void tst_VirtualSection::frameFollowsTheStage()
{
    TVirtualSection section(BuiltIn(QStringLiteral("Granite")), 5);
    TFrameRequest request = Request(QPointF(30000, 20000), 10, false);
    const double pixel = fieldNumberMm * 1000 / 10 / request.size.width();
    const QImage before = section.Frame(request);
    request.centreMicrons += QPointF(10 * pixel, 0);
    const QImage after = section.Frame(request);
    QCOMPARE(after.copy(0, 0, 600, 480), before.copy(10, 0, 600, 480));
    request.centreMicrons += QPointF(0, 5 * pixel); // up on the stage: the picture moves down
    const QImage higher = section.Frame(request);
    QCOMPARE(higher.copy(0, 5, 640, 475), after.copy(0, 0, 640, 475));
}

QTEST_GUILESS_MAIN(tst_VirtualSection)
#include "tst_VirtualSection.moc"
