/*
 * Checks how the session bus and the accessibility bus are chosen at the start of a run. Both
 * choices are tested as tables of rows: the inputs go straight into the choosing function, and the
 * returned address and note are compared, so no row needs a running bus. An empty address means
 * the environment stays as it is, and an empty note means nothing is reported. The socket test
 * alone touches the file system, in a temporary folder.
 */
#include "app/session_bus_choice.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace uhr {
namespace {

using namespace std::chrono_literals;

bool NoSocket(const QString&) {
    return false;
}
// Says yes to whatever path it gets, so a row that still ends in NoSessionBus was refused for its
// runtime folder, such as the relative "run", and not for a missing socket.
bool ASocket(const QString&) {
    return true;
}

const QString NoBusLine =
    QStringLiteral("uhr: kein Sitzungsbus; in diesem Lauf keine Benachrichtigungen, keine "
                   "Meldungen der Bildschirmsperre und keine Bildschirmleser.");

TEST(ChooseSessionBus, TheUsersBusElseNoneAndNeverOneOfItsOwn) {
    const struct {
        const char* name;
        QByteArray address;
        QString runtime;
        bool (*socket)(const QString&);
        QByteArray expected; // empty: left as it is
        bool line;
    } rows[] = {
        {"an address given", "unix:path=/run/user/1000/bus", "/run/user/1000", ASocket, "", false},
        {"the runtime folder's bus", "", "/run/user/1000", ASocket, "unix:path=/run/user/1000/bus",
         false},
        {"nothing in the runtime folder", "", "/run/user/1000", NoSocket, NoSessionBus, true},
        {"no runtime folder", "", "", ASocket, NoSessionBus, true},
        {"a relative runtime folder", "", "run", ASocket, NoSessionBus, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const SessionBusChoice choice = ChooseSessionBus(row.address, row.runtime, row.socket);
        // A null and an empty QByteArray compare equal, so "" in a row matches either.
        EXPECT_EQ(choice.address, row.expected);
        EXPECT_EQ(choice.note, row.line ? NoBusLine : QString());
    }
}

TEST(IsUsersSocket, OnlyASocketCounts) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString bus = folder.filePath(QStringLiteral("bus"));
    EXPECT_FALSE(IsUsersSocket(bus));
    QFile file(bus);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(IsUsersSocket(bus)) << "a file";
    // bind() creates the socket's file itself and fails if the name is already taken.
    QFile::remove(bus);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // The zeroed sun_path supplies the null byte that ends the path, as the copy below brings
    // none.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(bus);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Bound is enough: nothing listens on the socket here, yet it counts.
    EXPECT_TRUE(IsUsersSocket(bus));
    ::close(fd);
}

TEST(ChooseAccessibilityBus, TheBridgeNeverWaitsForASilentBus) {
    const QString silentLine =
        QStringLiteral("uhr: der Sitzungsbus antwortet nicht; Bildschirmleser erreichen die Uhr "
                       "in diesem Lauf nicht.");
    const QByteArray a11y = "unix:path=/run/user/1000/at-spi/bus";
    const struct {
        const char* name;
        // In braces: whether the bus answered, the accessibility address, whether a screen reader
        // is on, and the time taken. With no reader and alwaysOn false, 999ms leaves the bridge
        // alone and 1000ms turns it off.
        SessionBusAnswer answer;
        bool alwaysOn;
        QByteArray expected; // empty: the bridge asks the session bus itself
        bool line;
    } rows[] = {
        {"no answer", {false, a11y, true, 10000ms}, true, NoAccessibilityBus, true},
        {"a screen reader on", {true, a11y, true, 5ms}, false, "", false},
        {"a screen reader on, a slow bus", {true, a11y, true, 3000ms}, false, "", false},
        {"always on, a slow bus", {true, a11y, false, 3000ms}, true, "", false},
        {"no screen reader", {true, a11y, false, 5ms}, false, "", false},
        {"no screen reader, a slow bus",
         {true, a11y, false, 3000ms},
         false,
         NoAccessibilityBus,
         false},
        {"no screen reader, a bus just below slow", {true, a11y, false, 999ms}, false, "", false},
        {"no service, a slow bus", {true, {}, false, 1000ms}, false, NoAccessibilityBus, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const AccessibilityChoice choice = ChooseAccessibilityBus(row.answer, row.alwaysOn);
        EXPECT_EQ(choice.address, row.expected);
        // Only the missing answer brings a note; a bridge turned off for slowness stays silent.
        EXPECT_EQ(choice.note, row.line ? silentLine : QString());
    }
}

} // namespace
} // namespace uhr
