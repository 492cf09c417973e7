// The program's saves as a process of their own, for the tests that kill it or run it from a
// path of their choosing.
//   soak_helper sheet CONFIG_FOLDER FIRST  saves the time sheet's 22 values again and again
//   soak_helper list FILE FIRST            writes the weekly list again and again
//   soak_helper autostart CONFIG_FOLDER    the clock's "AutoStart" button, as this program
// The save loops tell the number of every save that is complete, one line each, on stdout.
#include "tests/soak/soak_content.h"

#include "clock/clock_window.h"
#include "platform/ansi_text_file.h"
#include "platform/services.h"
#include "settings/settings_store.h"

#include <QApplication>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

void Tell(const std::string& line) {
    const std::string text = line + '\n';
    // Unbuffered: the line is out before the next save begins.
    if (::write(STDOUT_FILENO, text.data(), text.size()) < 0) {
        std::_Exit(3);
    }
}

int SaveSheets(const QString& config, std::uint64_t first) {
    uhr::SettingsStore store(config);
    for (std::uint64_t n = first;; ++n) {
        if (!uhr::writeSettings(store, uhr::soak::sheetValues(n))) {
            Tell("error " + store.lastError().toStdString());
            return 2;
        }
        Tell(std::to_string(n));
    }
}

int SaveLists(const QString& file, std::uint64_t first) {
    for (std::uint64_t n = first;; ++n) {
        const uhr::WriteResult written = uhr::WriteAnsiTextFile(file, uhr::soak::listLines(n));
        if (!written.ok) {
            Tell("error " + written.reason.toStdString());
            return 2;
        }
        Tell(std::to_string(n));
    }
}

class PrintedMessages : public uhr::MessageBoxes {
public:
    void inform(const QString& title, const QString& text, uhr::MessageIcon) override {
        Tell((title + QStringLiteral(": ") + text).toStdString());
    }
    uhr::Answer ask(const QString& title, const QString& text) override {
        inform(title, text, uhr::MessageIcon::None);
        return uhr::Answer::No;
    }
};

int AutoStart(int argc, char** argv, const QString& config) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrintedMessages messages;
    uhr::Services services;
    services.now = [] { return uhr::LocalNow{QDate(2026, 12, 22), QTime(10, 20, 33)}; };
    services.millisecondsSinceStart = [] { return std::uint64_t{1000}; };
    services.userName = [] { return QStringLiteral("user1"); };
    services.screenFor = [](const QRect&) { return QRect(0, 0, 1280, 768); };
    services.openUrl = [](const QUrl&) { return false; };
    services.openFolder = [](const QString&) { return false; };
    services.messages = &messages;
    services.locale = QLocale(QLocale::German, QLocale::Germany);
    services.configFolder = config;
    uhr::SettingsStore store(config);
    uhr::Uhr clock(services, store, {});
    clock.Form_Load();
    clock.cmd_auto_Click();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const QString target = argc > 2 ? QFile::decodeName(argv[2]) : QString();
    const std::uint64_t first = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    if (mode == "sheet" && argc == 4) {
        return SaveSheets(target, first);
    }
    if (mode == "list" && argc == 4) {
        return SaveLists(target, first);
    }
    if (mode == "autostart" && argc == 3) {
        return AutoStart(argc, argv, target);
    }
    std::fprintf(stderr, "usage: soak_helper sheet|list TARGET FIRST | autostart CONFIG\n");
    return 1;
}
