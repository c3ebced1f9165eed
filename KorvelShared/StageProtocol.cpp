/*
 * Keeps one table that pairs each protocol's name with a function that builds it; the default, the
 * list of names and the lookup all read it.
 */
#include "StageProtocol.h"

#include "HexAxisProtocol.h"

namespace {

struct TProtocolMaker
{
    QString name;
    std::function<std::unique_ptr<IStageProtocol>(TStageLine)> make;
};

// The default first.
const std::vector<TProtocolMaker> &Makers()
{
    // Built once, on first use; its order counts, as DefaultName takes the first row.
    static const std::vector<TProtocolMaker> makers = {
        {THexAxisProtocol::ProtocolName(),
         [](TStageLine line) { return std::make_unique<THexAxisProtocol>(std::move(line)); }},
    };
    return makers;
}

} // namespace

namespace StageProtocols {

QString DefaultName()
{
    return Makers().front().name;
}

QStringList Names()
{
    QStringList names;
    for (const TProtocolMaker &maker : Makers())
        names << maker.name;
    return names;
}

std::unique_ptr<IStageProtocol> Make(const QString &name, TStageLine line)
{
    for (const TProtocolMaker &maker : Makers()) {
        // The line is moved only on an exact, case-sensitive match.
        if (maker.name == name)
            return maker.make(std::move(line));
    }
    return nullptr;
}

} // namespace StageProtocols
