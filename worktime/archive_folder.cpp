#include "worktime/archive_folder.h"

#include "worktime/work_time_window.h"
#include "worktime/week_overview.h"
#include "worktime/sheet_look.h"
#include "widgets/clock_link.h"
#include "settings/setting_keys.h"
#include "platform/folder_access.h"
#include "platform/services.h"
#include "core/calendar_week.h"
#include "core/number_text.h"
#include "widgets/control_looks.h"
#include "widgets/qt_date.h"
#include "widgets/message_boxes.h"

#include <QMetaObject>

#include <mutex>
#include <string>

namespace uhr {

namespace {

bool IsSeparator(QChar c) {
#ifdef Q_OS_WIN
    return c == u'\\' || c == u'/';
#else
    return c == u'/';
#endif
}

} // namespace

PathVerdict PathVerdictFor(const QString& path, bool folderExists) {
    if (!folderExists) {
        return {QStringLiteral("Pfad existiert nicht !!!"), true};
    }
    PathVerdict verdict{QStringLiteral("Pfad ok."), false};
    if (path.isEmpty() || !IsSeparator(path.back())) {
        verdict.message = QStringLiteral("Backslash nicht vergessen");
    } else if (path.size() >= 2 && IsSeparator(path[path.size() - 2])) {
        verdict.message = QStringLiteral("bitte nur ein Backslash !");
    }
    return verdict;
}

// Shared by the tester and its running tests: a test that ends after the tester is gone finds
// no receiver and drops its verdict.
struct PathTester::Mailbox {
    std::mutex mutex;
    PathTester* receiver = nullptr;
};

PathTester::PathTester(FolderTest folderTest, QObject* parent)
    : QObject(parent), folderTest_(std::move(folderTest)), mailbox_(std::make_shared<Mailbox>()) {
    mailbox_->receiver = this;
}

PathTester::~PathTester() {
    const std::lock_guard lock(mailbox_->mutex);
    mailbox_->receiver = nullptr;
}

void PathTester::test(const QString& path) {
    const std::uint64_t generation = ++started_;
    // One worker for every test: a folder that does not answer holds that one thread; of the
    // texts typed meanwhile only the newest is tested when it is free again.
    // The answer is run on this tester's thread only while the tester lives.
    const bool posted = runOffThread("path test", [this, test = folderTest_, path, generation] {
        const bool exists = test(path);
        return std::function<void()>(
            [this, generation, path, exists] { deliver(generation, path, exists); });
    });
    if (!posted) {
        // Without a worker the folder cannot be tested: it counts as missing.
        QMetaObject::invokeMethod(
            this, [this, generation, path] { deliver(generation, path, false); },
            Qt::QueuedConnection);
    }
}

bool PathTester::runOffThread(const std::string& key, std::function<std::function<void()>()> job) {
    return worker_.post(key, [mailbox = mailbox_, job = std::move(job)] {
        std::function<void()> then = job();
        const std::lock_guard lock(mailbox->mutex);
        if (PathTester* receiver = mailbox->receiver) {
            QMetaObject::invokeMethod(receiver, std::move(then), Qt::QueuedConnection);
        }
    });
}

void PathTester::deliver(std::uint64_t generation, const QString& path, bool folderExists) {
    if (generation != started_) {
        return; // a later text is under test
    }
    delivered_ = generation;
    emit verdict(path, folderExists);
}

// --- the window's handlers -------------------------------------------------------------------

void frmZeit::cmd_Ablage_Click() {
    Pfad->show();
    lblX->show();
}

void frmZeit::Pfad_Change() {
    pathTester_->test(Pfad->text());
}

void frmZeit::showPathVerdict(const QString& path, bool folderExists) {
    const PathVerdict verdict = PathVerdictFor(path, folderExists);
    Erklaer->setText(verdict.message);
    SetTextColour(Pfad, verdict.missing ? colour::Red : windowTextColour());
    emit pathVerdictShown();
}

bool frmZeit::pathTestPending() const {
    return pathTester_->pending();
}

void frmZeit::lblX_Click() {
    Pfad->hide();
    lblX->hide();
    if (!writeSettings(settings_, {{ZeitKey::Pfad, Pfad->text()}})) {
        reportSaveFailure();
    }
}

bool frmZeit::runArchiveJob(const std::string& key, std::function<std::function<void()>()> job) {
    // Pending until the newest job of the key has answered here: a job still waiting when a
    // newer one of its key replaces it never answers.
    const std::uint64_t generation = ++archiveGeneration_;
    archiveJobs_[key] = generation;
    const bool posted =
        pathTester_->runOffThread(key, [this, key, generation, job = std::move(job)] {
            std::function<void()> then = job();
            return std::function<void()>([this, key, generation, then = std::move(then)] {
                if (const auto found = archiveJobs_.find(key);
                    found != archiveJobs_.end() && found->second == generation) {
                    archiveJobs_.erase(found);
                }
                then();
            });
        });
    if (!posted) {
        archiveJobs_.erase(key);
    }
    return posted;
}

void frmZeit::Ordner_Click() {
    // Only an existing folder is handed to the file manager, never a file or a program; the
    // test may wait for the network, so it runs on the worker.
    const QString path = Pfad->text();
    runArchiveJob("open folder", [this, path] {
        const bool exists = FolderExists(path);
        return std::function<void()>([this, path, exists] {
            if (exists && services_.openUrl) {
                services_.openUrl(FolderUrl(path));
            }
        });
    });
}

void frmZeit::showWeekOverview() {
    const QString folder = Pfad->text();
    const QString user = lblUser->text();
    // The week-numbering year of today: on 1 January its week 53 is still last year's.
    const int year = std::stoi(YearWeek(Ymd(clock_.today())).substr(0, 4));
    const std::optional<double> target = NumberFromText(Utf8(Arbeitszeit->text()), numberFormat());
    // First the names, then the lists: a progress text while more than a handful are read.
    runArchiveJob("weeks", [this, folder, user, year, target] {
        const UsersLists lists = UsersListsIn(folder, user);
        return std::function<void()>([this, folder, lists, year, target] {
            const QString help = Erklaer->text();
            const QString progress = lists.names.size() > 5
                                         ? QStringLiteral("Die Wochenlisten werden gelesen (%1) …")
                                               .arg(lists.names.size())
                                         : QString();
            if (!progress.isEmpty()) {
                Erklaer->setText(progress);
            }
            runArchiveJob("weeks", [this, folder, lists, year, target, help, progress] {
                const WeekOverviewData data = ReadUsersLists(folder, lists, year, target);
                return std::function<void()>([this, data, help, progress] {
                    // The help line back as it was, unless something wrote it meanwhile.
                    if (!progress.isEmpty() && Erklaer->text() == progress) {
                        Erklaer->setText(help);
                    }
                    openWeekOverview(data);
                });
            });
        });
    });
}

void frmZeit::openWeekOverview(const WeekOverviewData& data) {
    WeekOverviewFactory* library = WeekOverviewLibrary(weekOverviewFolders_);
    if (library == nullptr) {
        services_.messages->inform(
            ProgramTitle, QStringLiteral("Die Wochenübersicht fehlt in dieser Installation."));
        return;
    }
    if (weekOverview_ != nullptr) {
        library->update(weekOverview_, data);
    } else {
        weekOverview_ = library->createWindow(data);
        weekOverview_->setAttribute(Qt::WA_DeleteOnClose);
    }
    weekOverview_->show();
    weekOverview_->raise();
    weekOverview_->activateWindow();
}

bool frmZeit::archiveWorkPending() const {
    return !archiveJobs_.empty();
}

} // namespace uhr
