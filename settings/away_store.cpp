#include "settings/away_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace uhr {

AwayStore::AwayStore(const QString& stateFolder)
    : path_(QDir(stateFolder).filePath(QStringLiteral("uhr/away-periods"))) {}

AwayDay AwayStore::load() const {
    return loadState().day;
}

AwayState AwayStore::loadState() const {
    // Only a regular file of a size ours can have: a FIFO or a device planted here would hang
    // or feed the read without end.
    const QFileInfo info(path_);
    if (!info.isFile() || info.size() > static_cast<qint64>(AwayDay::MaxTextBytes)) {
        return {};
    }
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray text = file.read(static_cast<qint64>(AwayDay::MaxTextBytes) + 1);
    return AwayStateFromText(
               std::string_view(text.constData(), static_cast<std::size_t>(text.size())))
        .value_or(AwayState{});
}

WriteResult AwayStore::save(const AwayDay& day) const {
    return save(day.toText());
}

WriteResult AwayStore::save(const std::string& text) const {
    const QString folder = QFileInfo(path_).path();
    if (!QDir().mkpath(folder)) {
        return {false, QStringLiteral("Der Ordner %1 konnte nicht angelegt werden").arg(folder)};
    }
    return ReplaceFile(path_, QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                       AtALink::ReplaceLink);
}

AwayWriter::AwayWriter(AwayStore store, std::chrono::milliseconds gap)
    : store_(std::move(store)), gap_(gap), thread_([this] { run(); }) {}

AwayWriter::~AwayWriter() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void AwayWriter::write(const std::string& text) {
    {
        const std::lock_guard lock(mutex_);
        if (text == lastHanded_) {
            return;
        }
        lastHanded_ = text;
        pending_ = text;
    }
    changed_.notify_all();
}

WriteResult AwayWriter::flush() {
    std::unique_lock lock(mutex_);
    hurry_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !pending_ && !writing_; });
    hurry_ = false;
    return last_;
}

int AwayWriter::writes() const {
    const std::lock_guard lock(mutex_);
    return writes_;
}

void AwayWriter::run() {
    std::unique_lock lock(mutex_);
    std::optional<std::chrono::steady_clock::time_point> lastWrite;
    for (;;) {
        changed_.wait(lock, [this] { return pending_ || ending_; });
        if (!pending_) {
            return; // ending, nothing left to write
        }
        if (lastWrite) {
            // The reports of the next second gather meanwhile; the last one is written.
            changed_.wait_until(lock, *lastWrite + gap_, [this] { return hurry_ || ending_; });
        }
        const std::string text = std::move(*pending_);
        pending_.reset();
        writing_ = true;
        lock.unlock();
        const WriteResult result = store_.save(text);
        lock.lock();
        lastWrite = std::chrono::steady_clock::now();
        writing_ = false;
        last_ = result;
        ++writes_;
        changed_.notify_all();
    }
}

} // namespace uhr
