// The England Finder decoder on any text ends, refusing what is no reference; and the reference
// of every point of the travel decodes.

#include "FuzzSupport.h"
#include "GlobalValues.h"
#include "MicroscopeSlide.h"
#include "SteppingStage.h"
#include "TextFile.h"

#include <QDir>

namespace {

TMicroscopeSlide &Slide()
{
    static TMicroscopeSlide *slide = [] {
        // A stage whose port stands for no device: the decoder needs only its geometry.
        qputenv("KORVEL_COM1", QFile::encodeName(QDir::homePath() + "/no-such-device"));
        globalShared = new CGlobalValues;
        auto *stage = new TSteppingStage;
        stage->Start();
        return new TMicroscopeSlide(stage, 0);
    }();
    return *slide;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PrepareFuzzRun();
    const TMicroscopeSlide &slide = Slide();
    const TSteppingStage &stage = *slide.steppingStage;
    TFuzzInput input(data, size);
    if (input.Flag()) {
        const qint32 x = qint32(quint32(input.Integer()) % quint32(stage.maxExtensionX + 1));
        const qint32 y = qint32(quint32(input.Integer()) % quint32(stage.maxExtensionY + 1));
        const QString reference = slide.EnglandFinderReference(x, y);
        qint32 dx = 0, dy = 0;
        FUZZ_CHECK(slide.EnglandFinderToAbsoluteCoords(reference, dx, dy),
                   QStringLiteral("(%1, %2) -> %3").arg(x).arg(y).arg(reference));
        return 0;
    }
    const QString text = Win1252::Decode(input.Rest());
    qint32 x = 0, y = 0;
    if (!slide.EnglandFinderToAbsoluteCoords(text, x, y))
        FUZZ_CHECK(x == stage.x && y == stage.y, text);
    return 0;
}
