#include "tests/support/fake_services.h"

namespace uhr::test {

FakeWorld::FakeWorld() {
    services.now = [this] { return now; };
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
}

} // namespace uhr::test
