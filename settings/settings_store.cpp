/*
 * Puts checks and memory in front of the platform's part, which does the actual reading, saving
 * and removing. For each application known_ holds the texts last read or written, by which write
 * tells a change from a value merely handed back. unsaved_ holds what a failed save left over:
 * read looks there first, and the next write takes it along. A successful deletion clears both.
 * Names are checked before the stored settings are touched.
 */
#include "settings/settings_store.h"

#include "settings/registry.h"

#include <algorithm>
#include <utility>

namespace uhr {

namespace {

bool hasControl(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

bool hasOuterBlank(const QString& text) {
    // Needs a text that is not empty; the callers test isEmpty() first, and that order must stay.
    return text.front().isSpace() || text.back().isSpace();
}

// Names either platform could not keep as one plain name: a path separator would make a
// subkey or a folder, "=" or brackets would break the INI line.
bool validApplication(const QString& name) {
    return !name.isEmpty() && !hasControl(name) && !hasOuterBlank(name) && name != u"." &&
           name != u".." && !name.contains(u'/') && !name.contains(u'\\');
}

bool validSection(const QString& name) {
    return !name.isEmpty() && !hasControl(name) && !hasOuterBlank(name) && !name.contains(u'[') &&
           !name.contains(u']') && !name.contains(u'/') && !name.contains(u'\\');
}

// "[", ";" and "#" are refused only at the start, where they could make the line a section or a
// comment; "txt_woche(0)" passes.
bool validKey(const QString& name) {
    return !name.isEmpty() && !hasControl(name) && !hasOuterBlank(name) && !name.contains(u'=') &&
           !name.contains(u'/') && !name.contains(u'\\') && !name.startsWith(u'[') &&
           !name.startsWith(u';') && !name.startsWith(u'#');
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

SettingsStore::SettingsStore(QString configFolder) : configFolder_(std::move(configFolder)) {}

QString SettingsStore::read(const QString& application, const QString& section, const QString& key,
                            const QString& defaultText) const {
    // After a failed save the stored text is out of date, so the waiting one answers.
    if (const auto waiting = unsaved_.find(application); waiting != unsaved_.end()) {
        const auto& values = waiting->second;
        const auto found = std::find_if(values.rbegin(), values.rend(), [&](const Unsaved& v) {
            return sameName(v.section, section) && sameName(v.key, key);
        });
        if (found != values.rend()) {
            return found->text;
        }
    }
    if (!validApplication(application) || !validSection(section) || !validKey(key)) {
        return defaultText;
    }
    const std::optional<QString> stored = readStored(application, section, key);
    // The default counts as known too. If txtHeight is absent and reads as "2220", writing "2220"
    // back is no change and gives way to a text saved meanwhile; "2300" is a change and replaces
    // it.
    known_[application][knownId(section, key)] = stored.value_or(defaultText);
    return stored.value_or(defaultText);
}

// Valid names hold no "/", so two different pairs cannot give one id. Case folding lets a value
// read as "pause_min" be recognised when written as "Pause_min".
QString SettingsStore::knownId(const QString& section, const QString& key) {
    return section.toCaseFolded() + u'/' + key.toCaseFolded();
}

bool SettingsStore::write(const QString& application, const QString& section, const QString& key,
                          const QString& text) {
    return write(application, section, {{key, text}});
}

bool SettingsStore::write(const QString& application, const QString& section,
                          const std::vector<SettingValue>& values) {
    if (!validApplication(application)) {
        lastError_ = QStringLiteral("Ungültiger Name der Anwendung: \"%1\"").arg(application);
        return false;
    }
    if (!validSection(section)) {
        lastError_ = QStringLiteral("Ungültiger Name des Abschnitts: \"%1\"").arg(section);
        return false;
    }
    // One bad name refuses the whole call before unsaved_ is touched; the refused values are not
    // kept for later.
    for (const SettingValue& value : values) {
        if (!validKey(value.key)) {
            lastError_ = QStringLiteral("Ungültiger Name des Werts: \"%1\"").arg(value.key);
            return false;
        }
    }

    // Values of an earlier failed save go first, so that a later text of the same name wins.
    std::vector<Unsaved> pending;
    if (const auto waiting = unsaved_.find(application); waiting != unsaved_.end()) {
        pending = std::move(waiting->second);
        unsaved_.erase(waiting);
    }
    const QHash<QString, QString>& known = known_[application];
    for (const SettingValue& value : values) {
        // Leaves each name once, with its last text. If "7" is known, "8" failed to save and "7"
        // comes again, the "8" is dropped and "7" only fills a gap.
        std::erase_if(pending, [&](const Unsaved& v) {
            return sameName(v.section, section) && sameName(v.key, value.key);
        });
        // A name this store has neither read nor written counts as changed.
        const auto seen = known.find(knownId(section, value.key));
        const bool changed = seen == known.end() || *seen != value.text;
        pending.push_back({section, value.key, value.text, !changed});
    }

    lastError_ = saveValues(application, pending);
    if (!lastError_.isEmpty()) {
        // known_ stays as it was, so these texts still count as changes when written again.
        unsaved_[application] = std::move(pending);
        return false;
    }
    QHash<QString, QString>& written = known_[application];
    for (const Unsaved& value : pending) {
        // The file may have kept another text for such a value, so it must not be noted as
        // written.
        if (!value.onlyWhereAbsent) {
            written[knownId(value.section, value.key)] = value.text;
        }
    }
    return true;
}

bool SettingsStore::hasUnsavedValues(const QString& application) const {
    return unsaved_.find(application) != unsaved_.end();
}

int SettingsStore::deleteTree(const QString& application) {
    const int code = validApplication(application) ? removeStored(application) : invalidNameCode();
    if (code == 0) {
        // Values still waiting would otherwise come back with the next write.
        unsaved_.erase(application);
        known_.erase(application); // what the file held is gone: every value is news now
        lastError_.clear();
    } else {
        // One arg() call fills both places, so a "%2" inside the location is not replaced.
        lastError_ = QStringLiteral("%1: %2").arg(location(application), WinErrorText(code));
    }
    return code;
}

} // namespace uhr
