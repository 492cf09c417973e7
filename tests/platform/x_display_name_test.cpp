/*
 * Runs a table of display spellings through XDisplayIdentity and compares the results with the
 * names expected. Spellings with no host, "unix" or a host before "/unix" become a bare number
 * without its screen, so "rechner/unix:0.1" gives ":0". Other hosts stay and lose just the screen,
 * and text without a valid display number comes back unchanged.
 */
#include "platform/x_display_name.h"

#include <gtest/gtest.h>

namespace uhr {
namespace {

TEST(XDisplayIdentity, EachSpellingOfADisplayGivesOneName) {
    const struct {
        const char* display;
        const char* identity;
    } rows[] = {
        {":0", ":0"},
        {":0.0", ":0"},
        {":0.1", ":0"},
        {"unix:0", ":0"},
        {"unix:0.0", ":0"},
        {"rechner/unix:0", ":0"},
        {"rechner/unix:0.1", ":0"},
        {"unix/:0", ":0"},
        {":00", ":0"},
        {":10", ":10"},
        {"unix:10", ":10"},
        // over TCP: a display of its own, whatever the host
        {"localhost:0", "localhost:0"},
        {"localhost:0.0", "localhost:0"},
        {"localhost:10.0", "localhost:10"},
        {"rechner:0", "rechner:0"},
        {"tcp/rechner:0", "rechner:0"},
        {"[::1]:0", "[::1]:0"},
        // no X display's name
        {"wayland-0", "wayland-0"},
        {"default", "default"},
        {":x", ":x"},
        {":-1", ":-1"},
        {"", ""},
    };
    for (const auto& row : rows) {
        // The loop goes on after a mismatch, so the trace tells which row failed.
        SCOPED_TRACE(row.display);
        EXPECT_EQ(XDisplayIdentity(QString::fromUtf8(row.display)),
                  QString::fromUtf8(row.identity));
    }
}

} // namespace
} // namespace uhr
