/*
 * Clicks the window's two deleting commands and checks what each leaves behind: one zeroes the
 * week's hours, the other removes the stored settings. A test presets five balances in the store,
 * opens the window, queues the answer to the coming question, clicks, and then compares the
 * window's texts with the stored values. The two are checked separately because they change at
 * different moments. Presets must precede the opening and answers the click, since the question is
 * checked right after the click without waiting.
 */
#include "tests/worktime/work_time_fixture.h"

#include "settings/registry.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace uhr::test {
namespace {

class ResetClearTest : public WorkTimeTest {
protected:
    // Balances '1', '-0,5', '2', '0', '0,25' give the minutes '60', '-30', '120', '0', '15'.
    frmZeit& openWithWeek() {
        const QStringList days{"1", "-0,5", "2", "0", "0,25"};
        for (int i = 0; i < 5; ++i) {
            preset(txtWocheKey(i), days[i]);
        }
        frmZeit& w = open();
        w.show();
        return w;
    }

    // Gives twelve entries: hours and minutes in turn for the five rows, then both totals. The
    // preset week ends in "2,75" and "165", as 1 - 0,5 + 2 + 0 + 0,25 = 2,75 hours.
    static QStringList texts(const frmZeit& w) {
        QStringList all;
        for (std::size_t i = 0; i < 5; ++i) {
            all << w.txt_woche[i]->text() << w.lbl_Minuten[i]->text();
        }
        return all << w.gesamt->text() << w.lbl_gesamtmin->text();
    }

    // Taking the messages also empties the list, so a later count starts at zero. A failed ASSERT
    // leaves only this helper; the calling test runs on.
    void expectQuestion(const QString& text) {
        const auto shown = takeMessages();
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_TRUE(shown[0].question);
        EXPECT_EQ(shown[0].title, "Uhr");
        EXPECT_EQ(shown[0].icon, MessageIcon::None);
        EXPECT_EQ(shown[0].text, text);
    }
};

const QString ClearWeek = "Wollen Sie wirklich alle Einträge löschen ?";
const QString ClearAll = "Programm-Einstellungen löschen ?";

TEST_F(ResetClearTest, LoeschenNoChangesNothing) {
    frmZeit& w = openWithWeek();
    const QStringList before = texts(w);
    world.messages.answers = {Answer::No};
    QTest::mouseClick(w.lblDel, Qt::LeftButton);
    expectQuestion(ClearWeek);
    EXPECT_EQ(texts(w), before);
}

TEST_F(ResetClearTest, LoeschenYesZeroesTheHoursAndTheNextCalcTheRest) {
    frmZeit& w = openWithWeek();
    world.messages.answers = {Answer::Yes};
    QTest::mouseClick(w.lblDel, Qt::LeftButton);
    expectQuestion(ClearWeek);
    // Only the hours fields are zero here; minutes and totals still show the old week.
    EXPECT_EQ(texts(w),
              (QStringList{"0", "60", "0", "-30", "0", "120", "0", "0", "0", "15", "2,75", "165"}));
    // The colours wait for the next "calc" too.
    EXPECT_EQ(w.txt_woche[1]->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(stored(ZeitKey::txt_woche_1), "-0,5") << "nothing is stored at once";

    // Wednesday: 7:30 to 16:15 with 45 minutes of break against 7 hours is one hour more.
    w.kommt_h->setEditText("7");
    w.kommt_min->setEditText("30");
    w.geht_h->setEditText("16");
    w.geht_min->setEditText("15");
    w.pause_min->setText("45");
    w.cmd_calc_Click();
    // The calc derives every row's minutes anew from its hours, so the stale 60, -30, 120 and 15
    // vanish and the totals hold Wednesday alone: 525 - 45 - 420 = 60 minutes.
    EXPECT_EQ(texts(w),
              (QStringList{"0", "0", "0", "0", "1", "60", "0", "0", "0", "0", "1", "60"}));
    EXPECT_EQ(w.txt_woche[1]->palette().color(QPalette::Text), QColor(255, 0, 0))
        << "only the filed row gets a new colour";
}

TEST_F(ResetClearTest, ClearAllNoKeepsTheSettings) {
    frmZeit& w = openWithWeek();
    world.messages.answers = {Answer::No};
    QTest::mouseClick(w.cmdAll, Qt::LeftButton);
    expectQuestion(ClearAll);
    EXPECT_EQ(stored(ZeitKey::txt_woche_1), "-0,5");
}

TEST_F(ResetClearTest, ClearAllRemovesTheSettingsAtOnceAndClosingWritesThemAgain) {
    frmZeit& w = openWithWeek();
    w.pause_min->setText("30");
    // Without this check, the missing file below would prove nothing.
    ASSERT_TRUE(QFile::exists(zeitFile()));
    QTest::mouseClick(w.cmdAll, Qt::LeftButton); // the default answer is Yes
    expectQuestion(ClearAll);
    EXPECT_FALSE(QFile::exists(zeitFile()));
    EXPECT_EQ(stored(ZeitKey::txt_woche_1), "1") << "the default is back";

    // Nothing brings the file back while the window stays open.
    w.Zeitgeber_Timer();
    w.cmd_calc_Click();
    w.ComputerZeit();
    QTest::qWait(20);
    EXPECT_FALSE(QFile::exists(zeitFile()));
    // A missing file alone would not rule out values still held in memory for a later write.
    EXPECT_FALSE(settings->hasUnsavedValues(zeitApplication()));
    EXPECT_EQ(w.txt_woche[1]->text(), "-0,5") << "the window keeps its texts";
    EXPECT_TRUE(w.isVisible());

    closeWindow();
    ASSERT_TRUE(QFile::exists(zeitFile()));
    for (const SettingKey& key : zeitKeys()) {
        SCOPED_TRACE(std::string(key.name));
        const SettingsStore fresh(world.config.path());
        // Read through a new store with a marker as fallback, because stored() answers a missing
        // key with its default and would hide the gap.
        EXPECT_NE(fresh.read(zeitApplication(), optionenSection(), writeName(key), "<fehlt>"),
                  "<fehlt>");
    }
    // Typed only after the opening, so this value can come only from the window's fields.
    EXPECT_EQ(stored(ZeitKey::pause_min), "30");
    EXPECT_EQ(stored(ZeitKey::txt_woche_1), "-0,5");
}

TEST_F(ResetClearTest, AFailingClearAllSaysNothing) {
    frmZeit& w = openWithWeek();
    // A second "clear all" finds nothing to delete.
    w.cmdAll_Click();
    w.cmdAll_Click();
    EXPECT_EQ(takeMessages().size(), 2U) << "only the two questions";

    // A deletion the system refuses: its error text is dropped.
    preset(ZeitKey::Arbeitszeit, "8");
    {
        // On Unix, deleting a file needs write permission on its folder, so the folder is locked,
        // not the file.
        const ReadOnlyFolder readOnly(QFileInfo(zeitFile()).absolutePath());
        if (!readOnly.ok()) {
            GTEST_SKIP() << "this file system lets us delete in every folder";
        }
        // Proves that the deletion really fails and yields an error text; otherwise the silence
        // checked below would mean nothing.
        ASSERT_FALSE(DeleteRegTree(*settings, zeitApplication()).isEmpty())
            << "the deletion should fail here";
        w.cmdAll_Click();
    }
    EXPECT_EQ(takeMessages().size(), 1U) << "only the question";
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(stored(ZeitKey::Arbeitszeit), "8");
}

} // namespace
} // namespace uhr::test
