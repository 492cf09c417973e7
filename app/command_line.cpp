/*
 * Checks the arguments with Qt's parser before QApplication exists, and then rewrites them for it.
 * ReadCommandLine() decides between running, printing a text and refusing; QtOptions lists what
 * may pass and whether a value follows, and WithoutWindowSize() uses the same list to step over
 * values. Both rewriting functions keep the program's name first and copy everything from "--" on
 * unchanged. main calls ReadCommandLine() first and later gives the result of WithPlatform() to
 * WithoutWindowSize().
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <vector>

namespace uhr {

namespace {

const QString Usage = QStringLiteral("Aufruf: uhr [--help | --version]\n");

QString HelpText() {
    return Usage +
           QStringLiteral("Eine runde Analoguhr für den Desktop, mit Weltzeit, Wecker, "
                          "Kalenderwoche und einer Wochenliste der Arbeitszeit.\n"
                          "\n"
                          "Optionen:\n"
                          "  -h, --help     diese Hilfe zeigen und beenden\n"
                          "  -v, --version  die Version zeigen und beenden\n"
                          "\n"
                          "Qt-Optionen wie -platform, -display, -geometry und -style gelten wie "
                          "in jedem Qt-Programm.\n"
                          "\n"
                          "Ohne Option startet die Uhr; läuft sie schon, kommt sie nach vorn.\n");
}

// The options QApplication and its X11 platform take, with one dash or two.
struct QtOption {
    const char* name;
    bool takesValue;
};
// An option not listed here is refused as unknown. A wrong takesValue would make the argument
// after it count as a value, or the value count as an unexpected argument.
constexpr QtOption QtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"geometry", true},
    {"title", true},           {"icon", true},
    {"display", true},         {"name", true},
    {"style", true},           {"stylesheet", true},
    {"session", true},         {"qmljsdebugger", true},
    {"reverse", false},        {"widgetcount", false},
    {"testability", false},    {"sync", false},
    {"nograb", false},         {"dograb", false},
};

// An option's name in an argument: "--frob=1" and "-frob" give "frob".
QString optionName(const QString& argument) {
    QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    // Without a "=" indexOf() gives -1, and left(-1) returns the whole name.
    return name.left(name.indexOf(u'='));
}

bool takesValue(const QString& name) {
    return std::any_of(std::begin(QtOptions), std::end(QtOptions), [&name](const QtOption& known) {
        return known.takesValue && name == QLatin1String(known.name);
    });
}

// The argument as the user gave it that holds the option of that name.
QString asGiven(const QStringList& arguments, const QString& name) {
    // Leaves out the program's name and stops at "--", behind which nothing is an option.
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QStringLiteral("--")) {
            break;
        }
        if (argument.startsWith(u'-') && optionName(argument) == name) {
            return argument;
        }
    }
    // Reached when no argument holds the name by itself; the dashes are then made up from its
    // length, so x gives -x and frob gives --frob.
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// Why the parser refused known options: only a value missing at the end is left.
QString missingValue(const QStringList& arguments) {
    const QString last = arguments.isEmpty() ? QString() : arguments.back();
    for (const QtOption& known : QtOptions) {
        // With -platform as the last argument this matches; with -platform=xcb it does not, since
        // the value is there.
        if (known.takesValue && last.startsWith(u'-') && !last.contains(u'=') &&
            optionName(last) == QLatin1String(known.name)) {
            return QStringLiteral("fehlender Wert nach „%1“").arg(last);
        }
    }
    // Parsing also fails for a value given to an option that takes none, as in -sync=1, and that
    // ends here.
    return QStringLiteral("fehlerhafte Befehlszeile");
}

} // namespace

CommandLineAnswer ReadCommandLine(const QStringList& arguments, const QString& version) {
    QCommandLineParser parser;
    // Otherwise Qt's parser would read -platform as a bundle of one-letter options: p, l, a and so
    // on.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("diese Hilfe zeigen und beenden"));
    const QCommandLineOption showVersion({QStringLiteral("v"), QStringLiteral("version")},
                                         QStringLiteral("die Version zeigen und beenden"));
    parser.addOption(help);
    parser.addOption(showVersion);
    std::vector<QCommandLineOption> qtOptions;
    for (const QtOption& known : QtOptions) {
        QCommandLineOption option(QString::fromLatin1(known.name));
        if (known.takesValue) {
            // For Qt's parser, having a value name is what makes an option take a value.
            option.setValueName(QStringLiteral("Wert"));
        }
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
        qtOptions.push_back(option);
    }
    const bool parsed = parser.parse(arguments);

    QString refused;
    // Unknown options come first because parse() returns false for them too, and missingValue()
    // would then report something else.
    if (!parser.unknownOptionNames().isEmpty()) {
        refused = QStringLiteral("unbekannte Option „%1“")
                      .arg(asGiven(arguments, parser.unknownOptionNames().front()));
    } else if (!parsed) {
        refused = missingValue(arguments);
    } else if (!parser.positionalArguments().isEmpty()) {
        refused =
            QStringLiteral("unerwartetes Argument „%1“").arg(parser.positionalArguments().front());
    }
    // A refusal wins over help and version: --help --frob ends with exit code 2 and the usage line
    // on standard error.
    if (!refused.isEmpty()) {
        return {false, 2, {}, QStringLiteral("uhr: ") + refused + u'\n' + Usage, {}, {}};
    }
    // Help wins when both --help and --version are given.
    if (parser.isSet(help)) {
        return {false, 0, HelpText(), {}, {}, {}};
    }
    if (parser.isSet(showVersion)) {
        return {false, 0, QStringLiteral("Uhr ") + version + u'\n', {}, {}, {}};
    }
    CommandLineAnswer answer;
    // Qt takes the last one given.
    const QStringList platforms = parser.values(QStringLiteral("platform"));
    const QStringList displays = parser.values(QStringLiteral("display"));
    answer.platform = platforms.isEmpty() ? QString() : platforms.back();
    answer.display = displays.isEmpty() ? QString() : displays.back();
    return answer;
}

QStringList WithPlatform(const QStringList& arguments, const QString& platform) {
    if (platform.isEmpty() || arguments.isEmpty()) {
        return arguments;
    }
    // Example with xcb as the platform: "uhr -platform wayland -style fusion" becomes "uhr
    // -platform xcb -style fusion".
    QStringList result{arguments.front(), QStringLiteral("-platform"), platform};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--")) {
            result += arguments.mid(i);
            break;
        }
        if (argument.startsWith(u'-') && optionName(argument) == QStringLiteral("platform")) {
            // "-platform wayland" is two arguments and both must go; "-platform=wayland" is one.
            if (!argument.contains(u'=')) {
                ++i; // its value
            }
            continue;
        }
        result << argument;
    }
    return result;
}

QStringList WithoutWindowSize(const QStringList& arguments) {
    // X's geometry: [=][WIDTHxHEIGHT][{+-}X{+-}Y]; the place begins at the first sign.
    auto placeOf = [](const QString& geometry) {
        // The sign belongs to the place: 300x200-5+10 gives -5+10.
        const qsizetype sign = geometry.indexOf(QRegularExpression(QStringLiteral("[+-]")));
        return sign < 0 ? QString() : geometry.mid(sign);
    };
    QStringList result;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--")) {
            result += arguments.mid(i);
            break;
        }
        const QString name = optionName(argument);
        // The program's name is kept whatever it begins with, and so is an argument that is no
        // option.
        if (i == 0 || !argument.startsWith(u'-')) {
            result << argument;
            continue;
        }
        if (name != QStringLiteral("geometry") && name != QStringLiteral("qwindowgeometry")) {
            result << argument;
            // In "-title -geometry" the second word is the title; copying it here keeps it from
            // being read as an option.
            if (takesValue(name) && !argument.contains(u'=') && i + 1 < arguments.size()) {
                result << arguments[++i]; // its value, whatever it looks like
            }
            continue;
        }
        QString place;
        if (argument.contains(u'=')) {
            // Cut at the first "=" only, since a geometry may itself begin with one:
            // -geometry==300x200+10+20 leaves =300x200+10+20, whose place is +10+20.
            place = placeOf(argument.mid(argument.indexOf(u'=') + 1));
        } else if (i + 1 < arguments.size()) {
            place = placeOf(arguments[++i]);
        }
        if (!place.isEmpty()) {
            // Written with one dash and as two arguments, however it was given:
            // --geometry=300x200+10+20 becomes -geometry and +10+20.
            result << QStringLiteral("-") + name << place;
        }
    }
    return result;
}

} // namespace uhr
