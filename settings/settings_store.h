#pragma once

#include <QHash>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace uhr {

// One value to write: its name and its text.
struct SettingValue {
    QString key;
    QString text;
};

// The per-user settings: text values by application, section and name.
//
// Linux keeps each application in the INI file
// "<configFolder>/VB and VBA Program Settings/<application>.ini" with one group per section;
// Windows keeps them in the registry under
// "HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application>\<section>".
//
// Names compare without regard to letter case. An empty stored text is a value; only an absent
// value, section or application gives the default. Reading never fails: what cannot be read
// reads as absent. Every write is saved at once, all its values in one atomic replacement of the
// file; a failed save returns false, tells why in lastError(), and keeps its values in this
// store, so that they read back and go out with the next write of the same application.
//
// A write saves only what this program changed: a value that differs from what this store last
// read from the file or wrote to it. The rest of the file stays as it is on disk now, so that a
// second program on the same settings, or a hand edit, is not undone by a value this one merely
// read and hands back; such a value only fills in where the file has none. After deleteTree
// every value of the application counts as changed.
class SettingsStore {
public:
    // configFolder is the user's configuration folder ($XDG_CONFIG_HOME); Windows ignores it.
    explicit SettingsStore(QString configFolder);

    [[nodiscard]] QString read(const QString& application, const QString& section,
                               const QString& key, const QString& defaultText) const;

    bool write(const QString& application, const QString& section, const QString& key,
               const QString& text);

    // Writes the values in the order given and saves them together.
    bool write(const QString& application, const QString& section,
               const std::vector<SettingValue>& values);

    // Why the last write or delete failed; empty after one that succeeded.
    [[nodiscard]] QString lastError() const { return lastError_; }

    // True while values of the application wait for a save that succeeds.
    [[nodiscard]] bool hasUnsavedValues(const QString& application) const;

    // Removes the application with all its sections and values. Returns 0 on success (also
    // when there was nothing to remove), else the system's error code (errno; a Windows status
    // code on Windows).
    int deleteTree(const QString& application);

    // Where the application's values live: the INI file, or on Windows the registry key.
    [[nodiscard]] QString location(const QString& application) const;

    [[nodiscard]] const QString& configFolder() const { return configFolder_; }

private:
    struct Unsaved {
        QString section;
        QString key;
        QString text;
        // A value handed back unchanged: saved only where the file has none of that name.
        bool onlyWhereAbsent = false;
    };

    [[nodiscard]] static QString knownId(const QString& section, const QString& key);

    // The platform's part: the stored text or nothing; the empty text or why the save failed;
    // 0 or the error code of the removal.
    [[nodiscard]] std::optional<QString>
    readStored(const QString& application, const QString& section, const QString& key) const;
    [[nodiscard]] QString saveValues(const QString& application,
                                     const std::vector<Unsaved>& values) const;
    [[nodiscard]] int removeStored(const QString& application) const;
    [[nodiscard]] static int invalidNameCode();

    // What the platform's part keeps between reads (on Linux the parsed files).
    struct Cache;
    Cache& cache() const;
    mutable std::shared_ptr<Cache> cache_;

    QString configFolder_;
    QString lastError_;
    std::map<QString, std::vector<Unsaved>> unsaved_;
    // What this store last read from the file (or the default the reader was given for an absent
    // value) or wrote to it, by application, then section and name (knownId).
    mutable std::map<QString, QHash<QString, QString>> known_;
};

} // namespace uhr
