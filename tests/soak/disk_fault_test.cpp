// Faults of the disk while the program saves: a full file system, one mounted read-only, the
// file size limit (ulimit -f) and a folder the user may not write. The user is told the cause,
// the old files stay as they were, what was typed is not lost, and a later save succeeds once
// the disk takes it again.
#include "tests/soak/soak_support.h"

#include "tests/support/fake_services.h"
#include "tests/support/file_bytes.h"
#include "tests/worktime/fake_clock.h"
#include "clock/clock_window.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "worktime/work_time_opener.h"
#include "worktime/work_time_window.h"
#include "widgets/save_failures.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace uhr::soak {
namespace {

// What a fault leaves free: more than a lock file, less than the saves below.
constexpr qint64 Room = 8192;

QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// One way a disk refuses a save. prepare() readies the empty folder `disk` below which the test
// keeps its files; strike() makes `target` (a folder below disk) refuse a save larger than Room;
// lift() ends it.
class DiskFault {
public:
    virtual ~DiskFault() = default;
    [[nodiscard]] virtual const char* name() const = 0;
    // The cause the user is told.
    [[nodiscard]] virtual QString cause() const = 0;
    // False, with the reason, when this machine cannot bring the fault about.
    virtual bool prepare(const QString& disk, std::string& reason) = 0;
    virtual void strike(const QString& target) = 0;
    virtual void lift() = 0;
};

// A small tmpfs of the fault's own at the disk folder, unmounted with the fault.
class OnTmpfs : public DiskFault {
public:
    ~OnTmpfs() override {
        if (!mounted_.isEmpty()) {
            ::umount2(QFile::encodeName(mounted_).constData(), MNT_DETACH);
        }
    }
    bool prepare(const QString& disk, std::string& reason) override {
        if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, Options) != 0) {
            reason = std::string("a tmpfs cannot be mounted here: ") + std::strerror(errno);
            return false;
        }
        mounted_ = disk;
        return true;
    }

protected:
    static constexpr const char* Options = "size=1m,mode=0755";
    QString mounted_;
};

// A small tmpfs filled up to the room given: Room leaves space for the lock file, none leaves not
// even that.
class FullFileSystem : public OnTmpfs {
public:
    explicit FullFileSystem(qint64 room) : room_(room) {}
    const char* name() const override {
        return room_ > 0 ? "full file system" : "file system full to the last byte";
    }
    QString cause() const override {
        return QStringLiteral("Auf dem Datenträger ist nicht genug Platz frei.");
    }
    void strike(const QString&) override {
        filler_ = mounted_ + QStringLiteral("/filler");
        QFile file(filler_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (file.write(block) == block.size()) {
        }
        file.close();
        ASSERT_TRUE(QFile::resize(filler_, std::max<qint64>(0, QFileInfo(filler_).size() - room_)));
    }
    void lift() override { QFile::remove(filler_); }

private:
    qint64 room_;
    QString filler_;
};

// A file system mounted read-only, as a disk the system remounted after an error.
class ReadOnlyFileSystem : public OnTmpfs {
public:
    const char* name() const override { return "read-only file system"; }
    QString cause() const override {
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    }
    void strike(const QString&) override { remount(MS_RDONLY); }
    void lift() override { remount(0); }

private:
    void remount(unsigned long flags) {
        ASSERT_EQ(::mount("tmpfs", QFile::encodeName(mounted_).constData(), nullptr,
                          MS_REMOUNT | flags, Options),
                  0)
            << std::strerror(errno);
    }
};

// The limit of ulimit -f: a write past Room bytes of a file fails.
class FileSizeLimit : public DiskFault {
public:
    const char* name() const override { return "file size limit"; }
    QString cause() const override {
        return QStringLiteral("Die Datei wäre größer, als das System erlaubt.");
    }
    bool prepare(const QString&, std::string&) override { return true; }
    void strike(const QString&) override {
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_), 0);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = static_cast<rlim_t>(Room);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    void lift() override {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
};

// A folder the user may read but not write into, as an ordinary user (root ignores it).
class ReadOnlyFolder : public DiskFault {
public:
    const char* name() const override { return "read-only folder"; }
    QString cause() const override { return QStringLiteral("Keine Berechtigung zum Schreiben."); }
    bool prepare(const QString&, std::string& reason) override {
        const AsOrdinaryUser probe;
        if (!probe.active()) {
            reason = "permissions cannot be enforced here";
            return false;
        }
        return true;
    }
    void strike(const QString& target) override {
        target_ = target;
        QFile::setPermissions(target, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        user_ = std::make_unique<AsOrdinaryUser>();
    }
    void lift() override {
        user_.reset();
        openToEveryone(target_);
    }

private:
    QString target_;
    std::unique_ptr<AsOrdinaryUser> user_;
};

std::vector<std::unique_ptr<DiskFault>> AllFaults() {
    std::vector<std::unique_ptr<DiskFault>> faults;
    faults.push_back(std::make_unique<FullFileSystem>(Room));
    faults.push_back(std::make_unique<FullFileSystem>(0));
    faults.push_back(std::make_unique<ReadOnlyFileSystem>());
    faults.push_back(std::make_unique<FileSizeLimit>());
    faults.push_back(std::make_unique<ReadOnlyFolder>());
    return faults;
}

// A description that makes every save larger than the room a fault leaves.
QString LongText(const QString& word) {
    return (word + u' ').repeated(2000).trimmed();
}

// A pinned world whose files live on the disk under test, readable by everyone so a row can
// act as an ordinary user.
class DiskFaultTest : public ::testing::Test {
protected:
    // Sets up the disk for the fault; false (after saying why) when the row cannot run here.
    bool prepare(DiskFault& fault) {
        SCOPED_TRACE(fault.name());
        openToEveryone(root.path());
        // A disk of its own for every row.
        disk = root.path() + QStringLiteral("/disk%1").arg(++rows_);
        QDir().mkpath(disk);
        std::string reason;
        if (!fault.prepare(disk, reason)) {
            std::cout << "note: row \"" << fault.name() << "\" cannot run here: " << reason << '\n';
            return false;
        }
        config = disk + QStringLiteral("/config");
        world.services.configFolder = config;
        store = std::make_unique<SettingsStore>(config);
        return true;
    }
    [[nodiscard]] QString settingsFolder() const {
        return config + QStringLiteral("/VB and VBA Program Settings");
    }
    std::vector<test::RecordingMessages::Shown> takeMessages() {
        return std::exchange(world.messages.shown, {});
    }
    std::unique_ptr<frmZeit> openSheet() {
        auto window = std::make_unique<frmZeit>(world.services, *store, clock);
        window->Form_Load();
        window->Zeitgeber.stop();
        for (int i = 0; i < 2000 && window->pathTestPending(); ++i) {
            QTest::qWait(1);
        }
        return window;
    }
    // Every folder below the disk open to everyone, every file readable.
    void openTree() {
        for (const QString& path : treeBelow(disk)) {
            const QString full = disk + u'/' + path;
            if (QFileInfo(full).isDir()) {
                openToEveryone(full);
            } else {
                QFile::setPermissions(full, QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadGroup | QFile::ReadOther);
            }
        }
        openToEveryone(disk);
    }

    QTemporaryDir root;
    QString disk;
    QString config;
    test::FakeWorld world;
    test::FakeClock clock;
    std::unique_ptr<SettingsStore> store;
    QtWarnings warnings;

private:
    int rows_ = 0;
};

TEST_F(DiskFaultTest, TheTimeSheetsUnloadIsToldAndTheWeekIsSavedLater) {
    for (const auto& fault : AllFaults()) {
        SCOPED_TRACE(fault->name());
        if (!prepare(*fault)) {
            continue;
        }
        ASSERT_TRUE(writeSettings(*store, {{ZeitKey::pause_min, QStringLiteral("30")},
                                           {ZeitKey::Text1_0, QStringLiteral("alt")}}));
        const QString file = store->location(zeitApplication());
        const QByteArray before = test::fileBytes(file);
        openTree();

        std::unique_ptr<frmZeit> window = openSheet();
        window->pause_min->clear();
        QTest::keyClicks(window->pause_min, QStringLiteral("45"));
        window->txt_KTRAEGER[2]->clear();
        QTest::keyClicks(window->txt_KTRAEGER[2], QStringLiteral("4711"));
        const QString description = LongText(QStringLiteral("Überstunden"));
        window->Text1[0]->setText(description);

        fault->strike(settingsFolder());
        window->close();
        fault->lift();

        const auto shown = takeMessages();
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_EQ(shown[0].title, "Uhr");
        const QString told = QStringLiteral("Einstellungen konnten nicht gespeichert werden: ");
        EXPECT_TRUE(shown[0].text.startsWith(told + file) ||
                    shown[0].text.startsWith(told + settingsFolder()))
            << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.endsWith(fault->cause())) << shown[0].text.toStdString();
        EXPECT_EQ(test::fileBytes(file), before);
        EXPECT_EQ(FilesIn(settingsFolder()), QStringList{QStringLiteral("Zeit.ini")});
        EXPECT_EQ(window->pause_min->text(), "45");
        EXPECT_EQ(window->Text1[0]->text(), description);
        window.reset();

        // Opened again, the sheet shows what was typed, and its unload now saves it.
        window = openSheet();
        EXPECT_EQ(window->pause_min->text(), "45");
        EXPECT_EQ(window->txt_KTRAEGER[2]->text(), "4711");
        EXPECT_EQ(window->Text1[0]->text(), description);
        window->close();
        EXPECT_TRUE(takeMessages().empty());
        const SettingsStore fresh(config);
        EXPECT_EQ(readSetting(fresh, ZeitKey::pause_min), "45");
        EXPECT_EQ(readSetting(fresh, ZeitKey::Text1_0), description);
        EXPECT_EQ(readSetting(fresh, ZeitKey::txt_KTRAEGER_2), "4711");
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join(u'\n').toStdString();
}

TEST_F(DiskFaultTest, TheClocksUnloadIsToldAndALaterSaveSucceeds) {
    for (const auto& fault : AllFaults()) {
        SCOPED_TRACE(fault->name());
        if (!prepare(*fault)) {
            continue;
        }
        ASSERT_TRUE(writeSettings(*store, {{UhrKey::txtStadt, QStringLiteral("Zeitzonen")},
                                           {UhrKey::chkArb_Value, QStringLiteral("0")}}));
        const QString file = store->location(uhrApplication());
        const QByteArray before = test::fileBytes(file);
        openTree();

        const QString city = LongText(QStringLiteral("Zürich"));
        {
            Uhr clock(world.services, *store, {});
            clock.Form_Load();
            clock.Zeitgeber.stop();
            clock.ensurePanel();
            clock.txtStadt->setEditText(city);
            fault->strike(settingsFolder());
            clock.close();
            fault->lift();
        }
        const auto shown = takeMessages();
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_EQ(shown[0].title, "Uhr");
        EXPECT_TRUE(shown[0].text.startsWith(
            QStringLiteral("Einstellungen konnten nicht gespeichert werden: ")))
            << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.endsWith(fault->cause())) << shown[0].text.toStdString();
        EXPECT_EQ(test::fileBytes(file), before);
        EXPECT_EQ(FilesIn(settingsFolder()), QStringList{QStringLiteral("uhr.ini")});

        // While the program runs on, the store still has the city; the next unload saves it.
        {
            Uhr clock(world.services, *store, {});
            clock.Form_Load();
            clock.Zeitgeber.stop();
            clock.ensurePanel();
            EXPECT_EQ(clock.txtStadt->currentText(), city);
            clock.close();
        }
        EXPECT_TRUE(takeMessages().empty());
        EXPECT_EQ(readSetting(SettingsStore(config), UhrKey::txtStadt), city);
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join(u'\n').toStdString();
}

TEST_F(DiskFaultTest, TheListExportIsToldAndTheOldListStays) {
    for (const auto& fault : AllFaults()) {
        SCOPED_TRACE(fault->name());
        if (!prepare(*fault)) {
            continue;
        }
        const QString archive = disk + QStringLiteral("/Archiv");
        const QString file = archive + QStringLiteral("/KW52_user1.xls");
        ASSERT_TRUE(test::writeFileBytes(file, "alte Liste\r\n"));
        ASSERT_TRUE(writeSettings(*store, {{ZeitKey::Pfad, archive + u'/'}}));
        openTree();

        std::unique_ptr<frmZeit> window = openSheet();
        const QString description = LongText(QStringLiteral("Messe"));
        window->Text1[1]->setText(description);
        window->txt_KTRAEGER[1]->end(false);
        QTest::keyClicks(window->txt_KTRAEGER[1], QStringLiteral(" 0815"));

        fault->strike(archive);
        window->cmd_Liste_Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->archiveWorkPending(); }, 10000));
        fault->lift();

        auto shown = takeMessages();
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_EQ(shown[0].title, "Uhr");
        EXPECT_TRUE(shown[0].text.startsWith(
            file + QStringLiteral(" nicht speicherbar ! Datei wurde nicht gespeichert !")))
            << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.endsWith(fault->cause())) << shown[0].text.toStdString();
        EXPECT_EQ(test::fileBytes(file), "alte Liste\r\n");
        EXPECT_EQ(FilesIn(archive), QStringList{QStringLiteral("KW52_user1.xls")});
        EXPECT_NE(window->lblInfo2->text(), "Datei wurde gespeichert");
        EXPECT_EQ(window->Text1[1]->text(), description);
        EXPECT_EQ(window->txt_KTRAEGER[1]->text(), "siehe SAP 0815");

        // Once there is room, the same click writes the list.
        window->cmd_Liste_Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->archiveWorkPending(); }, 10000));
        shown = takeMessages();
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_EQ(shown[0].text,
                  QStringLiteral("Datei ") + file + QStringLiteral(" wurde gespeichert"));
        const QByteArray list = test::fileBytes(file);
        EXPECT_TRUE(list.contains("\tsiehe SAP 0815\tMesse Messe")) << list.left(300).toStdString();
        EXPECT_TRUE(list.endsWith(
            "Messe\r\nMit\t 8\tsiehe SAP\tMittwoch\r\nDon\t 8\tsiehe SAP\tDonnerstag\r\n"
            "Fre\t 8\tsiehe SAP\tFreitag\r\n"))
            << list.right(200).toStdString();
        window.reset();
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join(u'\n').toStdString();
}

// The program ends and neither window can save: one message names both files, after both
// windows have stored what they could.
TEST(ProgramEnd, EveryFileThatFailedIsToldInOneMessage) {
    test::FakeWorld world;
    SaveFailures failures(&world.messages, nullptr);
    world.services.saveFailures = &failures;
    SettingsStore store(world.config.path());
    std::unique_ptr<WorkTimeOpener> opener;
    Uhr::Callbacks callbacks;
    callbacks.showWorkTime = [&opener] { opener->show(); };
    callbacks.unloadAllForms = [&opener] { opener->unloadIfOpen(); };
    Uhr clock(world.services, store, callbacks);
    opener = std::make_unique<WorkTimeOpener>(world.services, store, clock);
    clock.Form_Load(); // opens the time sheet, as the default option says
    clock.Zeitgeber.stop();
    ASSERT_NE(opener->window(), nullptr);

    // A file the store cannot read whole is not replaced: both saves fail.
    for (const char* application : {"uhr", "Zeit"}) {
        const QString file = store.location(QString::fromLatin1(application));
        QFile::remove(file);
        ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/kein Ordner")));
    }
    clock.close();
    EXPECT_TRUE(world.messages.shown.empty()) << "told before both windows had stored";
    failures.tell();

    ASSERT_EQ(world.messages.shown.size(), 1U);
    const QString text = world.messages.shown[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Einstellungen konnten nicht gespeichert werden: ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(store.location(QStringLiteral("uhr")))) << text.toStdString();
    EXPECT_TRUE(text.contains(store.location(QStringLiteral("Zeit")))) << text.toStdString();
    opener.reset();
}

} // namespace
} // namespace uhr::soak
