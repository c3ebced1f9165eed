// The simulator's command splitter on any byte stream, cut into any chunks: every byte comes
// out in one command or noise fragment, in order; the cuts do not change the commands; moves
// carry positions in range; nothing is held back after an idle gap.

#include "CommandSplitter.h"
#include "FuzzSupport.h"

#include <QList>

namespace {

QString Describe(const QList<TStageCommand> &commands)
{
    QStringList lines;
    for (const TStageCommand &command : commands)
        lines << command.LogLine();
    return lines.join(" ");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PrepareFuzzRun();
    TFuzzInput input(data, size);
    const int cut = 1 + input.Choice(16);
    const QByteArray stream = input.Rest();

    TCommandSplitter whole;
    QList<TStageCommand> fromWhole = whole.Feed(stream);
    fromWhole += whole.IdleGap();
    FUZZ_CHECK(!whole.HasPending(), QString::fromLatin1(stream.toHex()));

    TCommandSplitter pieces;
    QList<TStageCommand> fromPieces;
    for (int at = 0; at < stream.size(); at += cut)
        fromPieces += pieces.Feed(stream.mid(at, cut));
    fromPieces += pieces.IdleGap();

    QByteArray joined;
    for (const TStageCommand &command : fromWhole) {
        joined += command.bytes;
        if (command.kind == TStageCommand::TKind::Noise)
            FUZZ_CHECK(command.bytes.size() <= TCommandSplitter::maxNoiseFragment,
                       command.LogLine());
        if (command.kind == TStageCommand::TKind::Move)
            FUZZ_CHECK(command.position >= 0 && (command.axis == 'X' || command.axis == 'Y'),
                       command.LogLine());
    }
    FUZZ_CHECK(joined == stream, Describe(fromWhole));
    FUZZ_CHECK(Describe(fromWhole) == Describe(fromPieces),
               Describe(fromWhole) + " <> " + Describe(fromPieces));
    return 0;
}
