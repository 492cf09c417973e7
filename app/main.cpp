#include "clock/clock_window.h"
#include "app/alarm_notification.h"
#include "app/away_tracker.h"
#include "platform/away_watch.h"
#include "platform/bus_thread.h"
#include "platform/desktop_notifications.h"
#include "app/command_line.h"
#include "app/instance_socket.h"
#include "app/platform_choice.h"
#include "platform/file_replace.h"
#include "platform/qt_translations.h"
#include "app/real_services.h"
#include "app/session_bus_choice.h"
#include "app/time_sheet_opening.h"
#include "widgets/save_failures.h"
#include "platform/single_instance.h"
#include "widgets/svg_pixmap.h"
#include "platform/termination.h"
#include "platform/window_flags.h"
#include "platform/x_display.h"
#include "platform/x_display_close_watch.h"
#include "settings/running_marker.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "worktime/work_time_opener.h"
#include "worktime/work_time_window.h"

#include <QApplication>
#include <QIcon>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

int main(int argc, char* argv[]) {
    // Under a file-size limit a save must fail and be reported, not end the program.
    uhr::KeepRunningAtTheFileSizeLimit();
    // Before anything else: "uhr --help" in a shell must neither need a display nor start a clock.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const uhr::CommandLineAnswer answer =
        uhr::ReadCommandLine(arguments, QStringLiteral(UHR_VERSION));
    if (!answer.run) {
        std::fputs(answer.standardOut.toLocal8Bit().constData(), stdout);
        std::fputs(answer.standardError.toLocal8Bit().constData(), stderr);
        return answer.exitCode;
    }
    // The display asked for is the one of this program's socket, and of what it starts.
    if (!answer.display.isEmpty()) {
        qputenv("DISPLAY", answer.display.toLocal8Bit());
    }
    // Through XWayland where Wayland is the session or is asked for; without an X display, one
    // line instead of Qt's abort.
    const uhr::PlatformChoice platform = uhr::ChoosePlatform(
        answer.platform.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : answer.platform,
        uhr::X11Platform(), [] { return uhr::XDisplayAnswers(); });
    if (platform.noDisplay) {
        std::fprintf(stderr, "%s\n", uhr::NoDisplayText().toLocal8Bit().constData());
        return 1;
    }
    if (!platform.note.isEmpty()) {
        std::fprintf(stderr, "%s\n", platform.note.toLocal8Bit().constData());
    }
    // What the programs the clock starts (a file manager, a browser) get: the user's environment,
    // whatever this program changes in its own below.
    const QProcessEnvironment userEnvironment = QProcessEnvironment::systemEnvironment();
    // Before Qt, which would start a session bus of its own where there is none.
    const QString sessionBusNote = uhr::UseTheSessionBusThereIs();
    // Given as -platform rather than put into the environment, so the programs the clock starts
    // (a file manager, a browser) run on the platform their user chose.
    std::vector<QByteArray> qtArgumentBytes;
    for (const QString& argument :
         uhr::WithoutWindowSize(uhr::WithPlatform(arguments, platform.platform))) {
        qtArgumentBytes.push_back(argument.toLocal8Bit());
    }
    std::vector<char*> qtArguments;
    for (QByteArray& argument : qtArgumentBytes) {
        qtArguments.push_back(argument.data());
    }
    qtArguments.push_back(nullptr);
    int qtArgumentCount = static_cast<int>(qtArgumentBytes.size());
    // The clock repaints a few small rectangles a second; shared-memory images would cost two
    // more wake-ups a tick for their completion events.
    if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
    QApplication app(qtArgumentCount, qtArguments.data());
    // The windows keep the left-to-right layout they were drawn for, also under -reverse.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    // A bus that never answers holds its thread for good: the end does not wait for it.
    uhr::EndPastAHeldBus endPastAHeldBus;
    QApplication::setApplicationName(QStringLiteral("Uhr"));
    QGuiApplication::setDesktopFileName(QStringLiteral("de.uhrzeit.Uhr"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's raster engine hands every large fill (the face, the time sheet) to its global thread
    // pool: one thread per core, each keeping a stack and a heap of its own for half a minute,
    // for pictures drawn once. One helper thread is enough.
    QThreadPool::globalInstance()->setMaxThreadCount(1);

    // A second start (autostart and the menu) would write the same files as the first: it asks
    // the running program to show itself instead, and ends.
    std::function<void()> showRequested;
    const uhr::InstanceSocket socket = uhr::ChooseInstanceSocket(
        uhr::SettingsStore(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)),
        qEnvironmentVariable("XDG_RUNTIME_DIR"), uhr::InstanceDisplay(), uhr::TemporaryFolder());
    if (socket.otherShown) {
        return 0;
    }
    uhr::SingleInstance instance(socket.path, socket.ownFolder);
    if (!instance.becomeTheOne([&showRequested] {
            if (showRequested) {
                showRequested();
            }
        })) {
        return 0;
    }
    // Qt's accessibility bridge asks the session bus on the window's thread when the clock is
    // first shown, and waits without end for a bus that does not answer: asked here first.
    uhr::PrepareTheAccessibilityBridge(sessionBusNote);

    uhr::Services services = uhr::RealServices(userEnvironment);
    uhr::SaveFailures saveFailures(services.messages, stderr);
    services.saveFailures = &saveFailures;
    // Qt's own buttons and menus in German, as the program's own texts, whatever the locale.
    const std::unique_ptr<QTranslator> qtTexts = uhr::InstallQtTranslations();
    uhr::SettingsStore store(services.configFolder);
    // A second program on the same settings (another display of this user) is told of at the
    // start; both save only their own changes.
    const uhr::RunningMarker running(
        store, qEnvironmentVariable("DISPLAY", qEnvironmentVariable("WAYLAND_DISPLAY")),
        socket.ownFolder ? socket.path : QString());
    std::unique_ptr<uhr::WorkTimeOpener> workTime;
    uhr::Uhr::Callbacks callbacks;
    uhr::TimeSheetOpening sheetOpening([&workTime] {
        if (workTime) {
            workTime->show();
        }
    });
    callbacks.showWorkTime = [&sheetOpening] { sheetOpening.request(); };
    callbacks.unloadAllForms = [&workTime] {
        if (workTime) {
            workTime->unloadIfOpen();
        }
        QApplication::quit();
    };
    // The alarm reaches the user through the desktop's notifications too; a click on one brings
    // the time sheet, as the alarm itself does.
    auto desktopNotifications =
        std::make_unique<uhr::DesktopNotifications>([] { return QDBusConnection::sessionBus(); });
    uhr::AlarmNotification notification(*desktopNotifications, [&workTime] {
        if (workTime) {
            workTime->show();
        }
    });
    callbacks.alarmRang = [&notification](const QString& alarm, const QString& leavingTime) {
        notification.notify(alarm, leavingTime);
    };
    // The periods away (the screen locked, asleep, the program ended at lunch): offered as break
    // when the user comes back, and the first moment of the day for a right press on "kommt-->".
    uhr::AwayTracker away(services, *desktopNotifications,
                          {[&workTime](int minutes) {
                               if (workTime) {
                                   workTime->takeBreak(minutes);
                               }
                           },
                           [&workTime](const QString& text) {
                               if (workTime) {
                                   workTime->tellHelp(text);
                               }
                           }});
    away.setDaySheet({[&workTime] { return workTime ? workTime->dayTexts() : uhr::DayTexts{}; },
                      [&workTime](const uhr::UnfiledDay& day) {
                          if (workTime) {
                              workTime->fileUnfiledDay(day);
                          }
                      }});
    services.awayNotes = &away;
    services.unfiledDays = &away;
    auto awayWatch = std::make_unique<uhr::AwayWatch>([] { return QDBusConnection::sessionBus(); },
                                                      [] { return QDBusConnection::systemBus(); },
                                                      QCoreApplication::applicationPid());
    away.listenTo(*awayWatch);
    uhr::Uhr clock(services, store, callbacks);
    workTime = std::make_unique<uhr::WorkTimeOpener>(services, store, clock);
    clock.Form_Load();
    sheetOpening.clockLoaded();
    // What can wait until the clock is on the screen: listening for later starts (they wait for
    // the lock meanwhile), the icon of every window (the time sheet's and the message boxes'
    // too), and the copies left by saves that were killed halfway.
    QTimer::singleShot(0, [&instance, &store, &running, &services, &away, &awayWatch, &clock] {
        instance.listen();
        away.programStarted();
        awayWatch->start();
        QApplication::setWindowIcon(
            QIcon(uhr::SvgPixmap(QStringLiteral(":/icons/uhr.svg"), {64, 64}, 1)));
        for (const QString& application : {uhr::uhrApplication(), uhr::zeitApplication()}) {
            uhr::RemoveStaleCopies(store.location(application));
        }
        // A close of the clock meanwhile answers the box and closes the clock, as without it.
        const uhr::CloseRequestWatch closeDuringTheBox(
            clock, [&clock] { uhr::CloseModalWindowsThen([&clock] { clock.close(); }); });
        uhr::TellOfASecondClock(running, *services.messages);
    });
    showRequested = [&clock, &workTime] {
        clock.raise();
        if (workTime->window() != nullptr) {
            workTime->show(); // raised as a double-click would
        }
        // Last, so the keyboard goes to the clock: the panel's keys work at once.
        uhr::ActivateAtUsersRequest(clock);
    };
    // Asked to end (log-out, shut-down): close as the user would, so both windows store their
    // values, after answering an open message box with its Escape answer.
    uhr::OnTerminationRequest([&clock, &saveFailures] {
        saveFailures.endingOnRequest();
        uhr::CloseModalWindowsThen([&clock] { clock.close(); });
    });
    const int result = QApplication::exec();
    away.programEnding();
    workTime.reset();
    // Once both windows have stored: one message for every file that could not be saved.
    saveFailures.tell();
    endPastAHeldBus.exitCode = result;
    return result;
}
