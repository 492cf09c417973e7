/*
 * Calls the two window state functions on a widget under Qt's offscreen platform, where both must
 * return false and leave the window flags and visibility as they were.
 */
#include "platform/window_flags.h"

#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace uhr {
namespace {

// These tests run offscreen; the X11 states are checked on a real X server from outside.
class WindowFlagsOffscreen : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp also keeps the test body from running.
        if (QGuiApplication::platformName() != "offscreen") {
            GTEST_SKIP() << "needs QT_QPA_PLATFORM=offscreen";
        }
        window_.setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
        // Read back from the widget, so that later comparisons use the flags as Qt holds them.
        flags_ = window_.windowFlags();
    }

    QWidget window_;
    Qt::WindowFlags flags_;
};

TEST_F(WindowFlagsOffscreen, SkipTaskbarDoesNothing) {
    EXPECT_FALSE(SetSkipTaskbar(window_));
    window_.show();
    EXPECT_FALSE(SetSkipTaskbar(window_));
    EXPECT_EQ(window_.windowFlags(), flags_);
    // Changing flags through QWidget::setWindowFlags hides a shown window, so a window still
    // visible was not touched that way.
    EXPECT_TRUE(window_.isVisible());
}

TEST_F(WindowFlagsOffscreen, KeepAboveDoesNothing) {
    EXPECT_FALSE(SetKeepAbove(window_, true));
    EXPECT_EQ(window_.windowFlags(), flags_);
    window_.show();
    EXPECT_FALSE(SetKeepAbove(window_, true));
    EXPECT_FALSE(SetKeepAbove(window_, false));
    EXPECT_EQ(window_.windowFlags(), flags_);
    EXPECT_TRUE(window_.isVisible());
}

TEST_F(WindowFlagsOffscreen, KeepAboveLeavesTheQtFlagAlone) {
    window_.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Switching off must not clear a flag that was set through Qt.
    EXPECT_FALSE(SetKeepAbove(window_, false));
    EXPECT_TRUE(window_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(WindowFlagsOffscreen, ChildWidgetIsRefused) {
    // With a parent and no window flag this widget is not a top-level window.
    QWidget child(&window_);
    EXPECT_FALSE(SetSkipTaskbar(child));
    EXPECT_FALSE(SetKeepAbove(child, true));
}

} // namespace
} // namespace uhr
