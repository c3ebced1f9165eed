#include "StageController.h"

#include <stdexcept>

TStageController::TStageController(const TStageSimOptions &options) : m_options(options) {}

QByteArray TStageController::Execute(const TStageCommand &command)
{
    if (command.kind == TStageCommand::TKind::Noise)
        return {};
    if (command.kind == TStageCommand::TKind::Move)
        Move(command.axis, command.position);
    return ReplyTo(command);
}

int TStageController::Position(char axis) const
{
    if (axis == 'X' || axis == 'x')
        return m_x;
    if (axis == 'Y' || axis == 'y')
        return m_y;
    throw std::invalid_argument(std::string("TStageController::Position: no axis ") + axis);
}

bool TStageController::IsEarlyFirmwareMagicTarget(int position)
{
    return position / 256 + position % 256 == 256;
}

void TStageController::Move(char axis, int position)
{
    if (m_options.earlyFirmware && IsEarlyFirmwareMagicTarget(position))
        return;
    (axis == 'X' ? m_x : m_y) = position;
}

QByteArray TStageController::ReplyTo(const TStageCommand &command) const
{
    if (m_options.silent)
        return {};
    if (m_options.unknown)
        return "?";
    switch (command.kind) {
    case TStageCommand::TKind::Identify:
        return m_options.serialText;
    case TStageCommand::TKind::UniqueId:
        return m_options.idText;
    case TStageCommand::TKind::Move:
        return m_options.moveReply;
    case TStageCommand::TKind::Noise:
        break;
    }
    return {};
}
