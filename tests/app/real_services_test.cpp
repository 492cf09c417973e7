#include "app/real_services.h"

#include <gtest/gtest.h>

namespace uhr {
namespace {

// An unset member would only show when a window first calls it.
TEST(RealServices, FillsEveryService) {
    const Services services = RealServices();
    EXPECT_TRUE(services.now);
    EXPECT_TRUE(services.millisecondsSinceStart);
    EXPECT_TRUE(services.userName);
    EXPECT_TRUE(services.screenFor);
    EXPECT_TRUE(services.openUrl);
    EXPECT_TRUE(services.openFolder);
    EXPECT_NE(services.messages, nullptr);
    EXPECT_NE(services.zones, nullptr);
    // the world time needs the moment, not only the wall time
    EXPECT_TRUE(services.now().offsetFromUtc.has_value());
}

TEST(RealServices, OpenFolderRefusesWhatIsNoFolder) {
    const Services services = RealServices();
    EXPECT_FALSE(services.openFolder(QString()));
    EXPECT_FALSE(services.openFolder(QStringLiteral("/nicht/vorhanden/")));
}

} // namespace
} // namespace uhr
