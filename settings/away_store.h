#pragma once

#include "core/away_periods.h"
#include "platform/file_replace.h"

#include <QString>

namespace uhr {

// The day's periods away in a small file of their own, "<state folder>/uhr/away-periods",
// never in the settings: it is the program's note to itself, not a setting of the user's.
class AwayStore {
public:
    explicit AwayStore(const QString& stateFolder);

    [[nodiscard]] const QString& path() const { return path_; }
    // A file that is missing, not ours, too large or not readable reads as an empty day; the
    // next save replaces it.
    [[nodiscard]] AwayDay load() const;
    // Replaces the file whole, or leaves it as it was.
    [[nodiscard]] WriteResult save(const AwayDay& day) const;

private:
    QString path_;
};

} // namespace uhr
