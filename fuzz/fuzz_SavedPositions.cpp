// The stored-positions reader on any file ends and keeps only positions inside the travel; and
// positions written are read back the same (a double quote in a name is stored as a single one).

#include "FuzzSupport.h"
#include "KORlibUtils.h"
#include "SavedPositionsFile.h"
#include "TextFile.h"

#include <QDir>
#include <QList>

namespace {

constexpr qint32 travelX = 52500;
constexpr qint32 travelY = 36900;

QString Describe(const QList<TNamedPosition> &positions)
{
    QStringList parts;
    for (const TNamedPosition &p : positions)
        parts << QStringLiteral("[%1] %2 %3").arg(p.name).arg(p.x).arg(p.y);
    return parts.join(" / ");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PrepareFuzzRun();
    TFuzzInput input(data, size);
    static QString file = QDir::homePath() + "/positions.txt";
    if (input.Flag()) {
        WriteBytesAtomically(file, input.Rest());
        for (const TNamedPosition &p : LoadSavedPositions(file, travelX, travelY))
            FUZZ_CHECK(p.x >= 0 && p.x <= travelX && p.y >= 0 && p.y <= travelY, Describe({p}));
        return 0;
    }
    QList<TNamedPosition> written;
    while (!input.AtEnd() && written.size() < 20) {
        TNamedPosition p;
        for (const QChar c : Win1252::Decode(input.Bytes(24))) {
            if (c.unicode() >= 32 && c.unicode() != 127 && !(c.unicode() >= 0x80 && c.unicode() < 0xA0))
                p.name += c;
        }
        // As the store dialog hands a name over: trimmed, not empty.
        p.name = TrimmedText(p.name);
        if (p.name.isEmpty())
            continue;
        p.x = qint32(quint32(input.Integer()) % quint32(travelX + 1));
        p.y = qint32(quint32(input.Integer()) % quint32(travelY + 1));
        written << p;
    }
    QString name = file;
    SaveSavedPositions(name, written);
    const QList<TNamedPosition> read = LoadSavedPositions(name, travelX, travelY);
    QList<TNamedPosition> expected = written;
    for (TNamedPosition &p : expected)
        p.name.replace(QLatin1Char('"'), QLatin1Char('\''));
    bool same = read.size() == expected.size();
    for (int i = 0; same && i < read.size(); ++i)
        same = read[i].name == expected[i].name && read[i].x == expected[i].x &&
               read[i].y == expected[i].y;
    FUZZ_CHECK(same, Describe(expected) + " => " + Describe(read));
    return 0;
}
