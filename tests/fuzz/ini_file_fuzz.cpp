// A settings file as a person may have edited or a crash may have garbled it: reading never
// fails badly, and what is read is written back as the same document.
#include "settings/ini_file.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.toUtf8().constData());
    std::abort();
}

// The sections that hold values; a section without any is not written.
std::vector<uhr::IniSection> Filled(const uhr::IniDocument& document) {
    std::vector<uhr::IniSection> sections;
    for (const uhr::IniSection& section : document.sections) {
        if (!section.entries.empty()) {
            sections.push_back(section);
        }
    }
    return sections;
}

// The name in other letter case, ASCII letters only ("ß" has no one-letter capital).
QString OtherCase(const QString& name) {
    QString other = name;
    for (QChar& c : other) {
        if (c >= u'a' && c <= u'z') {
            c = QChar(c.unicode() - 32);
        } else if (c >= u'A' && c <= u'Z') {
            c = QChar(c.unicode() + 32);
        }
    }
    return other;
}

bool Same(const std::vector<uhr::IniSection>& a, const std::vector<uhr::IniSection>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t s = 0; s < a.size(); ++s) {
        if (a[s].name != b[s].name || a[s].entries.size() != b[s].entries.size()) {
            return false;
        }
        for (std::size_t e = 0; e < a[s].entries.size(); ++e) {
            if (a[s].entries[e].key != b[s].entries[e].key ||
                a[s].entries[e].value != b[s].entries[e].value) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const uhr::IniDocument document = uhr::parseIni(uhr::decodeIniBytes(bytes));
    const QString written = uhr::serializeIni(document);
    const uhr::IniDocument again = uhr::parseIni(written);
    if (!Same(Filled(document), Filled(again))) {
        Fail("a written file reads back as another document", written);
    }
    if (uhr::serializeIni(again) != written) {
        Fail("writing a read file again changes it", written);
    }
    // Every value is found under its section and name in any spelling.
    for (const uhr::IniSection& section : document.sections) {
        for (const uhr::IniEntry& entry : section.entries) {
            if (uhr::iniValue(again, OtherCase(section.name), OtherCase(entry.key)) !=
                entry.value) {
                Fail("a value is not found again", section.name + u'/' + entry.key);
            }
        }
    }
    return 0;
}
