// What the time sheet does with the times away: the right press on "kommt-->", the break taken
// over, and "clear all".
#include "tests/worktime/work_time_fixture.h"

#include "worktime/work_time_opener.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace uhr::test {
namespace {

// Stands in for the notes of the times away: a test fills known and periods, and reads back
// cleared and takenOver. It only records. takeBreaks does not mark anything in periods as taken
// and clear does not empty them, so a test that presses twice must set periods itself in between.
class FakeAwayNotes : public AwayNotes {
public:
    std::optional<Arrival> arrival() override { return known; }
    void clear() override { ++cleared; }
    // Leaves out the periods marked taken and keeps the order of the rest. It applies no least
    // length, so a short period put into periods would come back too.
    std::vector<AwayPeriod> untakenBreaks() override {
        std::vector<AwayPeriod> untaken;
        for (const AwayPeriod& p : periods) {
            if (!p.taken) {
                untaken.push_back(p);
            }
        }
        return untaken;
    }
    // One call adds one inner list, so the outer size counts the calls: {{lunch, coffee}} is a
    // single call with both periods, {} is no call.
    void takeBreaks(const std::vector<AwayPeriod>& taken) override { takenOver.push_back(taken); }

    std::optional<Arrival> known;
    int cleared = 0;
    std::vector<AwayPeriod> periods;
    std::vector<std::vector<AwayPeriod>> takenOver;
};

// Seconds since midnight, the unit of Arrival and AwayPeriod here. At(12, 2) is 43320 and At(12,
// 49) is 46140; the 2820 seconds between them are the 47 minutes the questions name.
constexpr int At(int h, int m) {
    return h * 3600 + m * 60;
}

class AwayEntryTest : public WorkTimeTest {
protected:
    // Set before a test body opens the window. The services hold a plain pointer to the member, so
    // a test can change notes afterwards and the sheet sees the change.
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
    // The load time, 09:12, differs from the arrivals in all rows, so a press that fell back to it
    // would be noticed.
    world.setTime(9, 12, 30);
    frmZeit& w = open();
    w.show();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Changed while the sheet is already open: the right press has to ask the notes at that
        // moment, not reuse what was known at load.
        notes.known = row.arrival;
        QTest::mouseClick(w.Label1, Qt::RightButton);
        EXPECT_EQ(w.kommt_h->currentText(), row.h);
        EXPECT_EQ(w.kommt_min->currentText(), row.min);
        EXPECT_EQ(w.Erklaer->text(), row.help);
        EXPECT_EQ(w.lblInfo2->text(), "Arbeitszeit ") << "the information line keeps its text";
        EXPECT_EQ(stored(ZeitKey::kommt_h), row.h) << "saved at once";
        EXPECT_EQ(stored(ZeitKey::kommt_min), row.min);
    }
    // The left click stays the load time.
    QTest::mouseClick(w.Label1, Qt::LeftButton);
    // notes.known still holds 06:59 from the last row, so 09:12 shows that the left click does not
    // look at the notes.
    EXPECT_EQ(w.kommt_h->currentText(), "09");
    EXPECT_EQ(w.kommt_min->currentText(), "12");
}

// Nothing known of today, or no notes at all: the right press is the left click.
TEST_F(AwayEntryTest, RightPressWithNothingKnownIsTheLeftClick) {
    // In the first pass the notes exist but known is empty, in the second the pointer is null; the
    // sheet has to handle both.
    for (const bool withNotes : {true, false}) {
        SCOPED_TRACE(withNotes ? "nothing known" : "no notes");
        world.services.awayNotes = withNotes ? &notes : nullptr;
        world.setTime(9, 12, 30);
        frmZeit& w = open();
        w.show();
        w.Erklaer->setText(QStringLiteral("zuvor"));
        // Moves the hour away from the loaded 09, otherwise the check below would also pass if the
        // press did nothing.
        w.kommt_h->setEditText(QStringLiteral("11"));
        QTest::mouseClick(w.Label1, Qt::RightButton);
        EXPECT_EQ(w.kommt_h->currentText(), "09");
        EXPECT_EQ(w.kommt_min->currentText(), "12");
        // The marker set above survives, so no arrival line is written when there is no arrival to
        // tell.
        EXPECT_EQ(w.Erklaer->text(), "zuvor");
        closeWindow();
    }
}

// The break taken over replaces what the field held (often yesterday's), is saved at once and
// told in the help line, with the value it replaced; nothing is computed.
TEST_F(AwayEntryTest, TheBreakTakenOverIsTheDaysWholeBreak) {
    // The "(vorher ...)" part appears only when a different value was replaced: 49 gives it, while
    // 47 (the same number) and an empty field do not.
    const struct {
        const char* before;
        const char* help;
    } rows[] = {
        {"49", "Pause: 47 Minuten übernommen (vorher 49)"},
        {"47", "Pause: 47 Minuten übernommen"},
        {"", "Pause: 47 Minuten übernommen"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.before);
        // Stored before open(), because the sheet fills the field from the settings while loading.
        preset(ZeitKey::pause_min, QString::fromUtf8(row.before));
        frmZeit& w = open();
        // Kept to show that taking the break leaves the balance as it was until the user computes
        // it.
        const QString balance = w.diff_h->text();
        w.takeBreak(47);
        EXPECT_EQ(w.pause_min->text(), "47");
        EXPECT_EQ(stored(ZeitKey::pause_min), "47");
        EXPECT_EQ(w.Erklaer->text(), row.help);
        EXPECT_EQ(w.lblInfo2->text(), "Arbeitszeit ");
        EXPECT_EQ(w.diff_h->text(), balance) << "calc is the user's";
        // It stays until something else writes the help line.
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const QPoint exit = w.Image1->rect().center();
        // One pixel beside the target first, with the events processed, so that the mouseMove to
        // the centre is a real change of position and reaches the picture.
        QCursor::setPos(w.Image1->mapToGlobal(exit) + QPoint(1, 0));
        QCoreApplication::processEvents();
        QTest::mouseMove(w.Image1, exit);
        EXPECT_EQ(w.Erklaer->text(), "Arbeitszeit-Tool verlassen");
        closeWindow();
    }
}

// Without notifications: a right press on "Pause [min]:", or the first entry of the break
// field's context menu, asks to take over today's times away not taken yet.
class AwayBreaksOnTheSheet : public AwayEntryTest {
protected:
    // Chooses the first entry of the context menu once it is open; entry gets its text.
    static void chooseFirst(const std::shared_ptr<QString>& entry) {
        // The menu may not be up yet when the timer fires, so the function looks again every 10
        // ms. The shared pointer is copied into each new timer and keeps the string alive until
        // the text is written.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            QTimer::singleShot(10, [entry] { chooseFirst(entry); });
            return;
        }
        *entry = menu->actions().value(0)->text();
        // Made the active entry explicitly, so that Return triggers this one whatever the menu had
        // selected.
        menu->setActiveAction(menu->actions().value(0));
        QTest::keyClick(menu, Qt::Key_Return);
        // An entry that does nothing (a disabled one) leaves the menu open: closed, so the test
        // fails instead of waiting for ever.
        if (menu->isVisible()) {
            menu->close();
        }
    }
    // 47 and 20 minutes long, and not taken unless a test says so. Both are constant; tests copy
    // them into notes.periods and set flags on the copies.
    const AwayPeriod lunch{At(12, 2), At(12, 49)};
    const AwayPeriod coffee{At(15, 0), At(15, 20)};
};

TEST_F(AwayBreaksOnTheSheet, TheBoxListsTheUntakenAndTakesThemAtYes) {
    // The periods stand in one sentence, separated by a comma, with the minutes of each; their sum
    // is not shown.
    const QString both = "Heute abwesend: 12:02 bis 12:49 (47 Minuten), 15:00 bis 15:20 (20 "
                         "Minuten). Als Pause übernehmen?";
    const struct {
        const char* name;
        bool lunchTaken;
        Answer answer;
        QString question;
        std::vector<std::vector<AwayPeriod>> taken;
    } rows[] = {
        {"two, Ja", false, Answer::Yes, both, {{lunch, coffee}}},
        {"two, Nein", false, Answer::No, both, {}},
        {"one taken already",
         true,
         Answer::Yes,
         "Heute abwesend: 15:00 bis 15:20 (20 Minuten). Als Pause übernehmen?",
         {{coffee}}},
    };
    frmZeit& w = open();
    w.show();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Set afresh for each row, since the taken flag of one row must not carry over to the
        // next.
        notes.periods = {lunch, coffee};
        notes.periods[0].taken = row.lunchTaken;
        notes.takenOver.clear();
        // Drops what was shown before, so that the count of one below belongs to this press alone.
        static_cast<void>(takeMessages());
        // The answer has to be in place before the click, because the box is asked and answered
        // while the click is handled.
        world.messages.answers = {row.answer};
        QTest::mouseClick(w.Label3, Qt::RightButton);
        const auto shown = takeMessages();
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_TRUE(shown[0].question);
        EXPECT_EQ(shown[0].text, row.question);
        // With lunch already taken only coffee is passed on: a period taken earlier is neither
        // offered nor handed over again. After "Nein" there is no call at all.
        EXPECT_EQ(notes.takenOver, row.taken);
    }
}

TEST_F(AwayBreaksOnTheSheet, WithNoneTheBoxSaysSo) {
    frmZeit& w = open();
    w.show();
    static_cast<void>(takeMessages());
    // 47 minutes would be long enough for the box, but the last value marks the period as taken,
    // so none is left to offer.
    notes.periods = {{At(12, 2), At(12, 49), AwayCause::Locked, true}};
    QTest::mouseClick(w.Label3, Qt::RightButton);
    const auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1U);
    // A plain message and not a question, which is why no answer is prepared here.
    EXPECT_FALSE(shown[0].question);
    EXPECT_EQ(shown[0].text, "Heute keine Abwesenheit von 15 Minuten oder mehr.");
    EXPECT_TRUE(notes.takenOver.empty());
}

TEST_F(AwayBreaksOnTheSheet, ALeftClickOnTheCaptionAsksNothing) {
    frmZeit& w = open();
    w.show();
    static_cast<void>(takeMessages());
    // An untaken period is there, so a right press would have asked; the silence comes from the
    // button used.
    notes.periods = {lunch};
    QTest::mouseClick(w.Label3, Qt::LeftButton);
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_TRUE(notes.takenOver.empty());
}

// The break field's context menu, by the pointer, its key and Shift+F10.
TEST_F(AwayBreaksOnTheSheet, TheEntryAtopTheFieldsContextMenu) {
    frmZeit& w = open();
    w.show();
    // The first two send the context menu event straight to the field, the third sends only the
    // key, so the field itself has to turn Shift+F10 into its menu.
    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"right press",
         [&w] {
             QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    w.pause_min->mapToGlobal(QPoint(5, 5)));
             QApplication::sendEvent(w.pause_min, &menu);
         }},
        {"the menu key",
         [&w] {
             QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                    w.pause_min->mapToGlobal(QPoint(5, 5)));
             QApplication::sendEvent(w.pause_min, &menu);
         }},
        {"Shift+F10", [&w] { QTest::keyClick(w.pause_min, Qt::Key_F10, Qt::ShiftModifier); }},
    };
    // Within the loop, open is the function of the row and hides the fixture's open(), which was
    // called above.
    for (const auto& [name, open] : ways) {
        SCOPED_TRACE(name);
        notes.periods = {lunch};
        notes.takenOver.clear();
        static_cast<void>(takeMessages());
        world.messages.answers = {Answer::Yes};
        auto entry = std::make_shared<QString>();
        // Started before the menu opens: the call below returns only when the menu is closed, so
        // the choice must come from a timer that runs meanwhile.
        QTimer::singleShot(0, [entry] { chooseFirst(entry); });
        open();
        EXPECT_EQ(*entry, "Abwesenheiten als Pause übernehmen …");
        const auto shown = takeMessages();
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_EQ(shown[0].text,
                  "Heute abwesend: 12:02 bis 12:49 (47 Minuten). Als Pause übernehmen?");
        EXPECT_EQ(notes.takenOver, (std::vector<std::vector<AwayPeriod>>{{lunch}}));
    }
    // Shift with another key types, and opens nothing (a menu opened is closed and counted).
    int opened = 0;
    // Looks for a popup every 5 ms. Without it a menu opened by mistake would hold the key click
    // below and the test would not end.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            ++opened;
            popup->close();
        }
    });
    closer.start(5);
    // Emptied, so that the field holds exactly the typed letter at the end.
    w.pause_min->clear();
    QTest::keyClick(w.pause_min, 'A', Qt::ShiftModifier);
    QCoreApplication::processEvents();
    closer.stop();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(w.pause_min->text(), "A");
}

// With the sheet closed the break opens it first, as the alarm does; an open one takes it.
TEST_F(AwayEntryTest, TheBreakOpensAClosedSheet) {
    preset(ZeitKey::pause_min, "30");
    // Built directly instead of calling the fixture's open(), so that no sheet exists before the
    // first break arrives.
    WorkTimeOpener opener(world.services, *settings, clock);
    ASSERT_EQ(opener.window(), nullptr);
    opener.takeBreak(47);
    ASSERT_NE(opener.window(), nullptr);
    frmZeit* first = opener.window();
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->pause_min->text(), "47");
    opener.takeBreak(67);
    // The same window is used again, and the second break replaces the first: 67, not 47 + 67 =
    // 114.
    EXPECT_EQ(opener.window(), first);
    EXPECT_EQ(first->pause_min->text(), "67");
    EXPECT_EQ(stored(ZeitKey::pause_min), "67");
}

TEST_F(AwayEntryTest, ClearAllForgetsTheTimesAway) {
    frmZeit& w = open();
    // "Nein" comes first, so the count of 0 shows that the notes are kept until the question is
    // answered with yes; the second round then clears them once.
    world.messages.answers = {Answer::No};
    w.cmdAll_Click();
    EXPECT_EQ(notes.cleared, 0);
    world.messages.answers = {Answer::Yes};
    w.cmdAll_Click();
    EXPECT_EQ(notes.cleared, 1);
}

} // namespace
} // namespace uhr::test
