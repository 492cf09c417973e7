/*
 * Checks which Qt platform is chosen from the one asked for, the name of the X11 platform, and a
 * callable that tells whether an X display answers. The callable lets each row decide that answer
 * without a real display, and shows whether the question was put at all. The result holds the
 * platform, a note for the user and a flag for a missing display.
 */
#include "app/platform_choice.h"

#include <gtest/gtest.h>

namespace uhr {
namespace {

TEST(ChoosePlatform, XWaylandForWaylandAsGivenForTheRestAndNothingWithoutX) {
    // The first entry of a list decides: "xcb;offscreen" without X is a missing display. Without
    // X, eglfs is kept as given, while wayland, xcb and an empty request set noDisplay and leave
    // the platform empty.
    const struct {
        const char* name;
        const char* requested;
        bool xAnswers;
        const char* platform;
        bool note;
        bool noDisplay;
        bool asksForX;
    } rows[] = {
        {"nothing asked for, X there", "", true, "xcb", false, false, true},
        {"nothing asked for, no X", "", false, "", false, true, true},
        {"xcb", "xcb", true, "xcb", false, false, true},
        {"xcb, no X", "xcb", false, "", false, true, true},
        {"wayland, X there", "wayland", true, "xcb", true, false, true},
        {"wayland-egl, X there", "wayland-egl", true, "xcb", true, false, true},
        {"wayland with options", "wayland:option", true, "xcb", true, false, true},
        {"wayland, then xcb", "wayland;xcb", true, "xcb", true, false, true},
        {"wayland, no X", "wayland", false, "", false, true, true},
        {"offscreen needs no X", "offscreen", false, "offscreen", false, false, false},
        {"minimal needs no X", "minimal", false, "minimal", false, false, false},
        {"offscreen with options", "offscreen:fontconfig", false, "offscreen:fontconfig", false,
         false, false},
        {"xcb, then offscreen, no X", "xcb;offscreen", false, "", false, true, true},
        {"eglfs, X there", "eglfs", true, "xcb", true, false, true},
        {"eglfs with options, X there", "eglfs:/dev/fb0", true, "xcb", true, false, true},
        {"linuxfb, then xcb, X there", "linuxfb;xcb", true, "xcb", true, false, true},
        {"vnc, X there", "vnc", true, "xcb", true, false, true},
        {"eglfs without X, as given", "eglfs", false, "eglfs", false, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh for each row, so an earlier row's question cannot count for this one.
        bool asked = false;
        const PlatformChoice choice =
            ChoosePlatform(QString::fromLatin1(row.requested), QStringLiteral("xcb"), [&] {
                asked = true;
                return row.xAnswers;
            });
        EXPECT_EQ(choice.platform, QString::fromLatin1(row.platform));
        EXPECT_EQ(choice.noDisplay, row.noDisplay);
        EXPECT_EQ(asked, row.asksForX);
        // The bare name of the first entry, as the note quotes it: "linuxfb;xcb" gives "linuxfb",
        // "eglfs:/dev/fb0" gives "eglfs".
        const QString plugin =
            QString::fromLatin1(row.requested).section(u';', 0, 0).section(u':', 0, 0);
        if (row.note && plugin.startsWith(QStringLiteral("wayland"))) {
            EXPECT_TRUE(choice.note.startsWith(QStringLiteral("uhr: ")));
            EXPECT_TRUE(choice.note.contains(QStringLiteral("XWayland (xcb)")));
            EXPECT_FALSE(choice.note.contains(u'\n')) << "one line";
        } else if (row.note) {
            EXPECT_EQ(choice.note, QStringLiteral("uhr: die Plattform „%1“ zeigt kein Fenster auf "
                                                  "dem Desktop; die Uhr läuft über X11 (xcb).")
                                       .arg(plugin));
        } else {
            EXPECT_EQ(choice.note, QString());
        }
    }
}

// With no X11 platform to name, the result is an empty platform without noDisplay. The callable
// uses ADD_FAILURE because FAIL returns no value and would not compile in a lambda that gives a
// bool.
TEST(ChoosePlatform, WithoutX11QtChooses) {
    const PlatformChoice choice = ChoosePlatform(QStringLiteral("wayland"), {}, [] {
        ADD_FAILURE() << "asked for an X display";
        return false;
    });
    EXPECT_EQ(choice.platform, QString());
    EXPECT_FALSE(choice.noDisplay);
    EXPECT_EQ(NoDisplayText(), QStringLiteral("Uhr braucht eine X-Anzeige (X11 oder XWayland)."));
}

} // namespace
} // namespace uhr
