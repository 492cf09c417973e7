/*
 * Exercises SettingsStore on real files in a temporary configuration folder, from plain reads and
 * writes to failing, concurrent and competing saves. The fixture's helpers look at the result from
 * outside: freshRead asks a new store, which knows just what reached the disk, and fileLines shows
 * the raw text. Typed keys go through readSetting and writeSettings, free names through the
 * store's own read and write, and both meet in one file per application. The failure tests put an
 * obstacle in the way, save, take it away and then check that neither the old file nor the new
 * values were lost.
 */
#include "settings/settings_store.h"

#include "settings/registry.h"
#include "settings/setting_keys.h"
#include "tests/settings/test_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <iostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace uhr {
namespace {

using test::fileBytes;
using test::folderEntries;
using test::writeFileBytes;

// An application's name becomes its file name, here "Zeit.ini", and the section's name becomes the
// header "[Optionen]" in it.
const QString Zeit = QStringLiteral("Zeit");
const QString Uhr = QStringLiteral("uhr");
const QString Optionen = QStringLiteral("Optionen");

// The real store on a temporary configuration folder.
class StoreTest : public ::testing::Test {
protected:
    // The fixture does not create this folder. A test that needs it before the first save has to
    // make it.
    QString folder() const {
        return config.path() + QStringLiteral("/VB and VBA Program Settings");
    }
    QString iniPath(const QString& application) const {
        return folder() + u'/' + application + QStringLiteral(".ini");
    }
    // The new store holds no unsaved values, so the answer comes from the disk. "-" as the default
    // makes an absent value differ from an empty one.
    QString freshRead(const QString& application, const QString& key,
                      const QString& defaultText = QStringLiteral("-")) const {
        return SettingsStore(config.path()).read(application, Optionen, key, defaultText);
    }
    // Blank lines are dropped, so the count is the headers plus the values: a full "Zeit" file
    // gives 1 + 22 = 23 lines.
    QStringList fileLines(const QString& application) const {
        return QString::fromUtf8(fileBytes(iniPath(application))).split(u'\n', Qt::SkipEmptyParts);
    }
    // Every key of "Zeit" with a text of its own.
    static std::vector<std::pair<ZeitKey, QString>> zeitValues(const QString& prefix) {
        // The casts rely on the keys running from 0 to 21. Texts count from 1, so pause_min, at
        // position 1, gets the prefix with 2, and txt_KTRAEGER_2, at position 19, gets it with 20.
        std::vector<std::pair<ZeitKey, QString>> values;
        for (int i = 0; i < 22; ++i) {
            values.emplace_back(static_cast<ZeitKey>(i), prefix + QString::number(i + 1));
        }
        return values;
    }
    // The 22 values the time sheet reads at its load, as it shows them.
    static std::vector<std::pair<ZeitKey, QString>> shownBy(const SettingsStore& program) {
        // The reads matter beyond their texts: a later save by the same store writes over other
        // programs' values just where the text differs from what was read. Call this before
        // changing a value.
        std::vector<std::pair<ZeitKey, QString>> shown;
        for (int i = 0; i < 22; ++i) {
            shown.emplace_back(static_cast<ZeitKey>(i),
                               readSetting(program, static_cast<ZeitKey>(i)));
        }
        return shown;
    }

    // Declared before the store, which takes its path from here, and so also destroyed after it.
    QTemporaryDir config;
    SettingsStore store{config.path()};
};

TEST_F(StoreTest, EmptyStoreGivesTheDefaultsAndCreatesNothing) {
    for (int i = 0; i < 9; ++i) {
        const auto key = static_cast<UhrKey>(i);
        SCOPED_TRACE(writeName(settingKey(key)).toStdString());
        EXPECT_EQ(readSetting(store, key), defaultText(settingKey(key)));
    }
    for (int i = 0; i < 22; ++i) {
        const auto key = static_cast<ZeitKey>(i);
        SCOPED_TRACE(writeName(settingKey(key)).toStdString());
        EXPECT_EQ(readSetting(store, key), defaultText(settingKey(key)));
    }
    // The whole configuration folder is checked, so a read may leave neither the settings folder
    // nor a lock file behind.
    EXPECT_TRUE(folderEntries(config.path()).isEmpty());
}

TEST_F(StoreTest, UnloadWritesThe22KeysInTableOrder) {
    ASSERT_TRUE(writeSettings(store, zeitValues(QStringLiteral("w"))));
    // The names as they must stand in the file, in the order of ZeitKey. A change of order or
    // spelling there has to fail here.
    const QStringList names = {
        "Pfad",
        "Pause_min",
        "Arbeitszeit",
        "kommt_h",
        "kommt_min",
        "geht_h",
        "geht_min",
        "txt_woche(0)",
        "txt_woche(1)",
        "txt_woche(2)",
        "txt_woche(3)",
        "txt_woche(4)",
        "Text1(0)",
        "Text1(1)",
        "Text1(2)",
        "Text1(3)",
        "Text1(4)",
        "txt_KTRAEGER(0)",
        "txt_KTRAEGER(1)",
        "txt_KTRAEGER(2)",
        "txt_KTRAEGER(3)",
        "txt_KTRAEGER(4)",
    };
    QStringList expected = {QStringLiteral("[Optionen]")};
    // Name and value share the index: geht_h is at position 5 and so has to hold "w6".
    for (int i = 0; i < names.size(); ++i) {
        expected << names[i] + QStringLiteral("=w") + QString::number(i + 1);
    }
    EXPECT_EQ(fileLines(Zeit), expected);
    // The lock file and any temporary file must be gone once the save returns.
    EXPECT_EQ(folderEntries(folder()), QStringList{"Zeit.ini"});
}

TEST_F(StoreTest, BreakStoredAsPause_minReadsAsTheBreak) {
    // Written by hand in the spelling that a save uses, so the read has to find it under that name
    // too.
    writeFileBytes(iniPath(Zeit), "[Optionen]\nPause_min=30\n");
    EXPECT_EQ(readSetting(store, ZeitKey::pause_min), "30");
}

TEST_F(StoreTest, EmptiedFieldIsStoredEmptyAndReadsBackEmpty) {
    ASSERT_TRUE(writeSettings(store, {{ZeitKey::pause_min, QString()}}));
    // The line stays with nothing after the equals sign. Were it left out, the next read would
    // give the default 49 instead of the emptied field.
    EXPECT_EQ(fileLines(Zeit), QStringList({"[Optionen]", "Pause_min="}));
    EXPECT_EQ(readSetting(SettingsStore(config.path()), ZeitKey::pause_min), "");
}

TEST_F(StoreTest, OnlyAnAbsentValueGivesTheDefault) {
    const struct {
        const char* name;
        const char* application; // the file written, or nullptr for none
        QByteArray content;
        // 49 is the default for the break. The last two rows show that a value that is present
        // wins over it, even when empty or just blanks.
        const char* expected;
    } rows[] = {
        {"no file", nullptr, "", "49"},
        {"only the other application", "uhr", "[Optionen]\npause_min=1\n", "49"},
        {"another section", "Zeit", "[Andere]\npause_min=1\n", "49"},
        {"section without the value", "Zeit", "[Optionen]\nArbeitszeit=8\n", "49"},
        {"empty value", "Zeit", "[Optionen]\npause_min=\n", ""},
        {"blanks only", "Zeit", "[Optionen]\npause_min=   \n", "   "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows write different files, so the whole folder goes. The same store is used
        // throughout and has to notice that a file it read is gone.
        QDir(folder()).removeRecursively();
        if (row.application != nullptr) {
            writeFileBytes(iniPath(QString::fromUtf8(row.application)), row.content);
        }
        EXPECT_EQ(readSetting(store, ZeitKey::pause_min), row.expected);
    }
}

TEST_F(StoreTest, NamesCompareWithoutRegardToCase) {
    const struct {
        const char* name;
        const char* written;
        const char* read;
    } rows[] = {
        {"break", "Pause_min", "pause_min"},
        {"all capitals", "CHECK1.VALUE", "Check1.Value"},
        {"array index", "txt_woche(0)", "TXT_WOCHE(0)"},
        {"umlaut", "Kostenträger", "KOSTENTRÄGER"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString written = QString::fromUtf8(row.written);
        const QString read = QString::fromUtf8(row.read);
        // The first write uses the spelling of the later read, the second the other one. If the
        // names counted as different, both lines would stay and one of the reads would still give
        // "alt".
        ASSERT_TRUE(store.write(Zeit, Optionen, read, QStringLiteral("alt")));
        ASSERT_TRUE(store.write(Zeit, Optionen, written, QStringLiteral("neu")));
        EXPECT_EQ(freshRead(Zeit, read), "neu");
        EXPECT_EQ(freshRead(Zeit, written), "neu");
        // The line takes the spelling of the last write, not the one it was created with.
        EXPECT_TRUE(fileLines(Zeit).contains(written + QStringLiteral("=neu")));
        EXPECT_FALSE(fileLines(Zeit).contains(read + QStringLiteral("=alt")));
    }
    // One header and one line for each of the four rows, although eight writes were made.
    EXPECT_EQ(fileLines(Zeit).size(), 1 + 4);
}

TEST_F(StoreTest, BothSpellingsInTheFileBecomeOneAtTheNextSave) {
    writeFileBytes(iniPath(Zeit), "[optionen]\npause_min=30\nPAUSE_MIN=31\n");
    EXPECT_EQ(readSetting(store, ZeitKey::pause_min), "31"); // the later line wins
    ASSERT_TRUE(writeSettings(store, {{ZeitKey::pause_min, QStringLiteral("32")}}));
    // Both lines have become one with the key's own spelling, while the section's header keeps the
    // spelling it had in the file.
    EXPECT_EQ(fileLines(Zeit), QStringList({"[optionen]", "Pause_min=32"}));
}

TEST_F(StoreTest, TextsRoundTripExactly) {
    const struct {
        const char* name;
        const char* text;
    } rows[] = {
        {"decimal comma", "7,5"},
        {"umlaut", "Kostenträg."},
        {"leading blanks", "  links"},
        {"trailing blanks", "rechts  "},
        {"only blanks", "   "},
        {"backslashes", "\\\\fileserver\\PM_Archiv\\"},
        {"escape look-alikes", "C:\\neu\\temp\\x41\\u0041"},
        {"equals", "a=b=c"},
        {"semicolon", "; kein Kommentar"},
        {"hash", "# auch keiner"},
        {"quoted", "\"in Anführung\""},
        {"lone quote", "\""},
        {"quote inside", "sagt \"hallo\""},
        {"brackets", "[Optionen]"},
        {"percent", "%28%29 %1"},
        {"Qt variant look-alike", "@Variant(\\0\\0)"},
        {"tab", "a\tb"},
        {"line break", "erste\nzweite\r\ndritte"},
        {"beyond the basic plane", "Uhr \xF0\x9F\x95\x90"},
        {"empty", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString text = QString::fromUtf8(row.text);
        // The rows share one key, so each text also has to replace the one before it, including
        // quoted and multi-line ones.
        ASSERT_TRUE(store.write(Zeit, Optionen, QStringLiteral("Text1(0)"), text));
        EXPECT_EQ(freshRead(Zeit, QStringLiteral("Text1(0)")), text);
        // A text such as "[Optionen]" or one with line breaks must not disturb the file's
        // structure: the header stays the first line.
        EXPECT_EQ(fileLines(Zeit).value(0), "[Optionen]");
    }
    // This text cannot be a row, since the rows pass through UTF-8. A plain conversion would put a
    // replacement character in place of the half pair, and the text would come back changed.
    const QChar lone[] = {QChar(0xd800), u'x'};
    const QString broken(lone, 2); // half a surrogate pair has no UTF-8 form of its own
    ASSERT_TRUE(store.write(Zeit, Optionen, QStringLiteral("Text1(0)"), broken));
    EXPECT_EQ(freshRead(Zeit, QStringLiteral("Text1(0)")), broken);
}

TEST_F(StoreTest, HandEditedFilesReadAsWrittenAndSurviveASave) {
    const struct {
        const char* name;
        // Kept as bytes, because some rows are not valid UTF-8. Literals are split after a hex
        // escape where a letter such as "c" follows, which C++ would otherwise read as another hex
        // digit.
        QByteArray content;
        const char* key;
        // What a person would take the line to mean. Quotes go when they enclose a properly quoted
        // text, but "C:\Temp\" with its last backslash before the quote comes back with its
        // quotes.
        const char* expected;
    } rows[] = {
        {"decimal comma unquoted", "[Optionen]\npause_min=7,5\n", "pause_min", "7,5"},
        {"semicolon and equals", "[Optionen]\nText1(0)=Termin; Kunde=A\n", "Text1(0)",
         "Termin; Kunde=A"},
        {"share path", "[Optionen]\nPfad=\\\\fileserver\\PM_Archiv\\\n", "Pfad",
         "\\\\fileserver\\PM_Archiv\\"},
        {"no escapes", "[Optionen]\nText1(1)=C:\\Temp\\neu\n", "Text1(1)", "C:\\Temp\\neu"},
        {"outer blanks",
         "[Optionen]\nText1(2)=  einger\xC3\xBC"
         "ckt  \n",
         "Text1(2)", "  eingerückt  "},
        {"blanks around the name", "[Optionen]\n  Text1(3)  =x\n", "Text1(3)", "x"},
        {"quoted", "[Optionen]\nText1(4)=\"in Anf\xC3\xBChrung\"\n", "Text1(4)", "in Anführung"},
        {"quotes that are no quoting", "[Optionen]\nText1(4)=\"C:\\Temp\\\"\n", "Text1(4)",
         "\"C:\\Temp\\\""},
        {"lone quote", "[Optionen]\nText1(4)=\"\n", "Text1(4)", "\""},
        {"semicolon first", "[Optionen]\nText1(4)=;x\n", "Text1(4)", ";x"},
        {"Windows line ends", "[Optionen]\r\npause_min=45\r\n", "pause_min", "45"},
        {"Latin-1 file", "[Optionen]\ntxt_KTRAEGER(0)=Kostentr\xE4g.\n", "txt_KTRAEGER(0)",
         "Kostenträg."},
        {"one Windows-1252 line among UTF-8 ones",
         "[Optionen]\nText1(0)=M\xFC"
         "nchen \x80 5\nText1(1)=Kostentr\xC3\xA4g.\n",
         "Text1(1)", "Kostenträg."},
        {"the Windows-1252 line itself",
         "[Optionen]\nText1(0)=M\xFC"
         "nchen \x80 5\nText1(1)=Kostentr\xC3\xA4g.\n",
         "Text1(0)", "München € 5"},
        {"byte order mark", "\xEF\xBB\xBF[Optionen]\npause_min=45\n", "pause_min", "45"},
        {"comments", "; Kommentar\n[Optionen]\n# auch\npause_min=45\n", "pause_min", "45"},
        {"section in capitals", "[OPTIONEN]\npause_min=45\n", "pause_min", "45"},
        {"section given twice", "[Optionen]\na=1\n[Andere]\nb=2\n[Optionen]\npause_min=3\n",
         "pause_min", "3"},
        {"no last line end", "[Optionen]\npause_min=45", "pause_min", "45"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeFileBytes(iniPath(Zeit), row.content);
        const QString key = QString::fromUtf8(row.key);
        EXPECT_EQ(freshRead(Zeit, key), QString::fromUtf8(row.expected));
        // Saving another key rewrites the whole file, so the row's value is now parsed, written in
        // the store's own form and parsed again. It has to read the same before and after.
        ASSERT_TRUE(store.write(Zeit, Optionen, QStringLiteral("geht_h"), QStringLiteral("16")));
        EXPECT_EQ(freshRead(Zeit, key), QString::fromUtf8(row.expected));
        EXPECT_EQ(freshRead(Zeit, QStringLiteral("geht_h")), "16");
    }
}

// What the store writes is UTF-8 throughout, also after it read a line that was not.
TEST_F(StoreTest, AForeignLineIsWrittenBackAsUtf8) {
    writeFileBytes(iniPath(Zeit), "[Optionen]\nText1(0)=M\xFCnchen\nText1(1)=Kostentr\xC3\xA4g.\n");
    ASSERT_TRUE(store.write(Zeit, Optionen, QStringLiteral("geht_h"), QStringLiteral("16")));
    // The bytes are compared, not the decoded text: the single byte FC must have become C3 BC, and
    // the line that was UTF-8 already must not be encoded twice.
    const QByteArray bytes = fileBytes(iniPath(Zeit));
    EXPECT_TRUE(bytes.contains("Text1(0)=M\xC3\xBCnchen\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("Text1(1)=Kostentr\xC3\xA4g.\n")) << bytes.toStdString();
}

// A file the store cannot read whole is never replaced: the save fails at once with the reason
// and every byte stays. A file of a size no person's settings reach is read as it is.
TEST_F(StoreTest, FilesThatCannotBeReadWholeAreNeverReplaced) {
    // A comment line of 2 + 1000 + 1 = 1003 bytes. Repeated 17 * 1050 times it gives 17,903,550
    // bytes, above the limit of 16,777,216; repeated 15 * 1040 times it gives 15,646,800, below
    // it.
    const QByteArray padding = QByteArray("; ") + QByteArray(1000, 'x') + '\n';
    const struct {
        const char* name;
        std::function<void()> make;
        const char* reason;
    } rows[] = {
        {"larger than 16 MiB",
         [&] {
             writeFileBytes(iniPath(Zeit),
                            "[Optionen]\npause_min=30\n" + padding.repeated(17 * 1050));
         },
         "größer als 16 MiB"},
        {"a FIFO",
         [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(iniPath(Zeit)).constData(), 0600), 0); },
         "keine gewöhnliche Datei"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(iniPath(Zeit));
        // The FIFO needs its folder to exist, as mkfifo creates none.
        QDir().mkpath(folder());
        row.make();
        // A FIFO is not read here, since without a writer the test itself would hang. The empty
        // text marks that there are no bytes to compare.
        const QByteArray before = QFileInfo(iniPath(Zeit)).isFile() ? fileBytes(iniPath(Zeit)) : "";
        SettingsStore local(config.path());
        EXPECT_EQ(readSetting(local, ZeitKey::pause_min), "49"); // the default, without waiting
        EXPECT_FALSE(writeSettings(local, {{ZeitKey::geht_h, QStringLiteral("16")}}));
        // The message starts with the path, so a person can tell which file is meant, and the
        // reason follows.
        EXPECT_TRUE(local.lastError().startsWith(iniPath(Zeit) + QStringLiteral(": ")))
            << local.lastError().toStdString();
        EXPECT_TRUE(local.lastError().contains(QString::fromUtf8(row.reason)))
            << local.lastError().toStdString();
        if (!before.isEmpty()) {
            EXPECT_EQ(fileBytes(iniPath(Zeit)), before);
        }
    }
    // The last row leaves its FIFO, and opening that for writing would wait for a reader.
    QFile::remove(iniPath(Zeit));

    // 15 MiB, by hand: read, and saved with every other value kept.
    writeFileBytes(iniPath(Zeit),
                   "[Optionen]\npause_min=30\n" + padding.repeated(15 * 1040) + "[Andere]\nk=v\n");
    SettingsStore local(config.path());
    EXPECT_EQ(readSetting(local, ZeitKey::pause_min), "30");
    ASSERT_TRUE(writeSettings(local, {{ZeitKey::geht_h, QStringLiteral("16")}}))
        << local.lastError().toStdString();
    // A new store, so that the values come from the file and not from what the saving store still
    // holds.
    const SettingsStore fresh(config.path());
    EXPECT_EQ(readSetting(fresh, ZeitKey::pause_min), "30");
    EXPECT_EQ(readSetting(fresh, ZeitKey::geht_h), "16");
    // This value stands after all the padding and in another section, so it proves that the file
    // was read and written back to its end.
    EXPECT_EQ(fresh.read(Zeit, QStringLiteral("Andere"), QStringLiteral("k"), QString()), "v");
}

// Each read sees what another program saved meanwhile, though a file is parsed only once.
TEST_F(StoreTest, AReadSeesTheFileAsItIsNow) {
    writeFileBytes(iniPath(Zeit), "[Optionen]\npause_min=30\n");
    SettingsStore reader(config.path());
    EXPECT_EQ(readSetting(reader, ZeitKey::pause_min), "30");
    SettingsStore other(config.path());
    ASSERT_TRUE(writeSettings(other, {{ZeitKey::pause_min, QStringLiteral("45")}}));
    // The reader has parsed this file already and still has to give the other store's value, not
    // the one it remembers.
    EXPECT_EQ(readSetting(reader, ZeitKey::pause_min), "45");
    writeFileBytes(iniPath(Zeit), "[Optionen]\npause_min=500\n"); // edited in place
    EXPECT_EQ(readSetting(reader, ZeitKey::pause_min), "500");
    QFile::remove(iniPath(Zeit));
    // With the file gone the reader falls back to the default. The 500 it read last must not live
    // on in it.
    EXPECT_EQ(readSetting(reader, ZeitKey::pause_min), "49");
}

TEST_F(StoreTest, GarbledFileGivesDefaultsAndIsKeptUntilTheNextSave) {
    constexpr char bytes[] = "\x00\x01\xFF\xFE binary\n[[[\n=\n=nothing\nno equals here\n\x80";
    // The explicit length is needed because the first byte is zero: made from the pointer alone,
    // the array would be empty and the test would write an empty file.
    const QByteArray garbage(bytes, sizeof bytes - 1); // with the zero byte, without the end
    writeFileBytes(iniPath(Zeit), garbage);
    EXPECT_EQ(readSetting(store, ZeitKey::pause_min), "49");
    EXPECT_EQ(readSetting(store, ZeitKey::Text1_0), "Montag");
    // Reading must not repair or rewrite the file. Until a save, a person can still rescue what is
    // in it.
    EXPECT_EQ(fileBytes(iniPath(Zeit)), garbage);

    // Unlike a file that cannot be read whole, a garbled one does not block the save.
    ASSERT_TRUE(writeSettings(store, {{ZeitKey::pause_min, QStringLiteral("30")}}));
    EXPECT_EQ(readSetting(SettingsStore(config.path()), ZeitKey::pause_min), "30");
    EXPECT_TRUE(fileLines(Zeit).contains("[Optionen]"));
}

TEST_F(StoreTest, UnreadableStoreGivesDefaults) {
    QDir().mkpath(iniPath(Zeit)); // a folder where the file should be
    // A read has no way to report an error here, so an entry that cannot be opened counts as
    // having no value.
    EXPECT_EQ(readSetting(store, ZeitKey::kommt_h), "7");
}

// Sets a path's permission bits, given as the usual octal mode.
void setMode(const QString& path, int mode) {
    // Starts with no permission at all, so a mode of 0 takes every right away.
    QFileDevice::Permissions permissions;
    // The table covers the owner and the others. The group's digit has no entry, so 0755 sets 7
    // for the owner and 5 for the others and leaves the group without rights.
    const std::pair<int, QFileDevice::Permission> bits[] = {
        {0400, QFileDevice::ReadOwner},  {0200, QFileDevice::WriteOwner},
        {0100, QFileDevice::ExeOwner},   {0004, QFileDevice::ReadOther},
        {0002, QFileDevice::WriteOther}, {0001, QFileDevice::ExeOther},
    };
    for (const auto& [bit, permission] : bits) {
        if ((mode & bit) != 0) {
            permissions |= permission;
        }
    }
    QFile::setPermissions(path, permissions);
}

// A save that cannot be done is reported with its reason, keeps the old file, keeps the values
// in the store and sends them with the next save that works. Rows that need permissions run as
// an ordinary user when the tests run as root.
TEST_F(StoreTest, FailedSaveIsReportedAndLosesNoValue) {
    const QString settingsFolder = folder();
    const QString file = iniPath(Zeit);
    const struct {
        const char* name;
        // File permissions do not hold back root, so such a row means something just when an
        // ordinary user runs it.
        bool needsPermissions;
        // Runs after a good first save and makes the next one fail. Its partner repair has to undo
        // it completely, or the last save of the row fails too.
        std::function<void()> breakIt;
        std::function<void()> repair;
        // Compared with startsWith, because the system's own text may follow. The folder row
        // leaves that text open and checks just the path.
        QString reason; // the start of the reason
    } rows[] = {
        {"read-only folder", true, [&] { setMode(settingsFolder, 0555); },
         [&] { setMode(settingsFolder, 0755); },
         settingsFolder + QStringLiteral(": Keine Berechtigung zum Schreiben.")},
        {"unreadable file", true,
         [&] {
             setMode(settingsFolder, 0777); // so that only the file stands in the way
             setMode(file, 0);
         },
         [&] {
             setMode(settingsFolder, 0755);
             setMode(file, 0644);
         },
         file + QStringLiteral(": Keine Berechtigung zum Lesen.")},
        {"settings folder is a file", false,
         [&] {
             QDir(settingsFolder).removeRecursively();
             writeFileBytes(settingsFolder, "kein Ordner");
         },
         [&] { QFile::remove(settingsFolder); },
         settingsFolder + QStringLiteral(": Ein Teil des Pfades ist kein Ordner.")},
        {"settings file is a folder", false,
         [&] {
             QFile::remove(file);
             QDir().mkpath(file + QStringLiteral("/darin"));
         },
         [&] { QDir(file).removeRecursively(); }, file + QStringLiteral(": ")},
        // A lock that is no file would block the save for ever: it fails at once.
        {"lock is a FIFO", false,
         [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(file + ".lock").constData(), 0600), 0); },
         [&] { QFile::remove(file + ".lock"); },
         file + QStringLiteral(".lock: Die Sperrdatei ist keine gewöhnliche Datei.")},
        {"lock is a folder", false, [&] { QDir().mkpath(file + ".lock"); },
         [&] { QDir(file + ".lock").removeRecursively(); },
         file + QStringLiteral(".lock: Die Sperrdatei ist keine gewöhnliche Datei.")},
    };
    // QTemporaryDir makes its folder for the owner alone. The ordinary user has to get through it,
    // or the rows would fail here instead of at their own obstacle.
    setMode(config.path(), 0755);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A row may leave a folder or a plain file at this path, so both ways of removing are
        // tried.
        QDir(settingsFolder).removeRecursively();
        QFile::remove(settingsFolder);
        SettingsStore local(config.path());
        // Gives the row an old file with the break at 45, which the failing save must not touch.
        ASSERT_TRUE(writeSettings(local, {{ZeitKey::pause_min, QStringLiteral("45")}}));
        // Lets the ordinary user read the file, so that a row about the folder does not fail on
        // the file's own permissions.
        setMode(file, 0644);
        const QByteArray before = fileBytes(file);
        row.breakIt();
        {
            // The ordinary user's rights last until this block ends. The repair below needs the
            // test's own rights again.
            std::optional<test::Unprivileged> user;
            if (row.needsPermissions) {
                user.emplace();
                if (!user->active()) {
                    std::cout << "note: permissions cannot be enforced here; row \"" << row.name
                              << "\" is left to the others\n";
                    // Ended before the repair for the same reason. The row is skipped, not failed,
                    // as nothing could be shown without enforced permissions.
                    user.reset();
                    row.repair();
                    continue;
                }
            }
            // Two values go into the failing save, one already in the old file and one new to it.
            // Neither may get lost.
            EXPECT_FALSE(writeSettings(local, {{ZeitKey::pause_min, QStringLiteral("30")},
                                               {ZeitKey::Arbeitszeit, QStringLiteral("8")}}));
            EXPECT_TRUE(local.lastError().startsWith(row.reason))
                << local.lastError().toStdString();
            EXPECT_TRUE(local.hasUnsavedValues(Zeit));
            // The store answers with the waiting 30 although the disk still has 45, so the program
            // goes on seeing what was entered.
            EXPECT_EQ(readSetting(local, ZeitKey::pause_min), "30");
            EXPECT_EQ(readSetting(local, ZeitKey::Arbeitszeit), "8");
        }
        row.repair();
        // Some repairs remove the file or its folder along with the obstacle. Then there is no old
        // content left to compare.
        if (QFileInfo(file).isFile()) {
            EXPECT_EQ(fileBytes(file), before);
        }
        // Just kommt_h is handed over. The waiting 30 and 8 have to go along with it, as the new
        // stores below confirm from the disk.
        EXPECT_TRUE(writeSettings(local, {{ZeitKey::kommt_h, QStringLiteral("9")}}))
            << local.lastError().toStdString();
        // A save that works also clears the old message, so a caller may take an empty one as
        // success.
        EXPECT_TRUE(local.lastError().isEmpty());
        EXPECT_FALSE(local.hasUnsavedValues(Zeit));
        EXPECT_EQ(freshRead(Zeit, QStringLiteral("pause_min")), "30");
        EXPECT_EQ(freshRead(Zeit, QStringLiteral("Arbeitszeit")), "8");
        EXPECT_EQ(freshRead(Zeit, QStringLiteral("kommt_h")), "9");
    }
}

// A disk that fills up during the save: the file size limit cuts the write short.
TEST_F(StoreTest, FullDiskKeepsThePreviousFileWhole) {
    ASSERT_TRUE(writeSettings(store, zeitValues(QStringLiteral("alt"))));
    const QByteArray before = fileBytes(iniPath(Zeit));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of this signal ends the process. Ignored, the write fails with an error
    // instead, which is what the store has to deal with.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Enough for the old file's size and 64 bytes more. The new values alone take 22 * 200 = 4400
    // bytes, so the write starts and then breaks off.
    small.rlim_cur = static_cast<rlim_t>(before.size()) + 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved1 = writeSettings(store, zeitValues(QString(200, u'x')));
    // The limit holds for the whole process, the test's own output included, so it is lifted
    // before any check can print. The signal handler returns after it, while no write can run into
    // the limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved1);
    EXPECT_TRUE(store.lastError().contains(iniPath(Zeit))) << store.lastError().toStdString();
    EXPECT_EQ(fileBytes(iniPath(Zeit)), before);
    // The half-written file must be gone as well as the lock, or failed saves would fill up the
    // disk further.
    EXPECT_EQ(folderEntries(folder()), QStringList{"Zeit.ini"});
}

// A disk so full that not even the lock file can be written: the message names the cause, as it
// does for the file itself. The file size limit brings the same cut-short write about here.
TEST_F(StoreTest, ALockFileThatCannotBeWrittenNamesTheCause) {
    ASSERT_TRUE(writeSettings(store, {{ZeitKey::pause_min, QStringLiteral("30")}}));
    const QByteArray before = fileBytes(iniPath(Zeit));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved;
    // With a limit of 0 not a single byte can be written to a file, so the save already stops at
    // the lock file's content.
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    const bool written = writeSettings(store, {{ZeitKey::pause_min, QStringLiteral("45")}});
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    // The whole message is compared: it has to name the lock file, not the settings file, and give
    // the system's cause at the end.
    EXPECT_EQ(store.lastError(),
              iniPath(Zeit) + QStringLiteral(".lock: Die Sperrdatei konnte nicht angelegt werden: "
                                             "Die Datei wäre größer, als das System erlaubt."));
    EXPECT_EQ(fileBytes(iniPath(Zeit)), before);
    // The lock file that could not be filled must not stay, as an empty one could hold up the next
    // save.
    EXPECT_EQ(folderEntries(folder()), QStringList{"Zeit.ini"});
    // Saves a different key, so the 45 checked below can come just from the save that failed.
    EXPECT_TRUE(writeSettings(store, {{ZeitKey::Arbeitszeit, QStringLiteral("8")}}));
    EXPECT_EQ(freshRead(Zeit, QStringLiteral("pause_min")), "45");
}

TEST_F(StoreTest, TwoInstancesKeepEachOthersValues) {
    SettingsStore other(config.path());
    ASSERT_TRUE(store.write(Zeit, Optionen, QStringLiteral("kommt_h"), QStringLiteral("8")));
    ASSERT_TRUE(other.write(Zeit, Optionen, QStringLiteral("geht_h"), QStringLiteral("17")));
    // This store last saved before the other one wrote geht_h. It has to merge into the file as it
    // is now; writing back its own picture would lose the 17.
    ASSERT_TRUE(store.write(Zeit, Optionen, QStringLiteral("kommt_min"), QStringLiteral("15")));
    EXPECT_EQ(other.read(Zeit, Optionen, QStringLiteral("kommt_min"), "-"), "15");
    EXPECT_EQ(freshRead(Zeit, QStringLiteral("kommt_h")), "8");
    EXPECT_EQ(freshRead(Zeit, QStringLiteral("geht_h")), "17");
}

// A save killed right after it created its lock file leaves that file empty, which QLockFile
// takes for stale only after half a minute: the next save must not wait for it and fail.
TEST_F(StoreTest, AnEmptyLockFileOfAKilledSaveDoesNotBlockTheNext) {
    ASSERT_TRUE(writeSettings(store, {{ZeitKey::pause_min, QStringLiteral("30")}}));
    const QString lockPath = iniPath(Zeit) + QStringLiteral(".lock");
    writeFileBytes(lockPath, {});
    {
        // setFileTime needs an open file. The block closes it again before the save starts.
        QFile lockFile(lockPath);
        ASSERT_TRUE(lockFile.open(QIODevice::ReadWrite));
        // Five seconds is well below the half minute after which QLockFile would give up on the
        // file by itself, so the save passes just if the store judges empty lock files sooner.
        ASSERT_TRUE(lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-5),
                                         QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(writeSettings(store, {{ZeitKey::pause_min, QStringLiteral("45")}}))
        << store.lastError().toStdString();
    EXPECT_EQ(freshRead(Zeit, QStringLiteral("pause_min")), "45");
    // The save has to remove the lock it took over, not just get past it.
    EXPECT_FALSE(QFile::exists(lockPath));
}

TEST_F(StoreTest, ConcurrentWritersAndReadersNeverSeeAHalfFile) {
    constexpr int Writers = 4;
    constexpr int Rounds = 10;
    // One counter per thread, the last for the reader. No two threads touch the same element, so
    // no mutex is needed, and the counts are read after the joins.
    std::vector<int> failures(Writers + 1, 0);
    std::vector<std::thread> threads;
    for (int w = 0; w < Writers; ++w) {
        // The writer's number is captured by value, since the loop changes it while the threads
        // run. The rest is shared by reference and outlives them through the joins.
        threads.emplace_back([&, w] {
            // A store per thread stands for a program of its own: what the threads share is the
            // file and its lock.
            SettingsStore own(config.path());
            // Each writer has its own key. If one save dropped what another had just written, that
            // writer's key would be missing or too old at the end.
            const QString key = QStringLiteral("Schreiber%1").arg(w);
            for (int round = 0; round < Rounds; ++round) {
                if (!own.write(Zeit, Optionen, key, QString::number(round))) {
                    ++failures[static_cast<std::size_t>(w)];
                }
            }
        });
    }
    threads.emplace_back([&] {
        const SettingsStore reader(config.path());
        for (int i = 0; i < 200; ++i) {
            const QString text = reader.read(Zeit, Optionen, QStringLiteral("Schreiber0"), "-");
            bool number = false;
            text.toInt(&number);
            // "-" is right until the first save of this key. After that a half-written file would
            // show as a text that is no number.
            if (text != u"-" && !number) {
                ++failures[Writers];
            }
        }
    });
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int w = 0; w <= Writers; ++w) {
        EXPECT_EQ(failures[static_cast<std::size_t>(w)], 0) << "thread " << w;
    }
    for (int w = 0; w < Writers; ++w) {
        // Rounds count from 0, so the last text of each writer is "9".
        EXPECT_EQ(freshRead(Zeit, QStringLiteral("Schreiber%1").arg(w)),
                  QString::number(Rounds - 1));
    }
    EXPECT_EQ(folderEntries(folder()), QStringList{"Zeit.ini"});
}

TEST_F(StoreTest, ClearAllDeletesTheTreeWhichTheUnloadWritesAgain) {
    ASSERT_TRUE(writeSettings(store, zeitValues(QStringLiteral("alt"))));
    ASSERT_TRUE(writeSettings(store, {{UhrKey::lbl_TYPE, QStringLiteral("7")}}));

    // An empty text means success. A failure gives the system's message instead.
    EXPECT_EQ(DeleteRegTree(store, Zeit), "");
    EXPECT_FALSE(QFileInfo::exists(iniPath(Zeit)));
    // The store wrote "alt2" here itself, so it has to forget its own copy along with the file.
    EXPECT_EQ(readSetting(store, ZeitKey::pause_min), "49");
    EXPECT_EQ(readSetting(store, UhrKey::lbl_TYPE), "7"); // the clock's tree is not touched

    EXPECT_EQ(DeleteRegTree(store, Zeit), ""); // no tree: nothing to do

    // The same store goes on after the deletion and has to create the file again with all its
    // values.
    ASSERT_TRUE(writeSettings(store, zeitValues(QStringLiteral("neu"))));
    for (int i = 0; i < 22; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(readSetting(store, static_cast<ZeitKey>(i)), QStringLiteral("neu%1").arg(i + 1));
    }
}

// Two programs on one settings folder (two displays), each as its windows use the store: all 22
// values read at the load, all 22 written at every save. Each program's changes survive the
// other's saves in either order, and so does a hand edit; what neither changed stays as it was.
TEST_F(StoreTest, EachProgramSavesOnlyWhatItChanged) {
    const struct {
        const char* name;
        bool firstClosesFirst;
    } rows[] = {{"the first closes first", true}, {"the second closes first", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(iniPath(Zeit));
        SettingsStore preset(config.path());
        ASSERT_TRUE(writeSettings(preset, zeitValues(QStringLiteral("alt"))));
        SettingsStore first(config.path());
        SettingsStore second(config.path());
        // Both programs read before either changes a thing. What they see here, alt1 to alt22, is
        // what their later saves are measured against.
        std::vector<std::pair<ZeitKey, QString>> firstShows = shownBy(first);
        std::vector<std::pair<ZeitKey, QString>> secondShows = shownBy(second);
        // Changes just the list of shown texts, as typing into a field would. The store hears of
        // it at the next save.
        const auto set = [](std::vector<std::pair<ZeitKey, QString>>& shown, ZeitKey key,
                            const QString& text) {
            for (auto& [k, t] : shown) {
                if (k == key) {
                    t = text;
                }
            }
        };

        // Each types into its own fields; each saves two seconds later.
        set(firstShows, ZeitKey::Text1_0, QStringLiteral("Projekt A"));
        ASSERT_TRUE(writeSettings(first, firstShows));
        set(secondShows, ZeitKey::Text1_1, QStringLiteral("Projekt B"));
        set(secondShows, ZeitKey::pause_min, QStringLiteral("30"));
        // This list still has "alt13" for Text1(0), which the first program has changed meanwhile.
        // The second did not touch it, so its save must leave "Projekt A" in place.
        ASSERT_TRUE(writeSettings(second, secondShows));
        // The first changes the break too, later; the last change wins.
        set(firstShows, ZeitKey::pause_min, QStringLiteral("45"));
        ASSERT_TRUE(writeSettings(first, firstShows));
        // A hand edit while both run.
        QByteArray edited = fileBytes(iniPath(Zeit));
        // The replaced text has to match the file exactly: the key is at position 19, so its
        // preset is "alt20". Both programs still show that text and must not write it back.
        edited.replace("txt_KTRAEGER(2)=alt20", "txt_KTRAEGER(2)=4711 von Hand");
        ASSERT_TRUE(writeFileBytes(iniPath(Zeit), edited));

        // The unloads write every value again.
        if (row.firstClosesFirst) {
            // The second still shows 30 for the break, but it saved that before and has not
            // changed it since. In either order the unload must leave the later 45.
            ASSERT_TRUE(writeSettings(first, firstShows));
            ASSERT_TRUE(writeSettings(second, secondShows));
        } else {
            ASSERT_TRUE(writeSettings(second, secondShows));
            ASSERT_TRUE(writeSettings(first, firstShows));
        }
        const SettingsStore after(config.path());
        EXPECT_EQ(readSetting(after, ZeitKey::Text1_0), "Projekt A");
        EXPECT_EQ(readSetting(after, ZeitKey::Text1_1), "Projekt B");
        EXPECT_EQ(readSetting(after, ZeitKey::pause_min), "45");
        EXPECT_EQ(readSetting(after, ZeitKey::txt_KTRAEGER_2), "4711 von Hand");
        // Text1(2) is at position 14 and nobody changed it, so its preset "alt15" has to survive
        // all the saves.
        EXPECT_EQ(readSetting(after, ZeitKey::Text1_2), "alt15");
        // The header and 22 values: the competing saves left no key twice and dropped none.
        EXPECT_EQ(fileLines(Zeit).size(), 23);
    }
}

// On a first start both programs read defaults; what one of them typed is not undone by the
// other's defaults, and the file still gets every value.
TEST_F(StoreTest, DefaultsHandedBackOnlyFillIn) {
    SettingsStore first(config.path());
    SettingsStore second(config.path());
    const std::vector<std::pair<ZeitKey, QString>> firstShows = shownBy(first);
    std::vector<std::pair<ZeitKey, QString>> secondShows = shownBy(second);
    // shownBy puts each key at the position of its number, so the key serves as the index.
    secondShows[static_cast<std::size_t>(ZeitKey::Text1_0)].second = QStringLiteral("Projekt B");
    ASSERT_TRUE(writeSettings(second, secondShows));
    // For Text1(0) this hands back a default that the first program merely read. It must not
    // replace "Projekt B", which is in the file by now.
    ASSERT_TRUE(writeSettings(first, firstShows));

    const SettingsStore after(config.path());
    EXPECT_EQ(readSetting(after, ZeitKey::Text1_0), "Projekt B");
    EXPECT_EQ(fileLines(Zeit).size(), 23);
    // Nobody typed this text. A default handed to a save is stored where the file has no value
    // yet.
    EXPECT_TRUE(fileLines(Zeit).contains("Text1(1)=Dienstag"));
}

// "clear all" deleted the file: every value of that program is news, so its unload writes all of
// them, over what another program saved since.
TEST_F(StoreTest, AfterClearAllEveryValueCountsAsChanged) {
    ASSERT_TRUE(writeSettings(store, zeitValues(QStringLiteral("alt"))));
    // The same texts go back into the save below. Without the deletion in between they would count
    // as unchanged and the other program's value would stay.
    const std::vector<std::pair<ZeitKey, QString>> shown = shownBy(store);
    EXPECT_EQ(DeleteRegTree(store, Zeit), "");
    SettingsStore other(config.path());
    ASSERT_TRUE(writeSettings(other, {{ZeitKey::Text1_0, QStringLiteral("anderes Programm")}}));

    // The deletion has also dropped what the store remembered as read, so nothing counts as
    // unchanged. Text1(0) becomes "alt13" again, over "anderes Programm".
    ASSERT_TRUE(writeSettings(store, shown));
    const SettingsStore after(config.path());
    for (int i = 0; i < 22; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(readSetting(after, static_cast<ZeitKey>(i)), QStringLiteral("alt%1").arg(i + 1));
    }
}

TEST_F(StoreTest, DeleteThatFailsGivesTheSystemsMessage) {
    ASSERT_TRUE(writeSettings(store, {{ZeitKey::pause_min, QStringLiteral("30")}}));
    // A file that is a folder with something in it cannot be removed, whoever asks.
    ASSERT_TRUE(QFile::remove(iniPath(Zeit)));
    ASSERT_TRUE(QDir().mkpath(iniPath(Zeit) + QStringLiteral("/darin")));
    const QString text = DeleteRegTree(store, Zeit);
    // The returned text is the bare system message for the error number. The store's own message
    // contains it too.
    EXPECT_EQ(text, WinErrorText(ENOTEMPTY));
    // The English wording depends on the C locale that the test program sets at its start.
    EXPECT_EQ(text, "Directory not empty");
    EXPECT_TRUE(store.lastError().contains(text));
    EXPECT_TRUE(QFileInfo(iniPath(Zeit)).isDir());
}

TEST_F(StoreTest, DeleteInAReadOnlyFolderIsRefused) {
    ASSERT_TRUE(writeSettings(store, {{ZeitKey::pause_min, QStringLiteral("30")}}));
    // Opens the way for the ordinary user, so that the refusal comes from the settings folder and
    // not from the one above it.
    setMode(config.path(), 0755);
    // Removing a file needs the right to write in its folder. The file's own permissions do not
    // matter for it.
    setMode(folder(), 0555);
    QString text;
    bool enforced = false;
    {
        // The ordinary user's rights end with this block, before the permissions are put back.
        test::Unprivileged user;
        enforced = user.active();
        text = DeleteRegTree(store, Zeit);
    }
    // Put back before the first check that can leave the test, or the temporary folder could not
    // be removed at the end.
    setMode(folder(), 0755);
    ASSERT_TRUE(enforced) << "permissions cannot be enforced for this user";
    EXPECT_EQ(text, "Permission denied");
    // A refused deletion must leave the value on the disk.
    EXPECT_EQ(freshRead(Zeit, QStringLiteral("pause_min")), "30");
}

TEST_F(StoreTest, DeleteDropsValuesThatWaitForASave) {
    // A plain file in the folder's place makes the save below fail, so that the 30 waits in the
    // store.
    writeFileBytes(folder(), "kein Ordner");
    ASSERT_FALSE(writeSettings(store, {{ZeitKey::pause_min, QStringLiteral("30")}}));
    ASSERT_TRUE(QFile::remove(folder()));
    // There is no file to delete, but the waiting 30 has to go as well. Otherwise the next save
    // would bring back a value that was cleared.
    EXPECT_EQ(DeleteRegTree(store, Zeit), "");
    EXPECT_FALSE(store.hasUnsavedValues(Zeit));
    EXPECT_EQ(readSetting(store, ZeitKey::pause_min), "49");
}

TEST_F(StoreTest, NamesTheStoreCannotHoldAreRefused) {
    const struct {
        const char* name;
        const char* application;
        const char* section;
        // A key must survive being written as a line: one with an equals sign would be cut there,
        // one with a line break would become two lines, and "[a]" would read as a header.
        const char* key;
    } rows[] = {
        {"application with a folder", "../uhr", "Optionen", "a"},
        {"empty application", "", "Optionen", "a"},
        {"section with a bracket", "Zeit", "Opt]ionen", "a"},
        {"key with equals", "Zeit", "Optionen", "a=b"},
        {"key with a line break", "Zeit", "Optionen", "a\nb"},
        {"empty key", "Zeit", "Optionen", ""},
        {"key like a section", "Zeit", "Optionen", "[a]"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(store.write(QString::fromUtf8(row.application), QString::fromUtf8(row.section),
                                 QString::fromUtf8(row.key), QStringLiteral("x")));
        EXPECT_FALSE(store.lastError().isEmpty());
        // A refused name differs from a failed save: the value is not kept for later, as no repair
        // of the disk could make it storable.
        EXPECT_FALSE(store.hasUnsavedValues(QString::fromUtf8(row.application)));
    }
    // "../uhr" as an application would lead one folder up from the settings folder, which is this
    // path.
    EXPECT_FALSE(QFileInfo::exists(config.path() + QStringLiteral("/uhr.ini")));
    // The refusals must not stick: the same store still takes a valid name.
    EXPECT_TRUE(store.write(Zeit, Optionen, QStringLiteral("a"), QStringLiteral("x")));
}

} // namespace
} // namespace uhr
