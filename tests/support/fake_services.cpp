/*
 * Wires a Services to the fields of a FakeWorld. The lambdas capture this and read the fields at
 * each call, so a test changes a field and the next call sees it; the world has to outlive them.
 */
#include "tests/support/fake_services.h"

namespace uhr::test {

FakeWorld::FakeWorld() {
    services.now = [this] {
        LocalNow local = now;
        // Worked out on a copy, so now stays unpinned: 22 December 10:20:33 in Berlin gives 3600.
        if (!local.offsetFromUtc) {
            local.offsetFromUtc = QDateTime(local.date, local.time, localZone).offsetFromUtc();
        }
        return local;
    };
    services.millisecondsSinceStart = [this] { return uptimeMs; };
    services.userName = [this] { return user; };
    services.screenFor = [this](const QRect&) { return screen; };
    services.openUrl = [this](const QUrl& url) {
        openedUrls << url.toString();
        return true;
    };
    services.openFolder = [this](const QString& folder) {
        openedFolders << folder;
        return true;
    };
    services.messages = &messages;
    services.locale = QLocale(QLocale::German, QLocale::Germany);
    services.configFolder = config.path();
    services.stateFolder = state.path();
    services.zones = zones.get();
    setLocalZone("Europe/Berlin");
}

void FakeWorld::setLocalZone(const QByteArray& id) {
    localZone = QTimeZone(id);
}

void FakeWorld::setUtc(const QDateTime& utc) {
    const QDateTime local = utc.toTimeZone(localZone);
    // In Berlin's repeated hour 00:30 and 01:30 UTC both read 02:30; only the offsets, 7200 and
    // 3600, differ.
    now = {local.date(), local.time(), local.offsetFromUtc()};
}

} // namespace uhr::test
