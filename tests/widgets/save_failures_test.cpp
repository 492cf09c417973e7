#include "widgets/save_failures.h"

#include "tests/support/fake_services.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace uhr {
namespace {

// Standard error as a temporary file that the test reads back.
class CapturedStandardError {
public:
    CapturedStandardError() : file_(std::tmpfile(), &std::fclose) {}
    [[nodiscard]] std::FILE* file() const { return file_.get(); }
    [[nodiscard]] QString text() const {
        std::rewind(file_.get());
        QByteArray bytes(4096, '\0');
        bytes.resize(static_cast<qsizetype>(
            std::fread(bytes.data(), 1, static_cast<std::size_t>(bytes.size()), file_.get())));
        return QString::fromLocal8Bit(bytes);
    }

private:
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file_;
};

class SaveFailuresTest : public ::testing::Test {
protected:
    test::RecordingMessages messages;
    CapturedStandardError standardError;
    SaveFailures failures{&messages, standardError.file()};
};

// Both windows fail on their files while the program ends: one message, each file once, in the
// order they failed, also when one file failed twice (the save while typing and the unload).
TEST_F(SaveFailuresTest, OneMessageNamesEveryFileOnce) {
    const QString zeit = QStringLiteral("Zeit.ini: Kein Speicherplatz");
    const QString uhr = QStringLiteral("uhr.ini: Keine Berechtigung");
    failures.gather();
    failures.add(zeit);
    failures.add(uhr);
    failures.add(zeit);
    EXPECT_TRUE(messages.shown.empty()) << "told before both windows were done";
    failures.tell();
    ASSERT_EQ(messages.shown.size(), 1U);
    EXPECT_EQ(messages.shown[0].title, "Uhr");
    EXPECT_EQ(messages.shown[0].text,
              "Einstellungen konnten nicht gespeichert werden: " + zeit + "\n" + uhr);
    EXPECT_TRUE(standardError.text().isEmpty());

    failures.tell();
    EXPECT_EQ(messages.shown.size(), 1U) << "told once";
}

TEST_F(SaveFailuresTest, OnTheSystemsRequestTheyGoToStandardError) {
    failures.endingOnRequest();
    failures.add(QStringLiteral("Zeit.ini: Kein Speicherplatz"));
    failures.add(QStringLiteral("Zeit.ini: Kein Speicherplatz"));
    failures.tell();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(
        standardError.text(),
        "uhr: Einstellungen konnten nicht gespeichert werden: Zeit.ini: Kein Speicherplatz\n");
}

// A report of the program's own (a list exported or not): a message box while someone is
// there, standard error once the system ends the program.
TEST_F(SaveFailuresTest, AReportReachesWhoeverIsThere) {
    test::FakeWorld world;
    world.services.saveFailures = &failures;
    TellUser(world.services, QStringLiteral("Datei /a/KW01_x.xls wurde gespeichert"));
    failures.gather(); // a normal end: someone answers
    TellUser(world.services, QStringLiteral("noch jemand da"));
    ASSERT_EQ(world.messages.shown.size(), 2U);
    EXPECT_EQ(world.messages.shown[0].title, "Uhr");
    EXPECT_EQ(world.messages.shown[0].text, "Datei /a/KW01_x.xls wurde gespeichert");
    EXPECT_EQ(world.messages.shown[1].text, "noch jemand da");

    failures.endingOnRequest();
    TellUser(world.services, QStringLiteral("niemand da"));
    EXPECT_EQ(world.messages.shown.size(), 2U);
    EXPECT_EQ(standardError.text(), "uhr: niemand da\n");
}

} // namespace
} // namespace uhr
