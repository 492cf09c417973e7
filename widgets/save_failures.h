#pragma once

#include "platform/services.h"

#include <QString>
#include <QStringList>

#include <cstdio>

namespace uhr {

// Failed saves at the program's end. While both windows store their values they are gathered,
// and told as one message once both are done; when the system asked the program to end, nobody
// is there to answer a message box, so they go to standard error (and so to the journal).
class SaveFailures {
public:
    SaveFailures(MessageBoxes* messages, std::FILE* standardError)
        : messages_(messages), standardError_(standardError) {}

    // From now on failures are gathered, not told one by one.
    void gather() { gathering_ = true; }
    // The system asked the program to end: gathered, and told on standard error.
    void endingOnRequest() {
        gathering_ = true;
        onRequest_ = true;
    }
    [[nodiscard]] bool gathering() const { return gathering_; }
    // The system asked the program to end: no one is there to answer a message box.
    [[nodiscard]] bool askedToEnd() const { return onRequest_; }
    // One line on standard error, for the journal.
    void print(const QString& text) const;

    // The store's reason of one failed save ("<file>: <why>").
    void add(const QString& failure);
    // Tells what was gathered, as one message; nothing when all saves succeeded.
    void tell();

private:
    MessageBoxes* messages_;
    std::FILE* standardError_;
    QStringList gathered_;
    bool gathering_ = false;
    bool onRequest_ = false;
};

// The text the user reads for failed saves: one line per file.
[[nodiscard]] QString SaveFailureMessage(const QStringList& failures);

// Tells one failed save: gathered when the program is ending, else at once in a message box.
void TellSaveFailure(const Services& services, const QString& failure);

// Tells the user a result of the program's own in a message box; on standard error instead once
// the system asked the program to end.
void TellUser(const Services& services, const QString& text);

} // namespace uhr
