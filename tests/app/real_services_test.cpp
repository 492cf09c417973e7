#include "app/real_services.h"

#include "tests/support/file_bytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace uhr {
namespace {

// An unset member would only show when a window first calls it.
TEST(RealServices, FillsEveryService) {
    const Services services = RealServices();
    EXPECT_TRUE(services.now);
    EXPECT_TRUE(services.millisecondsSinceStart);
    EXPECT_TRUE(services.userName);
    EXPECT_TRUE(services.screenFor);
    EXPECT_TRUE(services.openUrl);
    EXPECT_TRUE(services.openFolder);
    EXPECT_NE(services.messages, nullptr);
    EXPECT_NE(services.zones, nullptr);
    // the world time needs the moment, not only the wall time
    EXPECT_TRUE(services.now().offsetFromUtc.has_value());
}

TEST(RealServices, OpenFolderRefusesWhatIsNoFolder) {
    const Services services = RealServices();
    EXPECT_FALSE(services.openFolder(QString()));
    EXPECT_FALSE(services.openFolder(QStringLiteral("/nicht/vorhanden/")));
}

// A file manager or browser the clock starts gets the environment it was given (the user's),
// not the program's own, in which the session and accessibility buses may be its choices.
TEST(OpenUrlAsTheUser, TheProgramStartedGetsTheUsersEnvironment) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString seen = folder.filePath(QStringLiteral("seen"));
    QFile opener(folder.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nenv > \"$0.env\"\necho \"$1\" > \"$0.url\"\nmv \"$0.env\" " +
                 QFile::encodeName(seen) + "\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    qputenv("AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent/at-spi-bus");
    QProcessEnvironment user;
    user.insert(QStringLiteral("PATH"), folder.path() + QStringLiteral(":/usr/bin:/bin"));
    user.insert(QStringLiteral("UHR_USERS_OWN"), QStringLiteral("ja"));
    const Services services = RealServices(user);
    ASSERT_TRUE(services.openFolder(folder.path()));
    ASSERT_TRUE(QTest::qWaitFor([&seen] { return QFile::exists(seen); }, 20000));
    const QList<QByteArray> environment = test::fileBytes(seen).split('\n');
    EXPECT_TRUE(environment.contains("UHR_USERS_OWN=ja"));
    for (const QByteArray& line : environment) {
        EXPECT_FALSE(line.startsWith("DBUS_SESSION_BUS_ADDRESS=")) << line.constData();
        EXPECT_FALSE(line.startsWith("AT_SPI_BUS_ADDRESS=")) << line.constData();
    }
    EXPECT_EQ(test::fileBytes(folder.filePath(QStringLiteral("xdg-open.url"))).trimmed(),
              QUrl::fromLocalFile(folder.path()).toEncoded());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("AT_SPI_BUS_ADDRESS");
}

} // namespace
} // namespace uhr
