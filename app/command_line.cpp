#include "app/command_line.h"

#include <QCommandLineParser>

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
                          "Ohne Option startet die Uhr; läuft sie schon, kommt sie nach vorn.\n");
}

} // namespace

CommandLineAnswer ReadCommandLine(const QStringList& arguments, const QString& version) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("diese Hilfe zeigen und beenden"));
    const QCommandLineOption showVersion({QStringLiteral("v"), QStringLiteral("version")},
                                         QStringLiteral("die Version zeigen und beenden"));
    parser.addOption(help);
    parser.addOption(showVersion);
    const bool parsed = parser.parse(arguments);

    QString refused;
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().front();
        refused = QStringLiteral("unbekannte Option „%1%2“")
                      .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name);
    } else if (!parser.positionalArguments().isEmpty()) {
        refused =
            QStringLiteral("unerwartetes Argument „%1“").arg(parser.positionalArguments().front());
    } else if (!parsed) {
        refused = QStringLiteral("fehlerhafte Befehlszeile");
    }
    if (!refused.isEmpty()) {
        return {false, 2, {}, QStringLiteral("uhr: ") + refused + u'\n' + Usage};
    }
    if (parser.isSet(help)) {
        return {false, 0, HelpText(), {}};
    }
    if (parser.isSet(showVersion)) {
        return {false, 0, QStringLiteral("Uhr ") + version + u'\n', {}};
    }
    return {};
}

} // namespace uhr
