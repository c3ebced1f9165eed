/*
 * Builds a stage on simulated port 1 and, on request, a slide on that stage, and lets a test read
 * the commands that result. A test calls ClearSent, then acts, then calls Sent with the number of
 * commands it expects. The free functions prepare shared registry values and areas and spell out
 * expected commands.
 */
#include "SlideOnStage.h"

#include "Registry.h"
#include "StageSimulator.h"

#include <QTest>

namespace {
const QString sharedKey = QStringLiteral("\\Software\\KorvelShared");
// Creation sends x home, y home and the identifier request.
constexpr int creationCommands = 3;
} // namespace

TSlideOnStage::TSlideOnStage(const TStageSimOptions &options) : port(1, options)
{
    stage = std::make_unique<TSteppingStage>();
    stage->Start();
    // Waiting here keeps the start-up commands from turning up later among those a test provokes;
    // after 3 seconds the constructor goes on regardless.
    port.sim.WaitForLogCount(creationCommands, 3000);
}

TSlideOnStage::~TSlideOnStage()
{
    // The slide was given a raw pointer to the stage, so it has to go first.
    slide.reset();
    stage.reset();
}

TMicroscopeSlide &TSlideOnStage::MakeSlide(qint32 nSkips)
{
    slide = std::make_unique<TMicroscopeSlide>(stage.get(), nSkips);
    return *slide;
}

void TSlideOnStage::ReleaseSlide()
{
    slide.reset();
}

void TSlideOnStage::ClearSent()
{
    // What the stage has written so far belongs to what came before.
    port.ClearLogged();
}

QStringList TSlideOnStage::Sent(int count, int timeoutMs) const
{
    return port.LogAfter(count, timeoutMs);
}

void StoreSharedValue(const QString &name, const QString &value)
{
    TRegistry registry;
    if (registry.OpenKey(sharedKey, true))
        registry.WriteString(name, value);
}

QString StoredSharedValue(const QString &name)
{
    TRegistry registry;
    if (!registry.OpenKey(sharedKey, false) || !registry.ValueExists(name))
        return QString();
    return registry.ReadString(name);
}

void GiveSlideALoggableArea(TMicroscopeSlide &slide)
{
    slide.areaOfInterest.Left = 1000;
    slide.areaOfInterest.Right = 21000;
    slide.areaOfInterest.Bottom = 1000;
    slide.areaOfInterest.Top = 11000;
    slide.coverageShape = csRectangular;
    slide.xStepSet = smDerived;
    slide.yStepSet = smDerived;
    slide.nTarget = 100;
}

QStringList AxisCommands(qint32 x, qint32 y)
{
    // Four is a minimum width: 1000 gives 03E8, and a value above 65535 would give five digits.
    const auto hex4 = [](qint32 value) {
        return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
    };
    return {QStringLiteral("0X") + hex4(x), QStringLiteral("0Y") + hex4(y)};
}

TRect AreaWithCorners(qint32 left, qint32 bottom, qint32 right, qint32 top)
{
    TRect area;
    area.Left = left;
    area.Bottom = bottom;
    area.Right = right;
    area.Top = top;
    return area;
}
