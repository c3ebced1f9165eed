/*
 * Decides from the command line whether the program starts or only answers with a text and an exit
 * status. ParseProgramCommandLine first drops the toolkit's options through WithoutToolkitOptions,
 * because the parser knows only help and version and would refuse the others. What remains is
 * checked in a fixed order: unknown options, help, version, then stray arguments. Nothing is
 * printed here; the texts are handed back as UTF-8 bytes for the caller to write.
 */
#include "ProgramCommandLine.h"

#include <QCommandLineParser>

#ifndef KORVEL_VERSION
// A build that defines this must give a string literal, since ProgramVersionText joins it to the
// neighbouring literals at compile time.
#define KORVEL_VERSION "unknown"
#endif

namespace {

// The toolkit's own options, which it takes out of the command line itself; those in the
// first list take a value.
const QStringList toolkitOptionsWithValue{
    "platform", "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle", "session", "display", "geometry", "style", "stylesheet"};
const QStringList toolkitFlags{"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The bare name, without leading dashes or an attached value: "--style=fusion" and "-style" both
// give "style".
QString OptionName(const QString &argument)
{
    QString name = argument;
    while (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    return name.section(QLatin1Char('='), 0, 0);
}

// The command line without the toolkit's options.
QStringList WithoutToolkitOptions(const QStringList &arguments)
{
    QStringList kept;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const QString name = OptionName(argument);
        // Index 0 is the program's name and is kept whatever it looks like, because the parser
        // skips the first entry.
        if (i > 0 && argument.startsWith(QLatin1Char('-')) && toolkitOptionsWithValue.contains(name)) {
            // "-platform offscreen" drops two entries, "-platform=offscreen" only one. When the
            // value is missing at the end of the line, the extra step merely ends the loop.
            if (!argument.contains(QLatin1Char('=')))
                ++i; // its value
            continue;
        }
        if (i > 0 && argument.startsWith(QLatin1Char('-')) &&
            (toolkitFlags.contains(name) || name.startsWith(QLatin1String("qmljsdebugger"))))
            continue;
        kept << argument;
    }
    return kept;
}

} // namespace

QString ProgramVersionText()
{
    return QStringLiteral("KorvelLite " KORVEL_VERSION "\n");
}

QString ProgramHelpText()
{
    return QStringLiteral(
        "Usage: KorvelLite [options]\n"
        "\n"
        "Point counting and point logging on a motorised microscope stage, for the optical\n"
        "microscopy of rock thin sections. Started without options, KorvelLite opens its\n"
        "window, warns that the stage will go to its home position, and drives the stage on\n"
        "the serial port its settings name (KORVEL_COM<n> names another device for port n).\n"
        "Everything else is chosen in the program's menus.\n"
        "\n"
        "Options:\n"
        "  -h, --help     Show this text and end.\n"
        "  -v, --version  Show the version and end.\n"
        "\n"
        "See also: korvel-report(1), korvel-stage-sim(1), and the manual (Help menu).\n");
}

TProgramCommandLine ParseProgramCommandLine(const QStringList &arguments)
{
    TProgramCommandLine line;
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this text and end."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and end."));
    parser.addOption(help);
    parser.addOption(version);
    const QStringList kept = WithoutToolkitOptions(arguments);
    // parse() only reports a failure, where process() would print and end the program itself. An
    // empty list gets a program name, as the parser expects one in first place.
    if (!parser.parse(kept.isEmpty() ? QStringList{QStringLiteral("KorvelLite")} : kept)) {
        line.answered = true;
        line.exitStatus = 64;
        line.err = ("KorvelLite: " + parser.errorText() + " (see KorvelLite --help)\n").toUtf8();
        return line;
    }
    // Help comes before version and both before the check for stray arguments, so "--help
    // notes.txt" shows the help with status 0.
    if (parser.isSet(help)) {
        line.answered = true;
        line.out = ProgramHelpText().toUtf8();
        return line;
    }
    if (parser.isSet(version)) {
        line.answered = true;
        line.out = ProgramVersionText().toUtf8();
        return line;
    }
    if (!parser.positionalArguments().isEmpty()) {
        line.answered = true;
        line.exitStatus = 64;
        line.err = ("KorvelLite: takes no file or other argument: \"" +
                    parser.positionalArguments().first() + "\" (see KorvelLite --help)\n")
                       .toUtf8();
    }
    // With answered still false, the caller goes on to start the program.
    return line;
}
