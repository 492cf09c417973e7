// The program's saves as a process of their own, for the tests that kill it or run it from a
// path of their choosing.
//   soak_helper sheet CONFIG_FOLDER FIRST  saves the time sheet's 22 values again and again
//   soak_helper list FILE FIRST            writes the weekly list again and again
//   soak_helper autostart CONFIG_FOLDER    the clock's "AutoStart" button, as this program
//   soak_helper program CONFIG_FOLDER DISPLAY
//                                          the clock and its time sheet as the program runs
//                                          them (offscreen), driven by lines on stdin:
//                                          "type FIELD TEXT" types into the sheet's field,
//                                          "city TEXT" into the clock's city, "close" closes the
//                                          clock as the user does; "ready" once started and
//                                          "ok" after each line
// The save loops tell the number of every save that is complete, one line each, on stdout.
#include "tests/soak/soak_content.h"

#include "clock/clock_window.h"
#include "platform/ansi_text_file.h"
#include "platform/services.h"
#include "settings/running_marker.h"
#include "settings/settings_store.h"
#include "worktime/work_time_opener.h"
#include "worktime/work_time_window.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QString>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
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

uhr::Services PinnedServices(uhr::MessageBoxes& messages, const QString& config) {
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
    return services;
}

int AutoStart(int argc, char** argv, const QString& config) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrintedMessages messages;
    uhr::Services services = PinnedServices(messages, config);
    uhr::SettingsStore store(config);
    uhr::Uhr clock(services, store, {});
    clock.Form_Load();
    clock.cmd_auto_Click();
    return 0;
}

// The windows tied together as the program ties them, the marker of a running program with them.
int Program(int argc, char** argv, const QString& config, const QString& display) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    PrintedMessages messages;
    uhr::Services services = PinnedServices(messages, config);
    uhr::SettingsStore store(config);
    const uhr::RunningMarker running(store, display);
    std::unique_ptr<uhr::WorkTimeOpener> workTime;
    uhr::Uhr::Callbacks callbacks;
    callbacks.showWorkTime = [&workTime] {
        QTimer::singleShot(0, [&workTime] { workTime->show(); });
    };
    callbacks.unloadAllForms = [&workTime] {
        workTime->unloadIfOpen();
        QApplication::quit();
    };
    uhr::Uhr clock(services, store, callbacks);
    workTime = std::make_unique<uhr::WorkTimeOpener>(services, store, clock);
    clock.Form_Load();
    clock.ensurePanel();

    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    const std::function<void(const QString&)> obey = [&](const QString& line) {
        const QString command = line.section(u' ', 0, 0);
        if (command == u"type" && workTime->window() != nullptr) {
            auto* field = workTime->window()->findChild<QLineEdit*>(line.section(u' ', 1, 1));
            if (field == nullptr) {
                Tell("no field " + line.toStdString());
                return;
            }
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, line.section(u' ', 2));
        } else if (command == u"city") {
            clock.txtStadt->setEditText(line.section(u' ', 1));
        } else if (command == u"close") {
            clock.close();
            return;
        } else {
            Tell("unknown " + line.toStdString());
            return;
        }
        Tell("ok");
    };
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t length = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (length <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(length));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const QString line = QString::fromStdString(pending.substr(0, end));
            pending.erase(0, end + 1);
            obey(line);
        }
    });
    QTimer::singleShot(0, [&] {
        uhr::TellOfASecondClock(running, messages);
        Tell("ready");
    });
    const int result = QApplication::exec();
    workTime.reset();
    Tell("closed");
    return result;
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
    if (mode == "program" && argc == 4) {
        return Program(argc, argv, target, QString::fromLocal8Bit(argv[3]));
    }
    std::fprintf(
        stderr,
        "usage: soak_helper sheet|list TARGET FIRST | autostart CONFIG | program CONFIG DISPLAY\n");
    return 1;
}
