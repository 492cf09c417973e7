#include "clock/clock_window.h"
#include "core/world_time.h"
#include "settings/autostart.h"
#include "settings/setting_keys.h"
#include "widgets/click_label.h"
#include "widgets/save_soon.h"
#include "settings/settings_store.h"
#include "tests/support/accessible_controls.h"
#include "tests/support/fake_services.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace uhr {
namespace {

// Twips as the window reports them after placing it at the nearest whole pixel.
int NearestPixelTwips(double twips) {
    return static_cast<int>(std::nearbyint(twips / 15)) * 15;
}

// The screen is 1280 x 768 pixels: 19200 x 11520 twips.
class ClockPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings = std::make_unique<SettingsStore>(world.config.path());
        Uhr::Callbacks callbacks;
        callbacks.showWorkTime = [this] { ++workTimeShown; };
        callbacks.unloadAllForms = [] {};
        ASSERT_TRUE(writeSettings(*settings, {{UhrKey::chkArb_Value, "0"}}));
        uhr = std::make_unique<Uhr>(world.services, *settings, callbacks);
        uhr->setShakeInterval(0);
        uhr->Form_Load();
        uhr->Zeitgeber.stop();
        uhr->ensurePanel();
    }

    QString stored(UhrKey key) {
        SettingsStore fresh(world.config.path());
        return readSetting(fresh, key);
    }

    // A press on the face at a window position, then a move to another, in drawing units.
    void drag(QPointF press, QPointF to) {
        uhr->mouseDownOn(Uhr::Element::Face, press, Qt::LeftButton);
        uhr->mouseMoveOn(Uhr::Element::Face, to, Qt::LeftButton);
    }

    void tickAt(int h, int m, int s) {
        world.setTime(h, m, s);
        uhr->Zeitgeber_Timer();
    }

    // A right press and release on the face, as a user opens the panel.
    void rightClick() {
        QTest::mousePress(uhr.get(), Qt::RightButton, {}, QPoint(20, 20));
        QTest::mouseRelease(uhr.get(), Qt::RightButton, {}, QPoint(20, 20));
    }

    test::FakeWorld world;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<Uhr> uhr;
    int workTimeShown = 0;
};

TEST_F(ClockPanelTest, DragSnapsToTheLeftTopAndBottomEdges) {
    struct Case {
        const char* name;
        double left, top; // where the drag would put the window, twips
        int expectedLeft, expectedTop;
    } cases[] = {
        {"30 twips from the left snaps to 0", 30, 3000, 0, 3000},
        {"60 twips from the left stays", 60, 3000, 60, 3000},
        {"60 twips from the top stays", 3000, 60, 3000, 60},
        {"beyond the left edge snaps to 0", -200, 3000, 0, 3000},
        {"near the top snaps to 0", 3000, 30, 3000, 0},
        {"beyond the top snaps to 0", 3000, -200, 3000, 0},
        {"below the bottom limit is flush with the bottom", 3000, 9270, 3000, 9300},
        {"far below the bottom", 3000, 50000, 3000, 9300},
        {"at the limit stays", 3000, 9240, 3000, 9240},
        {"partly beyond the right edge", 18000, 3000, 18000, 3000},
        {"ordinary place", 4500, 6000, 4500, 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uhr->move(100, 100); // 1500 twips
        // grab at (10, 10) units = (150, 150) twips; the pointer's window position follows
        drag({10, 10}, {10 + (c.left - 1500) / 15, 10 + (c.top - 1500) / 15});
        EXPECT_EQ(uhr->Left(), c.expectedLeft);
        EXPECT_EQ(uhr->Top(), c.expectedTop);
    }
}

TEST_F(ClockPanelTest, MoveWithoutButtonDoesNothing) {
    uhr->move(100, 100);
    uhr->mouseDownOn(Uhr::Element::Face, {10, 10}, Qt::LeftButton);
    uhr->mouseMoveOn(Uhr::Element::Face, {50, 50}, Qt::NoButton);
    EXPECT_EQ(uhr->pos(), QPoint(100, 100));
}

TEST_F(ClockPanelTest, PressAndReleaseStoresThePlace) {
    uhr->move(200, 300);
    QTest::mousePress(uhr.get(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(uhr.get(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(stored(UhrKey::uhrTOP), "4500");
    EXPECT_EQ(stored(UhrKey::uhrLeft), "3000");
    EXPECT_EQ(uhr->UhrTOP, "4500");
    EXPECT_EQ(uhr->uhrLeft, "3000");
}

// Typed into the panel's lists, a text stays as typed: no completion from the items, and Enter
// chooses nothing, also not an item that matches in another letter case. Only a choice from the
// list, here by the keyboard's arrow, picks an item.
TEST_F(ClockPanelTest, TypingIntoTheListsChoosesNothing) {
    rightClick();
    QApplication::setActiveWindow(uhr.get()); // as the window a user types into
    auto type = [](QComboBox* box, const char* text) {
        box->setFocus();
        box->lineEdit()->clear();
        QTest::keyClicks(box, QString::fromUtf8(text));
        QTest::keyClick(box, Qt::Key_Return);
    };
    struct CityCase {
        const char* typed;
    } cities[] = {{"Tok"}, {"samoa"}, {"BERLIN"}, {"M"}};
    for (const CityCase& c : cities) {
        SCOPED_TRACE(c.typed);
        uhr->txtWorldtime->setText("3");
        type(uhr->txtStadt, c.typed);
        EXPECT_EQ(uhr->txtStadt->currentText(), QString::fromUtf8(c.typed));
        EXPECT_EQ(uhr->txtWorldtime->text(), "3") << "typing raised a choice";
    }

    type(uhr->Wecker, "1");
    QTest::keyClick(uhr->txtWorldtime, Qt::Key_Tab);
    EXPECT_EQ(uhr->Wecker->currentText(), "1");
    EXPECT_EQ(uhr->alarmText(), "1");

    const int face = uhr->currentFace();
    const QString storedFace = stored(UhrKey::lbl_TYPE);
    type(uhr->Combo1, "3");
    EXPECT_EQ(uhr->currentFace(), face);
    EXPECT_EQ(stored(UhrKey::lbl_TYPE), storedFace);

    // a choice from the list by the keyboard still picks
    uhr->txtStadt->setCurrentIndex(uhr->txtStadt->findText("Tokio") - 1);
    uhr->txtStadt->setFocus();
    QTest::keyClick(uhr->txtStadt, Qt::Key_Down);
    EXPECT_EQ(uhr->txtStadt->currentText(), "Tokio");
    EXPECT_EQ(uhr->txtWorldtime->text(), "8");
}

TEST_F(ClockPanelTest, RightPressOpensThePanel) {
    struct Case {
        const char* name;
        int left;
        int expectedLeft;
    } cases[] = {
        {"near the right edge moves left", 15000, NearestPixelTwips(13250)},
        {"room enough stays", 8010, 8010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uhr->closeIt();
        uhr->setLeft(c.left);
        rightClick();
        EXPECT_EQ(uhr->Width(), 5955); // 5950 twips: the nearest whole pixel
        EXPECT_EQ(uhr->Height(), 2220);
        EXPECT_TRUE(uhr->Frame1->isVisible());
        EXPECT_EQ(uhr->mask(), QRegion(0, 0, uhr->width(), uhr->height()));
        EXPECT_EQ(uhr->Left(), c.expectedLeft);
        // the release of the right press stores the place the press left
        EXPECT_EQ(stored(UhrKey::uhrLeft), QString::number(c.expectedLeft));
        // the centre and hands follow the square at the left edge
        EXPECT_EQ(uhr->MitteX(), 74);
        EXPECT_EQ(uhr->LaengeMinZ(), 63.36f);
    }
}

TEST_F(ClockPanelTest, RightPressOnTheTimeLabelOpensThePanel) {
    const QRectF label = uhr->model().lbl_time.rect;
    uhr->move(100, 100);
    QTest::mousePress(uhr.get(), Qt::RightButton, {}, label.center().toPoint());
    QTest::mouseRelease(uhr.get(), Qt::RightButton, {}, label.center().toPoint());
    EXPECT_TRUE(uhr->Frame1->isVisible());
    EXPECT_EQ(uhr->Width(), 5955);
    // a release on a label stores nothing
    EXPECT_EQ(stored(UhrKey::uhrLeft), "1000");
}

TEST_F(ClockPanelTest, OpeningThePanelAppliesTheFaceAgain) {
    uhr->lbl_TYPE = "abc";
    uhr->mouseDownOn(Uhr::Element::Face, {20, 20}, Qt::RightButton);
    EXPECT_EQ(uhr->lbl_TYPE, "4");
    uhr->lbl_TYPE = "9";
    uhr->mouseDownOn(Uhr::Element::Face, {20, 20}, Qt::RightButton);
    EXPECT_EQ(uhr->currentFace(), 9);
}

TEST_F(ClockPanelTest, DragFromThePanelBackgroundUsesTheLastGrab) {
    uhr->move(100, 100);
    uhr->mouseDownOn(Uhr::Element::Face, {20, 30}, Qt::RightButton); // grab (300, 450) twips
    const QPoint frame = uhr->Frame1->pos();
    uhr->mouseDownOn(Uhr::Element::Panel, {5, 5}, Qt::LeftButton); // records nothing
    uhr->mouseMoveOn(Uhr::Element::Panel, {40, 60}, Qt::LeftButton);
    EXPECT_EQ(uhr->Left(), 1500 + (frame.x() + 40) * 15 - 300);
    EXPECT_EQ(uhr->Top(), 1500 + (frame.y() + 60) * 15 - 450);
}

TEST_F(ClockPanelTest, DragOnALabelDoesNotMove) {
    uhr->move(100, 100);
    const QPoint label = uhr->model().lbl_date.rect.center().toPoint();
    QTest::mousePress(uhr.get(), Qt::LeftButton, {}, label);
    QTest::mouseMove(uhr.get(), label + QPoint(30, 30));
    QTest::mouseRelease(uhr.get(), Qt::LeftButton, {}, label + QPoint(30, 30));
    EXPECT_EQ(uhr->pos(), QPoint(100, 100));
}

TEST_F(ClockPanelTest, WeiterAppliesTheSize) {
    struct Case {
        const char* name;
        const char* size;
        int side;
        const char* field;
    } cases[] = {
        {"3000", "3000", 3000, "3000"},
        {"no number", "gross", 2220, "2220"},
        {"below the smallest clock", "300", 1005, "1005"},
        {"below one pixel", "3", 1005, "1005"},
        {"negative", "-500", 1005, "1005"},
        {"larger than the largest clock", "99999999", 9990, "9990"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uhr->mouseDownOn(Uhr::Element::Face, {20, 20}, Qt::RightButton);
        uhr->txtHeight->setText(c.size);
        QTest::mouseClick(uhr->cmd_ok, Qt::LeftButton);
        EXPECT_EQ(uhr->Height(), c.side);
        EXPECT_EQ(uhr->Width(), c.side);
        EXPECT_EQ(uhr->txtHeight->text(), c.field);
        EXPECT_FALSE(uhr->Frame1->isVisible());
        EXPECT_EQ(uhr->mask(), QRegion(0, 0, uhr->width(), uhr->height(), QRegion::Ellipse));
    }
}

// A size below the smallest clock, typed and applied with "weiter" or the dock button, or found
// in the store at start-up, becomes the smallest clock: 1000 twips, shown in the field and stored.
TEST_F(ClockPanelTest, ASizeBelowTheSmallestClockBecomesTheSmallest) {
    for (const char* typed : {"0", "-500", "50", "999"}) {
        for (const bool dock : {false, true}) {
            SCOPED_TRACE(std::string(typed) + (dock ? " docked" : " weiter"));
            uhr->txtHeight->setText(typed);
            if (dock) {
                uhr->imgRight_Click();
                EXPECT_EQ(uhr->Left(), NearestPixelTwips(19200 - 1000));
            } else {
                uhr->closeIt();
            }
            EXPECT_EQ(uhr->Height(), NearestPixelTwips(1000));
            EXPECT_EQ(uhr->Width(), uhr->Height());
            EXPECT_EQ(uhr->txtHeight->text(), QString::number(uhr->Height()));
        }
    }
    uhr->close();
    EXPECT_EQ(stored(UhrKey::txtHeight), QString::number(NearestPixelTwips(1000)));

    for (const char* kept : {"0", "-500", "50"}) {
        SCOPED_TRACE(std::string("stored ") + kept);
        ASSERT_TRUE(writeSettings(*settings, {{UhrKey::txtHeight, kept}}));
        Uhr::Callbacks none;
        none.unloadAllForms = [] {};
        Uhr again(world.services, *settings, none);
        again.Form_Load();
        again.Zeitgeber.stop();
        EXPECT_EQ(again.Height(), NearestPixelTwips(1000));
        again.ensurePanel();
        EXPECT_EQ(again.txtHeight->text(), "1000");
    }
}

// However a size is applied, the clock is at most 9999 twips and at most the smaller side of the
// screen that holds it, in whole pixels, after the floor of the smallest clock; the field shows
// what was applied and the unload stores it.
TEST_F(ClockPanelTest, ASizeTheScreenCannotHoldIsBounded) {
    struct Screen {
        const char* name;
        QRect available;
        int most; // twips
    } screens[] = {
        {"1280 x 768", {0, 0, 1280, 768}, 9990},
        {"a low screen", {0, 0, 640, 300}, 4500},
        {"a narrow screen beside another", {1280, 0, 250, 900}, 3750},
        {"smaller than the smallest clock", {0, 0, 50, 60}, 750},
    };
    struct Size {
        const char* typed;
        double number; // as the German locale reads it
    } sizes[] = {
        {"99999", 99999}, {"3000.5", 30005}, {"12000", 12000}, {"4000", 4000}, {"500", 500}};
    enum class Way { Enter, Weiter, Docking, StartUp };
    const std::pair<Way, const char*> ways[] = {{Way::Enter, "Enter"},
                                                {Way::Weiter, "weiter"},
                                                {Way::Docking, "docking"},
                                                {Way::StartUp, "start-up"}};
    for (const Screen& screen : screens) {
        world.screen = screen.available;
        for (const Size& size : sizes) {
            for (const auto& [way, wayName] : ways) {
                SCOPED_TRACE(std::string(screen.name) + ", " + size.typed + ", " + wayName);
                const double floored = std::max(size.number, 1000.0);
                const bool bounded = floored >= screen.most;
                const int side = bounded ? screen.most : NearestPixelTwips(floored);
                if (way == Way::StartUp) {
                    ASSERT_TRUE(writeSettings(*settings, {{UhrKey::txtHeight, size.typed}}));
                    Uhr::Callbacks none;
                    none.unloadAllForms = [] {};
                    Uhr again(world.services, *settings, none);
                    again.Form_Load();
                    again.Zeitgeber.stop();
                    EXPECT_EQ(again.Height(), side);
                    EXPECT_EQ(again.Width(), side);
                    const double applied = bounded ? screen.most : floored;
                    const QString field = applied == size.number ? QString::fromUtf8(size.typed)
                                                                 : QString::number(applied);
                    EXPECT_EQ(again.sizeText(), field);
                    again.close();
                    EXPECT_EQ(stored(UhrKey::txtHeight), field);
                    continue;
                }
                uhr->move(screen.available.topLeft());
                rightClick();
                ASSERT_TRUE(uhr->Frame1->isVisible());
                uhr->txtHeight->setText(QString::fromUtf8(size.typed));
                switch (way) {
                case Way::Enter:
                    uhr->txtHeight->setFocus();
                    QTest::keyClick(uhr->txtHeight, Qt::Key_Return);
                    break;
                case Way::Weiter:
                    QTest::mouseClick(uhr->cmd_ok, Qt::LeftButton);
                    break;
                case Way::Docking:
                    uhr->imgRight_Click();
                    // flush with the right edge of the screen
                    EXPECT_EQ(uhr->Left() + uhr->Width(),
                              (screen.available.x() + screen.available.width()) * 15);
                    break;
                case Way::StartUp:
                    break;
                }
                EXPECT_FALSE(uhr->Frame1->isVisible());
                EXPECT_EQ(uhr->Height(), side);
                EXPECT_EQ(uhr->Width(), side);
                EXPECT_EQ(uhr->txtHeight->text(), QString::number(side));
            }
        }
    }
    uhr->close();
    EXPECT_EQ(stored(UhrKey::txtHeight), uhr->txtHeight->text());
}

TEST_F(ClockPanelTest, DockingAtTheRightEdge) {
    uhr->mouseDownOn(Uhr::Element::Face, {20, 20}, Qt::RightButton);
    uhr->setLeft(3000);
    uhr->imgOpen_Click();
    EXPECT_EQ(uhr->Left(), NearestPixelTwips(13250));
    EXPECT_TRUE(uhr->Frame1->isVisible());

    struct Case {
        const char* name;
        const char* size;
        int left, side;
    } cases[] = {
        {"2220", "2220", 16980, 2220},
        {"3000", "3000", 16200, 3000},
        {"no number docks as for 2220", "abc", 16980, 2220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uhr->mouseDownOn(Uhr::Element::Face, {20, 20}, Qt::RightButton);
        uhr->txtHeight->setText(c.size);
        uhr->imgRight_Click();
        EXPECT_EQ(uhr->Left(), c.left);
        EXPECT_EQ(uhr->Width(), c.side);
        EXPECT_FALSE(uhr->Frame1->isVisible());
    }
    // docking stores nothing by itself
    EXPECT_EQ(stored(UhrKey::uhrLeft), "1000");
}

TEST_F(ClockPanelTest, CalendarWeekButton) {
    struct Case {
        QDate date;
        const char* caption;
    } cases[] = {
        {{2003, 12, 29}, "KW 01"}, {{2003, 12, 28}, "KW 52"}, {{2010, 1, 3}, "KW 53"},
        {{2010, 1, 4}, "KW 01"},   {{2021, 1, 3}, "KW 53"},   {{2024, 3, 4}, "KW 10"},
        {{2027, 1, 1}, "KW 53"},   {{2026, 1, 1}, "KW 01"},
    };
    EXPECT_EQ(uhr->cmdKW->text(), "KW ?");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        world.now.date = c.date;
        uhr->Zeitgeber_Timer();
        QTest::mouseClick(uhr->cmdKW, Qt::LeftButton);
        EXPECT_EQ(uhr->cmdKW->text(), c.caption);
    }
}

TEST_F(ClockPanelTest, CitiesAndOffsets) {
    auto pick = [this](const QString& city) {
        const int index = uhr->txtStadt->findText(city);
        ASSERT_GE(index, 0) << city.toStdString();
        uhr->txtStadt->setCurrentIndex(index);
        uhr->txtStadt_Click();
    };
    pick("Samoa");
    EXPECT_EQ(uhr->txtWorldtime->text(), "-12");
    tickAt(13, 0, 0);
    EXPECT_EQ(uhr->model().lbl_time.text, "01:00:00");
    EXPECT_EQ(uhr->model().lblStadt.text, "Samoa");
    EXPECT_TRUE(uhr->model().lblStadt.visible);

    for (const char* zero : {"Berlin", "Möchengladbach"}) {
        SCOPED_TRACE(zero);
        pick(QString::fromUtf8(zero));
        EXPECT_EQ(uhr->txtWorldtime->text(), "0");
        tickAt(13, 0, 1);
        EXPECT_FALSE(uhr->model().lblStadt.visible);
    }
    // both entries of the repeated city
    uhr->txtStadt->setCurrentIndex(4);
    uhr->txtStadt_Click();
    EXPECT_EQ(uhr->txtWorldtime->text(), "-7");
    uhr->txtStadt->setCurrentIndex(19);
    EXPECT_EQ(uhr->txtStadt->currentText(), "New Orleans");
    uhr->txtStadt_Click();
    EXPECT_EQ(uhr->txtWorldtime->text(), "-7");

    // texts that match no row keep the offset, also across ticks
    for (const char* typed : {"berlin", "Berlin ", "New", ""}) {
        SCOPED_TRACE(typed);
        uhr->txtWorldtime->setText("5");
        uhr->txtStadt->setEditText(QString::fromUtf8(typed));
        tickAt(13, 0, 2);
        tickAt(13, 0, 3);
        EXPECT_EQ(uhr->txtWorldtime->text(), "5");
        EXPECT_EQ(uhr->model().lbl_time.text, "18:00:03");
    }
}

TEST_F(ClockPanelTest, AutoStartButtons) {
    const QString entry = autoStartEntryPath(world.config.path(), "Uhr");
    QTest::mouseClick(uhr->cmd_auto, Qt::LeftButton);
    ASSERT_EQ(world.messages.shown.size(), 1u);
    EXPECT_EQ(world.messages.shown[0].title, "Uhr");
    EXPECT_EQ(world.messages.shown[0].text, "Eintrag war erfolgreich.");
    EXPECT_EQ(world.messages.shown[0].icon, MessageIcon::None);
    EXPECT_TRUE(QFile::exists(entry));
    EXPECT_TRUE(uhr->cmd_auto->isHidden());
    EXPECT_FALSE(uhr->cmd_aus->isHidden());

    QTest::mouseClick(uhr->cmd_aus, Qt::LeftButton);
    EXPECT_EQ(world.messages.shown.back().text, "Eintrag gelöscht");
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(uhr->cmd_auto->isHidden());
    EXPECT_TRUE(uhr->cmd_aus->isHidden());

    // without an entry the removal still says so and swaps the buttons
    uhr->cmd_aus->show();
    uhr->cmd_aus_Click();
    EXPECT_EQ(world.messages.shown.back().text, "Eintrag gelöscht");
    EXPECT_TRUE(uhr->cmd_aus->isHidden());
}

TEST_F(ClockPanelTest, AutoStartThatCannotBeWritten) {
    // a file where the autostart folder belongs
    QFile blocker(world.config.path() + "/autostart");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    uhr->cmd_auto_Click();
    ASSERT_FALSE(world.messages.shown.empty());
    EXPECT_EQ(world.messages.shown.back().text, "Eintrag war nicht erfolgreich.");
    EXPECT_FALSE(uhr->cmd_auto->isHidden());
    EXPECT_FALSE(uhr->cmd_aus->isHidden());
}

TEST_F(ClockPanelTest, PanelCommands) {
    uhr->chkArb->setChecked(true);
    uhr->chkArb_Click();
    EXPECT_EQ(stored(UhrKey::chkArb_Value), "1");
    uhr->chkArb->setChecked(false);
    uhr->chkArb_Click();
    EXPECT_EQ(stored(UhrKey::chkArb_Value), "0");

    QTest::mouseClick(uhr->cmdAZeit, Qt::LeftButton);
    EXPECT_EQ(workTimeShown, 1);
    QTest::mouseDClick(uhr.get(), Qt::LeftButton, {}, QPoint(20, 74));
    EXPECT_EQ(workTimeShown, 2);
    // the right button's double-click opens the panel, not the time sheet
    uhr->closeIt();
    QTest::mouseDClick(uhr.get(), Qt::RightButton, {}, QPoint(20, 74));
    EXPECT_EQ(workTimeShown, 2);
    EXPECT_TRUE(uhr->Frame1->isVisible());

    uhr->Image1_Click();
    ASSERT_EQ(world.openedUrls.size(), 1);
    EXPECT_TRUE(world.openedUrls[0].startsWith("https://"));
}

// Every caption of the open panel is whole: its text fits the room its control gives it.
TEST_F(ClockPanelTest, EveryCaptionOfThePanelIsWhole) {
    rightClick();
    for (QLabel* label : uhr->Frame1->findChildren<QLabel*>()) {
        if (label->text().isEmpty()) {
            continue; // a picture
        }
        SCOPED_TRACE(label->objectName().toStdString());
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                          -label->margin(), -label->margin());
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), room.width())
            << label->text().toStdString();
    }
}

// The alarm and city lists open as wide as their longest entry: every entry whole.
TEST_F(ClockPanelTest, TheListsShowEveryEntryWhole) {
    rightClick();
    for (QComboBox* box : {uhr->Wecker, uhr->txtStadt, uhr->Combo1}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->showPopup();
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(list->isVisible());
        for (int row = 0; row < box->count(); ++row) {
            const QString text = box->itemText(row);
            EXPECT_LE(list->fontMetrics().horizontalAdvance(text), list->viewport()->width())
                << text.toStdString();
        }
        box->hidePopup();
    }
}

// The alarm field shows a whole "hh:mm:ss": with the cursor after the typed time the field
// looks as with the cursor before it; a field too narrow scrolls the first digits away.
TEST_F(ClockPanelTest, TheAlarmFieldShowsAWholeTime) {
    rightClick();
    QLineEdit* field = uhr->Wecker->lineEdit();
    ASSERT_NE(field, nullptr);
    for (const char* time : {"00:00:00", "23:59:59", "08:48:08"}) {
        SCOPED_TRACE(time);
        field->clear();
        QTest::keyClicks(field, QString::fromLatin1(time));
        ASSERT_EQ(uhr->Wecker->currentText(), QString::fromLatin1(time));
        const QImage atEnd = field->grab().toImage();
        field->setCursorPosition(0);
        const QImage atStart = field->grab().toImage();
        EXPECT_EQ(atEnd, atStart);
    }
}

// The clock's values are saved soon after they change: at once after a face, a size or a drag's
// release, shortly after typing; each time all that the unload stores.
TEST_F(ClockPanelTest, ValuesAreSavedSoonAfterTheyChange) {
    rightClick();
    uhr->Combo1->showPopup();
    QTest::keyClick(uhr->Combo1->view(), Qt::Key_Down);
    QTest::keyClick(uhr->Combo1->view(), Qt::Key_Return);
    const QString face = uhr->lbl_TYPE;
    EXPECT_EQ(stored(UhrKey::lbl_TYPE), face);
    EXPECT_EQ(stored(UhrKey::txtHeight), uhr->txtHeight->text()) << "not all the unload stores";

    rightClick();
    uhr->txtHeight->clear();
    QTest::keyClicks(uhr->txtHeight, QStringLiteral("3000"));
    QTest::keyClick(uhr->txtHeight, Qt::Key_Return);
    EXPECT_EQ(stored(UhrKey::txtHeight), "3000");

    rightClick();
    uhr->txtStadt->lineEdit()->clear();
    QTest::keyClicks(uhr->txtStadt->lineEdit(), QStringLiteral("Rom"));
    EXPECT_NE(stored(UhrKey::txtStadt), "Rom") << "saved before the typing paused";
    EXPECT_TRUE(QTest::qWaitFor([this] { return stored(UhrKey::txtStadt) == "Rom"; },
                                SaveSoon::DelayMilliseconds + 5000));

    uhr->txtWorldtime->setText(QStringLiteral("3")); // set by the program: no change to save
    drag({20, 20}, {40, 50});
    uhr->mouseUpOn(Uhr::Element::Face);
    EXPECT_EQ(stored(UhrKey::uhrLeft), QString::number(uhr->Left()));
    EXPECT_EQ(stored(UhrKey::txtWorldtime), "3");
}

// However the panel closes, the focus leaves its controls for the clock window, which takes no
// text: a key typed at the round clock changes no hidden field, and the context-menu key opens
// the panel again instead of a field's edit menu.
TEST_F(ClockPanelTest, TheFocusLeavesThePanelWhenItCloses) {
    uhr->show();
    QApplication::setActiveWindow(uhr.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(uhr.get()));
    struct Row {
        const char* name;
        std::function<QWidget*()> field; // where the focus is when the panel closes
        std::function<void()> close;
    };
    const std::vector<Row> rows = {
        {"weiter after the size field", [this] { return uhr->txtHeight; },
         [this] { QTest::mouseClick(uhr->cmd_ok, Qt::LeftButton); }},
        {"weiter by Space", [this] { return uhr->cmd_ok; },
         [this] { QTest::keyClick(uhr->cmd_ok, Qt::Key_Space); }},
        {"Escape in the alarm list", [this] { return uhr->Wecker; },
         [this] { QTest::keyClick(uhr->Wecker, Qt::Key_Escape); }},
        {"Escape in the offset field", [this] { return uhr->txtWorldtime; },
         [this] { QTest::keyClick(uhr->txtWorldtime, Qt::Key_Escape); }},
        {"Enter in the size field", [this] { return uhr->txtHeight; },
         [this] { QTest::keyClick(uhr->txtHeight, Qt::Key_Return); }},
        {"docking", [this] { return uhr->txtStadt; }, [this] { uhr->imgRight_Click(); }},
        {"the time sheet's closeIt", [this] { return uhr->Combo1; }, [this] { uhr->closeIt(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        rightClick();
        ASSERT_TRUE(uhr->Frame1->isVisible());
        row.field()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(row.field()->hasFocus());
        uhr->setAlarmText("kein Wecken");
        const QString size = uhr->sizeText();
        const QString offset = uhr->txtWorldtime->text();
        row.close();
        ASSERT_FALSE(uhr->Frame1->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), uhr.get());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9"));
        EXPECT_EQ(uhr->sizeText(), size);
        EXPECT_EQ(uhr->alarmText(), "kein Wecken");
        EXPECT_EQ(uhr->txtWorldtime->text(), offset);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Menu);
        EXPECT_TRUE(uhr->Frame1->isVisible()) << "the context-menu key did not open the panel";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(uhr->Frame1->isVisible());
    }
}

// The time sheet runs closeIt while it has the keyboard: when the clock is next active, the
// keyboard is with the clock itself, not with the hidden field it had.
TEST_F(ClockPanelTest, TheFocusLeavesThePanelAlsoWhileAnotherWindowIsActive) {
    uhr->show();
    QApplication::setActiveWindow(uhr.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(uhr.get()));
    rightClick();
    uhr->txtHeight->setFocus();
    ASSERT_TRUE(uhr->txtHeight->hasFocus());
    QWidget sheet;
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    uhr->closeIt();
    ASSERT_FALSE(uhr->Frame1->isVisible());
    // the control the clock gives the keyboard to when it is next active
    EXPECT_EQ(uhr->focusWidget(), uhr.get());
    QApplication::setActiveWindow(uhr.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), uhr.get());
    const QString size = uhr->sizeText();
    QTest::keyClicks(uhr->focusWidget(), QStringLiteral("9"));
    EXPECT_EQ(uhr->sizeText(), size);
}

// Escape passes the offset field's key filter and closes the panel, as from every other control:
// with the text X11 gives it and without.
TEST_F(ClockPanelTest, EscapeInTheOffsetFieldClosesThePanel) {
    uhr->show();
    QApplication::setActiveWindow(uhr.get());
    for (const QString& text : {QStringLiteral("\x1b"), QString()}) {
        SCOPED_TRACE(text.isEmpty() ? "without text" : "with its text");
        rightClick();
        uhr->txtWorldtime->setFocus();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, text);
        QApplication::sendEvent(uhr->txtWorldtime, &escape);
        EXPECT_FALSE(uhr->Frame1->isVisible());
        EXPECT_EQ(uhr->Width(), uhr->Height());
    }
}

// Leaving the face list by Tab or a click elsewhere picks nothing: the typed number is no face.
TEST_F(ClockPanelTest, LeavingTheFaceListChoosesNoFace) {
    rightClick();
    uhr->show();
    QApplication::setActiveWindow(uhr.get());
    ASSERT_TRUE(writeSettings(*settings, {{UhrKey::lbl_TYPE, "3"}}));
    uhr->Combo1_Click(3);
    const int face = uhr->currentFace();
    for (const char* leave : {"Tab", "click elsewhere"}) {
        SCOPED_TRACE(leave);
        uhr->Combo1->setFocus();
        uhr->Combo1->lineEdit()->clear();
        QTest::keyClicks(uhr->Combo1, QStringLiteral("7"));
        if (std::string(leave) == "Tab") {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
            QApplication::sendEvent(uhr->Combo1, &tab);
        } else {
            uhr->txtHeight->setFocus(Qt::MouseFocusReason);
        }
        EXPECT_FALSE(uhr->Combo1->hasFocus());
        EXPECT_EQ(uhr->Combo1->currentText(), "7");
        EXPECT_EQ(uhr->currentFace(), face);
        EXPECT_EQ(uhr->lbl_TYPE, "3");
        EXPECT_EQ(stored(UhrKey::lbl_TYPE), "3");
    }
}

// The panel by keyboard: the context-menu key and Shift+F10 open it, Escape closes it as
// "weiter" does; its controls are named for screen readers, its pictures are buttons that Space
// presses.
TEST_F(ClockPanelTest, ThePanelByKeyboard) {
    uhr->show();
    QApplication::setActiveWindow(uhr.get());
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers{}},
          std::pair{Qt::Key_F10, Qt::KeyboardModifiers{Qt::ShiftModifier}}}) {
        SCOPED_TRACE(key);
        ASSERT_FALSE(uhr->Frame1->isVisible());
        QTest::keyClick(uhr.get(), key, modifiers);
        EXPECT_TRUE(uhr->Frame1->isVisible());
        EXPECT_EQ(uhr->Width(), 5955);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(uhr->Frame1->isVisible());
        EXPECT_EQ(uhr->Width(), uhr->Height());
    }

    rightClick();
    for (QWidget* control : uhr->Frame1->findChildren<QWidget*>()) {
        if (!test::NeedsAccessibleName(control)) {
            continue;
        }
        SCOPED_TRACE(control->objectName().toStdString());
        ASSERT_NE(QAccessible::queryAccessibleInterface(control), nullptr);
        EXPECT_FALSE(test::AccessibleName(control).trimmed().isEmpty());
        if (qobject_cast<ClickLabel*>(control) != nullptr) {
            EXPECT_EQ(test::AccessibleRole(control), QAccessible::Button);
        }
    }
    world.openedUrls.clear();
    uhr->Image1->setFocus();
    QTest::keyClick(uhr->Image1, Qt::Key_Space);
    EXPECT_EQ(world.openedUrls.size(), 1);
}

// The dark pixels of a text field's text, cut to them: the field's frame and background left out.
QImage TextInk(QLineEdit& field) {
    const QImage shown = field.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int frame = qCeil(2 * shown.devicePixelRatio());
    QRect ink;
    for (int y = frame; y < shown.height() - frame; ++y) {
        for (int x = frame; x < shown.width() - frame; ++x) {
            if (qGray(shown.pixel(x, y)) < 160) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return shown.copy(ink);
}

// The offset field shows its whole text for every offset a city can have from any local zone
// (-26 to 26 hours, with halves), also with the cursor at its end as after typing: the text as
// a wide field with its font and margins shows it. Also run at fractional scales.
class OffsetFieldTest : public ClockPanelTest {};

TEST_F(OffsetFieldTest, ShowsEveryOffsetWhole) {
    QLineEdit& field = *uhr->txtWorldtime;
    QLineEdit wide;
    wide.setFont(field.font());
    wide.setTextMargins(field.textMargins());
    wide.setFixedSize(300, field.height());
    rightClick(); // the panel open, as the user sees the field
    int checked = 0;
    for (int halves = -52; halves <= 52; ++halves) {
        const QString text = QString::fromStdString(OffsetText(halves * 1800, {",", "."}));
        SCOPED_TRACE(text.toStdString());
        field.setText(text);
        wide.setText(text);
        const QImage shown = TextInk(field);
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown, TextInk(wide));
        ++checked;
    }
    EXPECT_EQ(checked, 105);
    // "-21,5" scrolled to its start would show its minus, but not its end
    field.setText(QStringLiteral("-21,5"));
    field.setCursorPosition(0);
    wide.setText(field.text());
    EXPECT_EQ(TextInk(field), TextInk(wide));
}

} // namespace
} // namespace uhr
