// The week is saved soon after it changes, not only when the window closes: a lost display, a
// power cut or a crash loses at most the last seconds of typing.
#include "tests/worktime/work_time_fixture.h"

#include "tests/support/file_bytes.h"

#include "widgets/save_soon.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

namespace uhr::test {
namespace {

// Long enough for the save that follows a change, on a busy machine.
constexpr int SaveWait = SaveSoon::DelayMilliseconds + 5000;

class SaveSoonTest : public WorkTimeTest {
protected:
    frmZeit& openShown() {
        frmZeit& w = open();
        w.show();
        QApplication::setActiveWindow(&w);
        return w;
    }

    bool eventuallyStored(ZeitKey key, const QString& text) {
        return QTest::qWaitFor([&] { return stored(key) == text; }, SaveWait);
    }
};

TEST_F(SaveSoonTest, WhatIsTypedIsSavedShortlyAfterTheLastKey) {
    frmZeit& w = openShown();
    const QString before = stored(ZeitKey::Text1_0);
    w.Text1[0]->clear();
    QTest::keyClicks(w.Text1[0], QStringLiteral("Messe in Bonn"));
    w.geht_min->lineEdit()->clear();
    QTest::keyClicks(w.geht_min->lineEdit(), QStringLiteral("5"));
    EXPECT_EQ(stored(ZeitKey::Text1_0), before) << "saved before the typing paused";
    EXPECT_TRUE(eventuallyStored(ZeitKey::Text1_0, QStringLiteral("Messe in Bonn")));
    EXPECT_EQ(stored(ZeitKey::geht_min), "5");
    EXPECT_EQ(stored(ZeitKey::Pfad), w.Pfad->text()); // all that the unload stores
}

// Typing that pauses for less than the delay is one change: the save comes the delay after the
// last key, not after the first (which would save half a word while the user still types).
TEST_F(SaveSoonTest, TheSaveWaitsForTheLastKeyNotTheFirst) {
    frmZeit& w = openShown();
    w.Text1[0]->setFocus();
    w.Text1[0]->selectAll();
    QTest::keyClicks(w.Text1[0], QStringLiteral("Mes"));
    QTest::qWait(SaveSoon::DelayMilliseconds * 3 / 5); // a pause within the word
    QTest::keyClicks(w.Text1[0], QStringLiteral("se"));
    QElapsedTimer sinceLastKey;
    sinceLastKey.start();
    ASSERT_TRUE(eventuallyStored(ZeitKey::Text1_0, QStringLiteral("Messe")));
    // Qt's coarse timers may fire up to 5 % early.
    EXPECT_GE(sinceLastKey.elapsed(), SaveSoon::DelayMilliseconds * 9 / 10)
        << "saved the delay after the first key";
}

TEST_F(SaveSoonTest, TheDaysCommandsAreSavedAtOnce) {
    world.setTime(7, 5, 9);
    frmZeit& w = openShown();
    QTest::mouseClick(w.Label1, Qt::LeftButton);
    EXPECT_EQ(stored(ZeitKey::kommt_h), "07");
    EXPECT_EQ(stored(ZeitKey::kommt_min), "05");
    world.setTime(16, 20, 41);
    QTest::mouseClick(w.Label2, Qt::LeftButton);
    EXPECT_EQ(stored(ZeitKey::geht_h), "16");
    EXPECT_EQ(stored(ZeitKey::geht_min), "20");
    w.pause_min->setText(QStringLiteral("45"));
    w.Arbeitszeit->setText(QStringLiteral("7"));
    QTest::mouseClick(w.cmd_calc, Qt::LeftButton);
    ASSERT_TRUE(world.messages.shown.empty());
    EXPECT_EQ(stored(ZeitKey::pause_min), "45");
    ASSERT_TRUE(w.todayMarker.has_value());
    const QString filed = stored(txtWocheKey(*w.todayMarker));
    EXPECT_FALSE(filed.isEmpty());
    EXPECT_EQ(filed, w.txt_woche[static_cast<std::size_t>(*w.todayMarker)]->text());
}

// Texts the program sets (the load, "löschen" aside) are no change of the user's.
TEST_F(SaveSoonTest, TheLoadSavesNothing) {
    preset(ZeitKey::Text1_2, QStringLiteral("alt"));
    const QByteArray before = fileBytes(zeitFile());
    ASSERT_FALSE(before.isEmpty());
    frmZeit& w = openShown();
    QTest::qWait(SaveSoon::DelayMilliseconds + 300);
    EXPECT_EQ(fileBytes(zeitFile()), before);
    EXPECT_EQ(w.Text1[2]->text(), "alt");
}

// After "clear all" the store stays empty, also when a change was waiting to be saved, until the
// next change.
TEST_F(SaveSoonTest, ClearAllStaysEmptyUntilTheNextChange) {
    frmZeit& w = openShown();
    QTest::keyClicks(w.Text1[1], QStringLiteral(" und mehr"));
    world.messages.answers = {Answer::Yes};
    QTest::mouseClick(w.cmdAll, Qt::LeftButton);
    ASSERT_FALSE(QFile::exists(zeitFile()));
    QTest::qWait(SaveSoon::DelayMilliseconds + 300);
    EXPECT_FALSE(QFile::exists(zeitFile())) << "the waiting change came back";

    QTest::keyClicks(w.pause_min, QStringLiteral("5"));
    EXPECT_TRUE(eventuallyStored(ZeitKey::pause_min, w.pause_min->text()));
    EXPECT_EQ(stored(ZeitKey::Text1_1), w.Text1[1]->text());
}

} // namespace
} // namespace uhr::test
