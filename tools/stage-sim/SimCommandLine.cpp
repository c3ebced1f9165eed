#include "SimCommandLine.h"

#include "CommandSplitter.h"
#include "StageSimulator.h"
#include "TextEscapes.h"

#include <QFile>

#ifndef KORVEL_VERSION
#define KORVEL_VERSION "unknown"
#endif

#include <functional>

namespace {

struct TOptionRule
{
    const char *name;
    bool takesValue;
    std::function<bool(TSimCommandLine &, const QByteArray &)> apply;
};

bool TakePath(QString &target, const QByteArray &value, TSimCommandLine &line, const char *name)
{
    if (value.isEmpty()) {
        line.error = QStringLiteral("%1 needs a file name").arg(QLatin1String(name));
        return false;
    }
    target = QFile::decodeName(value);
    return true;
}

bool TakeText(QByteArray &target, const QByteArray &value, TSimCommandLine &line, const char *name)
{
    QString reason;
    if (UnescapeText(value, target, reason))
        return true;
    line.error = QStringLiteral("%1: %2").arg(QLatin1String(name), reason);
    return false;
}

const QList<TOptionRule> &OptionRules()
{
    static const QList<TOptionRule> rules = {
        {"--link", true,
         [](TSimCommandLine &l, const QByteArray &v) {
             return TakePath(l.linkPath, v, l, "--link");
         }},
        {"--serial", true,
         [](TSimCommandLine &l, const QByteArray &v) {
             return TakeText(l.options.serialText, v, l, "--serial");
         }},
        {"--id", true,
         [](TSimCommandLine &l, const QByteArray &v) {
             return TakeText(l.options.idText, v, l, "--id");
         }},
        {"--move-reply", true,
         [](TSimCommandLine &l, const QByteArray &v) {
             return TakeText(l.options.moveReply, v, l, "--move-reply");
         }},
        {"--log", true,
         [](TSimCommandLine &l, const QByteArray &v) {
             return TakePath(l.options.logFile, v, l, "--log");
         }},
        {"--reply-delay", true,
         [](TSimCommandLine &l, const QByteArray &v) {
             bool ok = false;
             l.options.replyDelayMs = v.toInt(&ok);
             if (!ok || l.options.replyDelayMs < 0 || l.options.replyDelayMs > 10000) {
                 l.error = QStringLiteral("--reply-delay needs milliseconds from 0 to 10000");
                 return false;
             }
             return true;
         }},
        {"--silent", false,
         [](TSimCommandLine &l, const QByteArray &) { return l.options.silent = true; }},
        {"--unknown", false,
         [](TSimCommandLine &l, const QByteArray &) { return l.options.unknown = true; }},
        {"--early-firmware", false,
         [](TSimCommandLine &l, const QByteArray &) { return l.options.earlyFirmware = true; }},
        {"--help", false, [](TSimCommandLine &l, const QByteArray &) { return l.showHelp = true; }},
        {"-h", false, [](TSimCommandLine &l, const QByteArray &) { return l.showHelp = true; }},
        {"--version", false,
         [](TSimCommandLine &l, const QByteArray &) { return l.showVersion = true; }},
        {"-v", false, [](TSimCommandLine &l, const QByteArray &) { return l.showVersion = true; }},
    };
    return rules;
}

const TOptionRule *FindRule(const QByteArray &name)
{
    for (const TOptionRule &rule : OptionRules()) {
        if (name == rule.name)
            return &rule;
    }
    return nullptr;
}

// Takes the option at arguments[i] ("--name value" or "--name=value"); advances i.
bool TakeOption(const QByteArrayList &arguments, int &i, TSimCommandLine &line)
{
    const QByteArray argument = arguments[i++];
    const int equals = argument.startsWith("--") ? argument.indexOf('=') : -1;
    const QByteArray name = equals < 0 ? argument : argument.left(equals);
    const TOptionRule *rule = FindRule(name);
    if (!rule) {
        line.error = QStringLiteral("unknown option %1").arg(QString::fromLocal8Bit(argument));
        return false;
    }
    if (!rule->takesValue) {
        if (equals >= 0) {
            line.error = QStringLiteral("%1 takes no value").arg(QLatin1String(rule->name));
            return false;
        }
        return rule->apply(line, {});
    }
    if (equals >= 0)
        return rule->apply(line, argument.mid(equals + 1));
    if (i >= arguments.size()) {
        line.error = QStringLiteral("%1 needs a value").arg(QLatin1String(rule->name));
        return false;
    }
    return rule->apply(line, arguments[i++]);
}

} // namespace

TSimCommandLine TSimCommandLine::Parse(const QByteArrayList &arguments)
{
    TSimCommandLine line;
    for (int i = 0; i < arguments.size();) {
        if (!TakeOption(arguments, i, line))
            return line;
    }
    if (!line.showHelp && !line.showVersion && line.linkPath.isEmpty())
        line.error = QStringLiteral("--link PATH is required");
    return line;
}

QString TSimCommandLine::VersionText()
{
    return QStringLiteral("korvel-stage-sim " KORVEL_VERSION);
}

QString TSimCommandLine::HelpText()
{
    return QStringLiteral(
               R"(Usage: korvel-stage-sim --link PATH [options]

A simulated KorvelLite stage controller on a pseudo-terminal. It makes PATH a
symbolic link to its device (for example KORVEL_COM1=PATH for the application),
answers the controller protocol until SIGINT, SIGTERM or SIGHUP, then removes
the link. An existing symbolic link at PATH is replaced; any other file there
is left alone and the simulator does not start.

Options:
  --link PATH        Symbolic link to create for the device (required).
  --serial TEXT      Answer to "?" (default "S/N 123456789\r").
  --id TEXT          Answer to "Q" (default "ID0042").
  --move-reply TEXT  Answer to an axis command (default: no answer).
  --reply-delay MS   Wait MS milliseconds before each answer, as a real
                     controller takes a moment to answer (default 0).
  --silent           Answer nothing at all (wins over --unknown).
  --unknown          Answer "?" to every command.
  --early-firmware   Behave as the early controllers do: an axis target whose
                     high part (position div 256) and low byte add up to 256
                     (0x100), such as 0x01FF, 0x8080 or 0xFF01, is answered as
                     usual but not executed, so the axis stays where it was.
                     The application avoids these targets for controllers
                     with identifiers 1 to 119 (the number at the end of the
                     "Q" answer).
  --log FILE         Write one line per command received to FILE (created or
                     emptied at start, each line written at once).
  -h, --help         Show this text.
  -v, --version      Show the version.

TEXT may use the escapes \r (carriage return), \n (line feed), \t (tab),
\0 (NUL), \\ (backslash), \" (quote) and \xHH (the byte HH in hexadecimal).
Quote them for the shell: --serial 'S/N 42\r'.

Protocol: commands arrive with no terminator. "?" and "Q" are single bytes.
An axis command is the address (1 to 8 hexadecimal digits), "X" or "Y", and
the position (4 to 8 hexadecimal digits, at most 7FFFFFFF); hexadecimal digits
are upper case. Commands written back to back are split by this grammar (a run
of digits followed by "X" or "Y" ends one digit early: that digit is the next
command's address, so "0X00000Y0000" is 0X0000 and 0Y0000) and by an idle gap
of %1 ms on the line, which also completes an axis command.

Log: one line per command, exactly its bytes (0X0000, 0Y0000, Q, ?). Bytes
that fit no command are skipped and logged as one line per fragment (at most
%2 bytes), in the form  noise: "<bytes>"  with the escapes above.
)")
        .arg(TStageSimulator::idleGapMs)
        .arg(TCommandSplitter::maxNoiseFragment);
}
