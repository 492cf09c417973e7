#pragma once

#include <QString>
#include <QStringList>

namespace uhr {

class MessageBoxes;
class SettingsStore;

// While it lives, a small file beside the clock's settings file says that this program runs, and
// on which display: "uhr.running.<host>.<pid>", holding the display's name. The program keeps
// the file locked while it runs, so a file left by a program that was killed is told from a live
// one, and removed. Two programs on one settings folder (a user on two displays, or on one display
// with two runtime folders) each save only their own changes; the one started second says so.
class RunningMarker {
public:
    // Looks for the markers of other programs, then leaves this one's; a folder that cannot take
    // it leaves none, and the program works on without. socketPath: where this program listens
    // when that is a folder of its own a later start cannot know (RecordedSockets), else empty.
    RunningMarker(const SettingsStore& store, const QString& display,
                  const QString& socketPath = {});
    // Removes the marker.
    ~RunningMarker();
    RunningMarker(const RunningMarker&) = delete;
    RunningMarker& operator=(const RunningMarker&) = delete;

    // The display of another program that ran on the same settings when this one started, as
    // its marker names it (with its computer's name when that is another computer); empty when
    // there was none.
    [[nodiscard]] const QString& otherDisplay() const { return otherDisplay_; }

private:
    QString path_;
    int descriptor_ = -1;
    QString otherDisplay_;
};

// The sockets that live programs of this computer on the same display (however it is written)
// recorded in their markers: where a start looks first for a program that had to listen in a
// folder of its own.
[[nodiscard]] QStringList RecordedSockets(const SettingsStore& store, const QString& display);

// The message of a second program on the same settings, once per start; nothing without one.
void TellOfASecondClock(const RunningMarker& marker, MessageBoxes& messages);

} // namespace uhr
