// What the time sheet does with the times away: the right press on "kommt-->", the break taken
// over, and "clear all".
#include "tests/worktime/work_time_fixture.h"

#include "worktime/work_time_opener.h"

#include <QTest>

namespace uhr::test {
namespace {

class FakeAwayNotes : public AwayNotes {
public:
    std::optional<Arrival> arrival() override { return known; }
    void clear() override {
        ++cleared;
        known.reset();
    }

    std::optional<Arrival> known;
    int cleared = 0;
};

constexpr int At(int h, int m) {
    return h * 3600 + m * 60;
}

class AwayEntryTest : public WorkTimeTest {
protected:
    AwayEntryTest() { world.services.awayNotes = &notes; }
    FakeAwayNotes notes;
};

TEST_F(AwayEntryTest, RightPressOnKommtGivesTheFirstMomentOfTheDay) {
    const struct {
        const char* name;
        Arrival arrival;
        const char* h;
        const char* min;
        const char* help;
    } rows[] = {
        {"first start",
         {At(7, 58), ArrivalSource::FirstStart},
         "07",
         "58",
         "Ankunft: 07:58 (erster Start heute)"},
        {"first unlock",
         {At(8, 3), ArrivalSource::FirstUnlock},
         "08",
         "03",
         "Ankunft: 08:03 (zuerst entsperrt)"},
        {"first resume",
         {At(7, 41), ArrivalSource::FirstResume},
         "07",
         "41",
         "Ankunft: 07:41 (aufgewacht)"},
        {"switched on",
         {At(6, 59), ArrivalSource::SwitchOn},
         "06",
         "59",
         "Ankunft: 06:59 (eingeschaltet)"},
    };
    world.setTime(9, 12, 30);
    frmZeit& w = open();
    w.show();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        notes.known = row.arrival;
        QTest::mouseClick(w.Label1, Qt::RightButton);
        EXPECT_EQ(w.kommt_h->currentText(), row.h);
        EXPECT_EQ(w.kommt_min->currentText(), row.min);
        EXPECT_EQ(w.lblInfo2->text(), row.help);
        EXPECT_EQ(stored(ZeitKey::kommt_h), row.h) << "saved at once";
        EXPECT_EQ(stored(ZeitKey::kommt_min), row.min);
    }
    // The left click stays the load time.
    QTest::mouseClick(w.Label1, Qt::LeftButton);
    EXPECT_EQ(w.kommt_h->currentText(), "09");
    EXPECT_EQ(w.kommt_min->currentText(), "12");
}

// Nothing known of today, or no notes at all: the right press is the left click.
TEST_F(AwayEntryTest, RightPressWithNothingKnownIsTheLeftClick) {
    for (const bool withNotes : {true, false}) {
        SCOPED_TRACE(withNotes ? "nothing known" : "no notes");
        world.services.awayNotes = withNotes ? &notes : nullptr;
        world.setTime(9, 12, 30);
        frmZeit& w = open();
        w.show();
        w.lblInfo2->setText(QStringLiteral("zuvor"));
        w.kommt_h->setEditText(QStringLiteral("11"));
        QTest::mouseClick(w.Label1, Qt::RightButton);
        EXPECT_EQ(w.kommt_h->currentText(), "09");
        EXPECT_EQ(w.kommt_min->currentText(), "12");
        EXPECT_EQ(w.lblInfo2->text(), "zuvor");
        closeWindow();
    }
}

// The break taken over replaces what the field held (often yesterday's), is saved at once and
// told in the help line; nothing is computed.
TEST_F(AwayEntryTest, TheBreakTakenOverIsTheDaysWholeBreak) {
    preset(ZeitKey::pause_min, "30");
    frmZeit& w = open();
    const QString balance = w.diff_h->text();
    w.takeBreak(47);
    EXPECT_EQ(w.pause_min->text(), "47");
    EXPECT_EQ(stored(ZeitKey::pause_min), "47");
    EXPECT_EQ(w.lblInfo2->text(), "Pause: 47 Minuten übernommen");
    EXPECT_EQ(w.diff_h->text(), balance) << "calc is the user's";
}

// With the sheet closed the break opens it first, as the alarm does; an open one takes it.
TEST_F(AwayEntryTest, TheBreakOpensAClosedSheet) {
    preset(ZeitKey::pause_min, "30");
    WorkTimeOpener opener(world.services, *settings, clock);
    ASSERT_EQ(opener.window(), nullptr);
    opener.takeBreak(47);
    ASSERT_NE(opener.window(), nullptr);
    frmZeit* first = opener.window();
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->pause_min->text(), "47");
    opener.takeBreak(67);
    EXPECT_EQ(opener.window(), first);
    EXPECT_EQ(first->pause_min->text(), "67");
    EXPECT_EQ(stored(ZeitKey::pause_min), "67");
}

TEST_F(AwayEntryTest, ClearAllForgetsTheTimesAway) {
    frmZeit& w = open();
    world.messages.answers = {Answer::No};
    w.cmdAll_Click();
    EXPECT_EQ(notes.cleared, 0);
    world.messages.answers = {Answer::Yes};
    w.cmdAll_Click();
    EXPECT_EQ(notes.cleared, 1);
}

// An arrival told in the sheet belongs to its day: after "clear all" erased it, or past midnight
// with nothing known of the new day, no line still tells it.
TEST_F(AwayEntryTest, NoLineTellsAnArrivalThatIsNoLongerKnown) {
    const struct {
        const char* name;
        bool clearAll; // else the day changes
    } rows[] = {{"after clear all", true}, {"after midnight", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        world.setTime(9, 12, 30);
        notes.known = Arrival{At(7, 58), ArrivalSource::FirstStart};
        frmZeit& w = open();
        w.show();
        QTest::mouseClick(w.Label1, Qt::RightButton);
        ASSERT_EQ(w.lblInfo2->text(), "Ankunft: 07:58 (erster Start heute)");
        if (row.clearAll) {
            world.messages.answers = {Answer::Yes};
            QTest::mouseClick(w.cmdAll, Qt::LeftButton);
            ASSERT_EQ(notes.cleared, 1);
        } else {
            notes.known.reset();
            world.setTime(0, 10, 0);
            QTest::mouseClick(w.Label1, Qt::RightButton);
        }
        EXPECT_FALSE(w.lblInfo2->text().contains("Ankunft")) << w.lblInfo2->text().toStdString();
        EXPECT_FALSE(w.Erklaer->text().contains("Ankunft")) << w.Erklaer->text().toStdString();
        notes.cleared = 0;
        closeWindow();
    }
}

} // namespace
} // namespace uhr::test
