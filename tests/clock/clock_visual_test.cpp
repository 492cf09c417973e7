/*
 * Plays a compositor's start and end to a real clock window by calling followCompositor directly,
 * then compares the window before and after. Translucency, alpha buffer and mask have to switch,
 * while place, visibility and an open panel have to survive. The fixture hands over a loaded clock
 * with its timer stopped, so no tick comes between the checks.
 */
#include "clock/clock_window.h"
#include "settings/settings_store.h"
#include "tests/support/fake_services.h"

#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace uhr {
namespace {

// A compositor that starts or ends makes the clock's window anew; what the user set stays.
class ClockVisualTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings = std::make_unique<SettingsStore>(world.config.path());
        clock = std::make_unique<Uhr>(world.services, *settings, Uhr::Callbacks{});
        clock->Form_Load();
        clock->Zeitgeber.stop();
        // Away from the start-up place of 67, 67, so a remade window that fell back to it would be
        // noticed.
        clock->move(120, 90);
    }

    // Destruction runs in reverse: the clock goes before the store and services it was built on.
    test::FakeWorld world;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<Uhr> clock;
};

TEST_F(ClockVisualTest, RoundClockKeepsPlaceSizeAndStates) {
    ASSERT_FALSE(clock->testAttribute(Qt::WA_TranslucentBackground)); // offscreen: no compositor
    const QRect place = clock->geometry();
    ASSERT_NE(clock->windowHandle(), nullptr);

    clock->followCompositor(true);
    EXPECT_TRUE(clock->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_FALSE(clock->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_EQ(clock->windowHandle()->requestedFormat().alphaBufferSize(), 8);
    EXPECT_TRUE(clock->isVisible());
    EXPECT_EQ(clock->geometry(), place);
    EXPECT_TRUE(clock->isTopmost());
    // the smooth edge's outline, a pixel wider than the disc
    EXPECT_EQ(clock->mask(), QRegion(-1, -1, 150, 150, QRegion::Ellipse));

    clock->followCompositor(false);
    EXPECT_FALSE(clock->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(clock->testAttribute(Qt::WA_OpaquePaintEvent));
    // Qt reports -1 for an alpha size never requested, so both -1 and 0 mean no alpha.
    EXPECT_LE(clock->windowHandle()->requestedFormat().alphaBufferSize(), 0);
    EXPECT_TRUE(clock->isVisible());
    EXPECT_EQ(clock->geometry(), place);
    EXPECT_EQ(clock->mask(), QRegion(0, 0, 148, 148, QRegion::Ellipse));
}

TEST_F(ClockVisualTest, OpenPanelStaysOpenAndSquare) {
    clock->mouseDownOn(Uhr::Element::Face, {20, 74}, Qt::RightButton); // opens the panel
    clock->mouseUpOn(Uhr::Element::Face);
    ASSERT_NE(clock->Frame1, nullptr);
    ASSERT_TRUE(clock->Frame1->isVisible());
    const QRect place = clock->geometry();
    clock->followCompositor(true);
    EXPECT_TRUE(clock->Frame1->isVisible());
    EXPECT_EQ(clock->geometry(), place);
    // The mask is the full rectangle here, as the round outline would cut into the panel.
    EXPECT_EQ(clock->mask(), QRegion(clock->rect()));
}

TEST_F(ClockVisualTest, HiddenClockIsNotShown) {
    clock->hide();
    clock->followCompositor(true);
    EXPECT_FALSE(clock->isVisible());
    // The switch takes effect even while hidden, so a later show is already translucent.
    EXPECT_TRUE(clock->testAttribute(Qt::WA_TranslucentBackground));
}

} // namespace
} // namespace uhr
