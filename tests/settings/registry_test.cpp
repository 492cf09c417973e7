/*
 * Checks WinErrorText in two ways: exact texts for known and unknown codes, then the outward form
 * of the result for the codes 0 to 199. The expected English texts hold while the process runs in
 * the C locale.
 */
#include "settings/registry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>

namespace uhr {
namespace {

// The tests' main pins the C locale, so the system speaks English here.
TEST(WinErrorText, SystemMessagesAndTheFallback) {
    // A code without a system message appears as unsigned 32-bit hexadecimal without leading
    // zeros: 4000 is FA0, and -1 is FFFFFFFF.
    const struct {
        const char* name;
        std::int32_t code;
        const char* expected;
    } rows[] = {
        {"success", 0, "Success"},
        {"file not found", ENOENT, "No such file or directory"},
        {"access denied", EACCES, "Permission denied"},
        {"no space", ENOSPC, "No space left on device"},
        {"code without a message", 536870913, "Unbekannter Windows-Fehler: &H20000001"},
        {"minus one", -1, "Unbekannter Windows-Fehler: &HFFFFFFFF"},
        {"smallest code", INT32_MIN, "Unbekannter Windows-Fehler: &H80000000"},
        {"small unknown code", 4000, "Unbekannter Windows-Fehler: &HFA0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WinErrorText(row.code), QString::fromUtf8(row.expected));
    }
}

TEST(WinErrorText, EveryTextIsOneLine) {
    for (std::int32_t code = 0; code < 200; ++code) {
        SCOPED_TRACE(code);
        // Small codes reach callers as text for a message, so a stray line end would show.
        const QString text = WinErrorText(code);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.contains(u'\n') || text.contains(u'\r'));
        EXPECT_EQ(text, text.trimmed());
    }
}

} // namespace
} // namespace uhr
