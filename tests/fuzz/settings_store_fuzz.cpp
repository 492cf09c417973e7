// A settings file as a person may have edited or a crash may have garbled it: the store reads
// what the file holds, and a save of one value keeps every other value of the file.
#include "settings/ini_file.h"
#include "settings/settings_store.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QString Zeit = QStringLiteral("Zeit");
const QString Optionen = QStringLiteral("Optionen");
// Both sides of the read check fall back to this text, so a key missing from the file matches only
// if the store finds it missing too.
const QString Absent = QStringLiteral("\x01absent");

// Names the time sheet reads, in a few spellings.
const char* const Keys[] = {"Pfad",        "pause_min", "Arbeitszeit",    "kommt_h",  "geht_min",
                            "txt_woche_0", "TEXT1_4",   "txt_ktraeger_2", "Kommt_Min"};

[[noreturn]] void Fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.toUtf8().constData());
    // Aborting makes the fuzzer stop and keep the input that led here.
    std::abort();
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One folder serves the whole process, and each run overwrites the same file in it.
    static const QTemporaryDir config;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Parsing the raw bytes directly gives the reference twice: for the store's reads, and after
    // the save for what must have survived.
    const uhr::IniDocument document = uhr::parseIni(uhr::decodeIniBytes(bytes));

    const QString folder = config.path() + QStringLiteral("/VB and VBA Program Settings");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/Zeit.ini");
    {
        QFile file(path);
        // Truncating drops the previous run's input. A short write ends the run, because the file
        // would no longer match document.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size()) {
            Fail("cannot write the test file", path);
        }
    }

    uhr::SettingsStore store(config.path());
    for (const char* key : Keys) {
        const QString name = QString::fromLatin1(key);
        if (store.read(Zeit, Optionen, name, Absent) !=
            uhr::iniValue(document, Optionen, name).value_or(Absent)) {
            Fail("the store reads another text than the file holds", name);
        }
    }

    if (!store.write(Zeit, Optionen, QStringLiteral("pause_min"), QStringLiteral("45"))) {
        Fail("a save into a writable folder failed", store.lastError());
    }
    const uhr::IniDocument saved = uhr::parseIni(uhr::decodeIniBytes(ReadAll(path)));
    for (const uhr::IniSection& section : document.sections) {
        for (const uhr::IniEntry& entry : section.entries) {
            const bool replaced =
                section.name.compare(Optionen, Qt::CaseInsensitive) == 0 &&
                entry.key.compare(QStringLiteral("pause_min"), Qt::CaseInsensitive) == 0;
            // The lookup goes by name, so the check relies on document giving one value per
            // section and key. The replaced entry must still exist, but its text may differ.
            const std::optional<QString> kept = uhr::iniValue(saved, section.name, entry.key);
            if (!kept || (!replaced && *kept != entry.value)) {
                Fail("a save lost a value of the file", section.name + u'/' + entry.key);
            }
        }
    }
    // The key was saved in lower case and is asked for in upper case, so this passes only if the
    // lookup ignores case.
    if (uhr::iniValue(saved, Optionen, QStringLiteral("PAUSE_MIN")) != QStringLiteral("45")) {
        Fail("the saved value is not in the file", QString::fromUtf8(ReadAll(path)));
    }
    return 0;
}
