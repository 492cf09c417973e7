#pragma once

#include "platform/blocking_worker.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace uhr {

// What the help line says about the archive folder's text, and whether the text turns red.
struct PathVerdict {
    QString message;
    bool missing = false;
};

// The verdict for a path, given whether it names an existing folder; listName is the name of
// the week's list, which the verdict for a path without its final separator names (Linux).
[[nodiscard]] PathVerdict PathVerdictFor(const QString& path, bool folderExists,
                                         const QString& listName);

// The folder the list of a Pfad goes into: the text up to its last separator. The export puts
// the file's name right after the text, so without a final separator it lands in the folder
// above, its name led by the text's last part.
[[nodiscard]] QString ListFolder(const QString& path);

// The verdict for a folder that gave no answer in time.
[[nodiscard]] PathVerdict SilentFolderVerdict(const QString& path);

// The folder test away from the user-interface thread: a network folder that does not answer
// must not hang typing. Each folder's work runs on a thread of its own (BlockingWorker), so a
// folder that hangs holds only itself; a text still waiting for its test is replaced by a newer
// one, and only the verdict for the latest text is delivered, on the thread the tester lives in.
class PathTester : public QObject {
    Q_OBJECT
public:
    using FolderTest = std::function<bool(const QString& path)>;
    // How long work waits for a thread while every thread is held by another folder.
    static constexpr std::chrono::milliseconds ThreadWait{2000};

    explicit PathTester(FolderTest folderTest, QObject* parent = nullptr);
    ~PathTester() override;

    void test(const QString& path);

    // Any other wait on the archive folder (the export, opening it, the overview) on the
    // folder's thread: job runs there and returns what then runs on this tester's thread, which
    // is dropped once the tester is gone. While every thread is held by other folders the job
    // waits ThreadWait for one, then refused runs here instead. False when no thread can be had.
    bool runOffThread(const QString& folder, const std::string& key,
                      std::function<std::function<void()>()> job,
                      std::function<void()> refused = {});
    void setFolderTest(FolderTest folderTest) { folderTest_ = std::move(folderTest); }

    // True while the verdict for the latest text is still to come.
    [[nodiscard]] bool pending() const { return delivered_ != started_; }
    // The threads that wait for folders now.
    [[nodiscard]] std::size_t threadsHeld() const { return worker_.held(); }

signals:
    // The verdict for path: answered says whether the folder answered in time at all.
    void verdict(const QString& path, bool answered, bool folderExists);

private:
    struct Mailbox;
    // Work that found every thread held, waiting for one.
    struct Waiting {
        std::string folder;
        std::string key;
        std::function<void()> job;
        std::function<void()> refused;
        std::chrono::steady_clock::time_point since;
    };
    void deliver(std::uint64_t generation, const QString& path, bool answered, bool exists);
    // Posts the waiting work again; refuses what waited ThreadWait.
    void retryWaiting();

    FolderTest folderTest_;
    std::shared_ptr<Mailbox> mailbox_;
    BlockingWorker worker_;
    std::vector<Waiting> waiting_;
    QTimer waitTimer_;
    std::uint64_t started_ = 0;
    std::uint64_t delivered_ = 0;
};

} // namespace uhr
