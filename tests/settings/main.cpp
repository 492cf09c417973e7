#include <QCoreApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <clocale>

// Every test works in its own temporary folder; the system's messages come in the C locale, not
// in this machine's language.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    std::setlocale(LC_ALL, "C");
    QStandardPaths::setTestModeEnabled(true);
    return RUN_ALL_TESTS();
}
