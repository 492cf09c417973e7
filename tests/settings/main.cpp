#include "platform/file_replace.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <clocale>

// Every test works in its own temporary folder; the system's messages come in the C locale, not
// in this machine's language. With UHR_WITHOUT_UNNAMED_FILES set, every save takes the way it
// takes on a file system without unnamed temporary files (a network share).
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("UHR_WITHOUT_UNNAMED_FILES")) {
        uhr::SetTemporaryFileSeam({false, {}});
    }
    std::setlocale(LC_ALL, "C");
    QStandardPaths::setTestModeEnabled(true);
    return RUN_ALL_TESTS();
}
