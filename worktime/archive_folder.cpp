#include "worktime/archive_folder.h"

#include "worktime/work_time_window.h"
#include "worktime/week_overview.h"
#include "worktime/list_file.h"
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
#include "widgets/focus_trail.h"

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

PathVerdict PathVerdictFor(const QString& path, bool folderExists, const QString& listName) {
    if (!folderExists) {
        return {QStringLiteral("Pfad existiert nicht !!!"), true};
    }
    PathVerdict verdict{QStringLiteral("Pfad ok."), false};
    if (path.isEmpty() || !IsSeparator(path.back())) {
#ifdef Q_OS_WIN
        static_cast<void>(listName);
        verdict.message = QStringLiteral("Backslash nicht vergessen");
#else
        // Where a user of "/" would not look for it: say where the list goes.
        verdict.message =
            QStringLiteral("Ohne „/“ am Ende wird die Liste im Ordner darüber gespeichert: ") +
            path + listName;
#endif
    } else if (path.size() >= 2 && IsSeparator(path[path.size() - 2])) {
#ifdef Q_OS_WIN
        verdict.message = QStringLiteral("bitte nur ein Backslash !");
#else
        verdict.message = QStringLiteral("bitte nur ein „/“ !");
#endif
    }
    return verdict;
}

QString ListFolder(const QString& path) {
    for (qsizetype i = path.size(); i > 0; --i) {
        if (IsSeparator(path[i - 1])) {
            return path.first(i);
        }
    }
    return {};
}

PathVerdict SilentFolderVerdict(const QString& path) {
    return {QStringLiteral("Der Ablageordner %1 antwortet nicht.").arg(path), true};
}

// Shared by the tester and its running jobs: a job that ends after the tester is gone finds no
// receiver and drops its answer.
struct PathTester::Mailbox {
    std::mutex mutex;
    PathTester* receiver = nullptr;
};

PathTester::PathTester(FolderTest folderTest, QObject* parent)
    : QObject(parent), folderTest_(std::move(folderTest)), mailbox_(std::make_shared<Mailbox>()) {
    mailbox_->receiver = this;
    // A thread that ends makes room for work that waits for one.
    worker_.setFreed([mailbox = mailbox_] {
        const std::lock_guard lock(mailbox->mutex);
        if (PathTester* receiver = mailbox->receiver) {
            QMetaObject::invokeMethod(
                receiver, [receiver] { receiver->retryWaiting(); }, Qt::QueuedConnection);
        }
    });
    waitTimer_.setSingleShot(true);
    connect(&waitTimer_, &QTimer::timeout, this, &PathTester::retryWaiting);
}

PathTester::~PathTester() {
    const std::lock_guard lock(mailbox_->mutex);
    mailbox_->receiver = nullptr;
}

void PathTester::test(const QString& path) {
    const std::uint64_t generation = ++started_;
    // The answer is run on this tester's thread only while the tester lives.
    const bool posted = runOffThread(
        path, "path test",
        [this, test = folderTest_, path, generation] {
            const bool exists = test(path);
            return std::function<void()>(
                [this, generation, path, exists] { deliver(generation, path, true, exists); });
        },
        [this, generation, path] { deliver(generation, path, false, false); });
    if (!posted) {
        // Without a thread the folder cannot be tested: it counts as missing.
        QMetaObject::invokeMethod(
            this, [this, generation, path] { deliver(generation, path, true, false); },
            Qt::QueuedConnection);
    }
}

bool PathTester::runOffThread(const QString& folder, const std::string& key,
                              std::function<std::function<void()>()> job,
                              std::function<void()> refused) {
    std::function<void()> wrapped = [mailbox = mailbox_, job = std::move(job)] {
        std::function<void()> then = job();
        const std::lock_guard lock(mailbox->mutex);
        if (PathTester* receiver = mailbox->receiver) {
            QMetaObject::invokeMethod(receiver, std::move(then), Qt::QueuedConnection);
        }
    };
    const std::string name = folder.toStdString();
    // Newer work of a key replaces the work of that key that waits for a thread.
    std::erase_if(waiting_, [&key](const Waiting& w) { return w.key == key; });
    switch (worker_.post(name, key, wrapped)) {
    case BlockingWorker::Posted::Taken:
        return true;
    case BlockingWorker::Posted::NoThread:
        return false;
    case BlockingWorker::Posted::Full:
        break;
    }
    waiting_.push_back(
        {name, key, std::move(wrapped), std::move(refused), std::chrono::steady_clock::now()});
    if (!waitTimer_.isActive()) {
        waitTimer_.start(ThreadWait);
    }
    return true;
}

void PathTester::retryWaiting() {
    const auto now = std::chrono::steady_clock::now();
    std::vector<Waiting> still;
    std::vector<std::function<void()>> refusals;
    std::vector<Waiting> waiting;
    waiting.swap(waiting_);
    for (Waiting& w : waiting) {
        const BlockingWorker::Posted posted = worker_.post(w.folder, w.key, w.job);
        if (posted == BlockingWorker::Posted::Taken) {
            continue;
        }
        if (posted == BlockingWorker::Posted::Full && now - w.since < ThreadWait) {
            still.push_back(std::move(w));
        } else if (w.refused) {
            refusals.push_back(std::move(w.refused));
        }
    }
    waiting_ = std::move(still);
    waitTimer_.stop();
    if (!waiting_.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            waiting_.front().since + ThreadWait - now);
        waitTimer_.start(std::max(left, std::chrono::milliseconds(1)));
    }
    for (const std::function<void()>& refusal : refusals) {
        refusal();
    }
}

void PathTester::deliver(std::uint64_t generation, const QString& path, bool answered,
                         bool exists) {
    if (generation != started_) {
        return; // a later text is under test
    }
    delivered_ = generation;
    emit verdict(path, answered, exists);
}

// --- the window's handlers -------------------------------------------------------------------

void frmZeit::cmd_Ablage_Click() {
    Pfad->show();
    lblX->show();
}

void frmZeit::Pfad_Change() {
    pathTester_->test(Pfad->text());
    // The list button waits only while the list of the folder now named waits.
    showListButton();
}

void frmZeit::showPathVerdict(const QString& path, bool answered, bool folderExists) {
    const QString listName =
        ListFileName(FromUtf8(WeekOfYear(Ymd(clock_.today()))), lblUser->text());
    const PathVerdict verdict =
        answered ? PathVerdictFor(path, folderExists, listName) : SilentFolderVerdict(path);
    Erklaer->setText(verdict.message);
    SetTextColour(Pfad, verdict.missing ? colour::Red : windowTextColour());
    emit pathVerdictShown();
}

bool frmZeit::pathTestPending() const {
    return pathTester_->pending();
}

void frmZeit::lblX_Click() {
    // Not along the Tab chain, where buttons follow: back to the field the user had before.
    focusTrail_->moveOff(lblX);
    focusTrail_->moveOff(Pfad);
    Pfad->hide();
    lblX->hide();
    if (!writeSettings(settings_, {{ZeitKey::Pfad, Pfad->text()}})) {
        reportSaveFailure();
    }
}

bool frmZeit::runArchiveJob(const std::string& key, const QString& folder,
                            std::function<std::function<void()>()> job,
                            std::function<void()> refused) {
    // Pending until the newest job of the key has answered here: a job still waiting when a
    // newer one of its key replaces it never answers.
    const std::uint64_t generation = ++archiveGeneration_;
    archiveJobs_[key] = generation;
    auto ended = [this, key, generation] {
        if (const auto found = archiveJobs_.find(key);
            found != archiveJobs_.end() && found->second == generation) {
            archiveJobs_.erase(found);
        }
    };
    const bool posted = pathTester_->runOffThread(
        folder, key,
        [ended, job = std::move(job)] {
            std::function<void()> then = job();
            return std::function<void()>([ended, then = std::move(then)] {
                ended();
                then();
            });
        },
        [ended, refused = std::move(refused)] {
            ended();
            if (refused) {
                refused();
            }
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
    runArchiveJob("open folder", path, [this, path, test = folderTest_] {
        const bool exists = test(path);
        return std::function<void()>([this, path, exists] {
            // A folder that answers after Pfad names another one opens nothing.
            if (exists && services_.openUrl && Pfad->text() == path) {
                services_.openUrl(FolderUrl(path));
            }
        });
    });
}

void frmZeit::showWeekOverview() {
    // The week-numbering year of today: on 1 January its week 53 is still last year's.
    showWeekOverview(std::stoi(YearWeek(Ymd(clock_.today())).substr(0, 4)), true);
}

void frmZeit::showWeekOverview(int year, bool orYearBefore) {
    const QString folder = Pfad->text();
    const QString user = lblUser->text();
    const std::optional<double> target = NumberFromText(Utf8(Arbeitszeit->text()), numberFormat());
    // The window at once, saying that the folder is read: a share that hangs must not leave the
    // press without an answer.
    WeekOverviewData reading;
    reading.year = year;
    reading.weeksInYear = IsoWeeksIn(year);
    reading.folder = folder;
    reading.answer = WeekOverviewData::Answer::Reading;
    reading.dailyTarget = target;
    if (!openWeekOverview(reading)) {
        return;
    }
    overviewWaiting_ = reading;
    overviewWaiting_->answer = WeekOverviewData::Answer::Silent;
    overviewSilence_.start(OverviewSilentAfter);
    const std::uint64_t request = ++overviewRequest_;
    auto silent = [this, request] {
        if (request == overviewRequest_) {
            showOverviewSilence();
        }
    };
    // First the names, then the lists: a progress text while more than a handful are read.
    runArchiveJob(
        "weeks", folder,
        [this, folder, user, year, target, request, silent, orYearBefore, test = folderTest_] {
            const UsersLists lists = UsersListsIn(folder, user, test);
            return std::function<void()>(
                [this, folder, lists, year, target, request, silent, orYearBefore] {
                    if (request != overviewRequest_) {
                        return; // a newer press reads again
                    }
                    const QString help = Erklaer->text();
                    const QString progress =
                        lists.names.size() > 5
                            ? QStringLiteral("Die Wochenlisten werden gelesen (%1) …")
                                  .arg(lists.names.size())
                            : QString();
                    if (!progress.isEmpty()) {
                        Erklaer->setText(progress);
                    }
                    runArchiveJob(
                        "weeks", folder,
                        [this, folder, lists, year, target, help, progress, request, orYearBefore] {
                            WeekOverviewData data = ReadUsersLists(folder, lists, year, target);
                            // Early in January the new year has no list yet: the old one with its
                            // balance, when it has lists.
                            if (orYearBefore && data.weeks.empty() && data.unreadable.empty()) {
                                WeekOverviewData before =
                                    ReadUsersLists(folder, lists, year - 1, target);
                                if (!before.weeks.empty() || !before.unreadable.empty()) {
                                    data = std::move(before);
                                }
                            }
                            return std::function<void()>([this, data, help, progress, request] {
                                // The help line back as it was, unless something wrote it
                                // meanwhile.
                                if (!progress.isEmpty() && Erklaer->text() == progress) {
                                    Erklaer->setText(help);
                                }
                                if (request == overviewRequest_) {
                                    fillWeekOverview(data);
                                }
                            });
                        },
                        silent);
                });
        },
        silent);
}

void frmZeit::showOverviewSilence() {
    overviewSilence_.stop();
    if (overviewWaiting_) {
        fillWeekOverview(*overviewWaiting_);
    }
}

void frmZeit::fillWeekOverview(const WeekOverviewData& data) {
    if (data.answer == WeekOverviewData::Answer::Read) {
        // The answer came: no "antwortet nicht" after it.
        overviewSilence_.stop();
        overviewWaiting_.reset();
    }
    WeekOverviewFactory* library = WeekOverviewLibrary(weekOverviewFolders_);
    // A window closed meanwhile stays closed.
    if (library != nullptr && weekOverview_ != nullptr) {
        library->update(weekOverview_, data);
    }
}

bool frmZeit::openWeekOverview(const WeekOverviewData& data) {
    WeekOverviewFactory* library = WeekOverviewLibrary(weekOverviewFolders_);
    if (library == nullptr) {
        services_.messages->inform(
            ProgramTitle, QStringLiteral("Die Wochenübersicht fehlt in dieser Installation."));
        return false;
    }
    if (weekOverview_ != nullptr) {
        library->update(weekOverview_, data);
    } else {
        weekOverview_ =
            library->createWindow(data, [this](int shown) { showWeekOverview(shown, false); });
        weekOverview_->setAttribute(Qt::WA_DeleteOnClose);
    }
    weekOverview_->show();
    weekOverview_->raise();
    weekOverview_->activateWindow();
    return true;
}

bool frmZeit::archiveWorkPending() const {
    return !archiveJobs_.empty();
}

} // namespace uhr
