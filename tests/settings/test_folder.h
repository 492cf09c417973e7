#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace uhr::test {

[[nodiscard]] QByteArray fileBytes(const QString& path);
void writeFileBytes(const QString& path, const QByteArray& bytes);

// Every name in a folder, hidden ones too.
[[nodiscard]] QStringList folderEntries(const QString& folder);

// Runs as an ordinary user while it lives when the tests run as root, for whom file
// permissions are not enforced. active() tells whether permissions hold now.
class Unprivileged {
public:
    Unprivileged();
    ~Unprivileged();
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

    [[nodiscard]] bool active() const { return active_; }

private:
    bool dropped_ = false;
    bool active_ = false;
};

} // namespace uhr::test
