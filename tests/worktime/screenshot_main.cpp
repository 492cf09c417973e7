// Draws the working-time window into PNG files, with a pinned world, for a look at the layout:
// worktime.png as it opens, worktime_list.png with the archive field and the week's list open,
// worktime_help.png with the longest help text, worktime_hint.png with both rules of the law
// broken after a calc, the pointer on "calc" and a typed target of 7,5; on X also
// *_screen.png with the title bar. The week's list it exports is kept there too.
// The folder is the first argument, else
// $UHR_SCREENSHOT_DIR, else the current folder.
#include "tests/support/fake_services.h"
#include "tests/worktime/fake_clock.h"
#include "worktime/work_time_window.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

bool Report(bool saved, const QString& path) {
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

// The window's own drawing, and on a real X server also the screen around it, with the title
// bar the window manager gives it.
bool Save(QWidget& window, const QString& folder, const QString& name) {
    QTest::qWait(200);
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    bool ok = Report(window.grab().save(path), path);
    if (QGuiApplication::platformName() == u"xcb") {
        const QRect around = window.frameGeometry().adjusted(-10, -10, 10, 10);
        const QPixmap screen =
            window.screen()->grabWindow(0, around.x(), around.y(), around.width(), around.height());
        const QString screenPath = folder + u'/' + name + QStringLiteral("_screen.png");
        ok = Report(screen.save(screenPath), screenPath) && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                              : qEnvironmentVariable("UHR_SCREENSHOT_DIR", QStringLiteral("."));
    QDir().mkpath(folder);

    uhr::test::FakeWorld world;
    world.now.date = QDate(2026, 12, 23);
    world.setTime(15, 41, 7);
    world.user = QStringLiteral("mustermann");
    uhr::test::FakeClock clock;
    clock.date = world.now.date;
    QTemporaryDir archive;

    uhr::SettingsStore store(world.config.path());
    using uhr::ZeitKey;
    uhr::writeSettings(store, {
                                  {ZeitKey::Pfad, archive.path() + u'/'},
                                  {ZeitKey::pause_min, QStringLiteral("45")},
                                  {ZeitKey::kommt_h, QStringLiteral("07")},
                                  {ZeitKey::kommt_min, QStringLiteral("30")},
                                  {ZeitKey::geht_h, QStringLiteral("16")},
                                  {ZeitKey::geht_min, QStringLiteral("15")},
                                  {ZeitKey::txt_woche_0, QStringLiteral("0,75")},
                                  {ZeitKey::txt_woche_1, QStringLiteral("-0,5")},
                                  {ZeitKey::txt_woche_2, QStringLiteral("1")},
                                  {ZeitKey::txt_woche_3, QStringLiteral("0")},
                                  {ZeitKey::txt_woche_4, QStringLiteral("0")},
                                  {ZeitKey::Text1_0, QStringLiteral("Besprechung Projekt")},
                              });

    uhr::frmZeit window(world.services, store, clock);
    window.Form_Load();
    window.Zeitgeber.stop();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::printf("the window was never shown\n");
        return 1;
    }
    for (int i = 0; i < 400 && window.pathTestPending(); ++i) {
        QTest::qWait(5);
    }
    bool ok = Save(window, folder, QStringLiteral("worktime"));

    window.cmd_Ablage_Click();
    window.cmd_Liste_Click();
    ok = QTest::qWaitFor([&] { return !window.archiveWorkPending(); }, 10000) && ok;
    world.messages.shown.clear();
    // The list as written, beside the pictures: scripts/check_libreoffice opens it.
    const QString listName = QStringLiteral("KW52_mustermann.xls");
    QFile::remove(folder + u'/' + listName);
    ok = Report(QFile::copy(archive.filePath(listName), folder + u'/' + listName),
                folder + u'/' + listName) &&
         ok;
    ok = Save(window, folder, QStringLiteral("worktime_list")) && ok;

    window.List1_Click();
    window.lblX_Click();
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    window.ComputerZeit();
    QApplication::sendEvent(window.cmdAll, &move);
    ok = Save(window, folder, QStringLiteral("worktime_help")) && ok;

    // Eleven hours without a break.
    window.kommt_h->setEditText(QStringLiteral("07"));
    window.kommt_min->setEditText(QStringLiteral("00"));
    window.geht_h->setEditText(QStringLiteral("18"));
    window.geht_min->setEditText(QStringLiteral("00"));
    window.pause_min->setText(QStringLiteral("0"));
    // A target typed with its half hour, shown whole.
    window.activateWindow();
    window.Arbeitszeit->setFocus();
    window.Arbeitszeit->clear();
    QTest::keyClicks(window.Arbeitszeit, QStringLiteral("7,5"));
    window.cmd_calc_Click();
    QApplication::sendEvent(window.cmd_calc, &move);
    ok = Save(window, folder, QStringLiteral("worktime_hint")) && ok;
    return ok ? 0 : 1;
}
