#pragma once

#include <QString>

namespace uhr {

class SettingsStore;

// Where this program listens for later starts, found before it starts its windows.
struct InstanceSocket {
    QString path;            // empty: nowhere, every start runs
    bool ownFolder = false;  // in a folder made for this program alone, recorded in its marker
    bool otherShown = false; // a running program recorded in its marker was found and shown
};

// Looks first at the sockets that running programs on this display recorded beside the settings
// (those that had to take a folder of their own), then takes the usual place, and where that
// cannot be used (someone else made /tmp/uhr-<uid>) a folder of its own.
[[nodiscard]] InstanceSocket ChooseInstanceSocket(const SettingsStore& store,
                                                  const QString& runtimeFolder,
                                                  const QString& display,
                                                  const QString& temporaryFolder);

} // namespace uhr
