#pragma once

#include "platform/blocking_worker.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace uhr {

// What the help line says about the archive folder's text, and whether the text turns red.
struct PathVerdict {
    QString message;
    bool missing = false;
};

// The verdict for a path, given whether it names an existing folder.
[[nodiscard]] PathVerdict PathVerdictFor(const QString& path, bool folderExists);

// The folder test away from the user-interface thread: a network folder that does not answer
// must not hang typing. The tests run one at a time on one worker; a text still waiting for its
// test is replaced by a newer one, and only the verdict for the latest text is delivered, on the
// thread the tester lives in.
class PathTester : public QObject {
    Q_OBJECT
public:
    using FolderTest = std::function<bool(const QString& path)>;

    explicit PathTester(FolderTest folderTest, QObject* parent = nullptr);
    ~PathTester() override;

    void test(const QString& path);

    // Any other wait on the archive folder (the export, opening it), on the same worker: job
    // runs there and returns what then runs on this tester's thread, which is dropped once the
    // tester is gone. False when the worker cannot run.
    bool runOffThread(const std::string& key, std::function<std::function<void()>()> job);
    void setFolderTest(FolderTest folderTest) { folderTest_ = std::move(folderTest); }

    // True while the verdict for the latest text is still to come.
    [[nodiscard]] bool pending() const { return delivered_ != started_; }

signals:
    void verdict(const QString& path, bool folderExists);

private:
    struct Mailbox;
    void deliver(std::uint64_t generation, const QString& path, bool folderExists);

    FolderTest folderTest_;
    std::shared_ptr<Mailbox> mailbox_;
    BlockingWorker worker_;
    std::uint64_t started_ = 0;
    std::uint64_t delivered_ = 0;
};

} // namespace uhr
