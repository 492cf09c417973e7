#include "tests/settings/test_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace uhr::test {

namespace {

constexpr uid_t Nobody = 65534;

} // namespace

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

void writeFileBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
    }
}

QStringList folderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

Unprivileged::Unprivileged() {
    if (geteuid() != 0) {
        active_ = true;
        return;
    }
    if (setegid(Nobody) == 0) {
        if (seteuid(Nobody) == 0) {
            dropped_ = true;
            active_ = true;
        } else {
            static_cast<void>(setegid(0));
        }
    }
}

Unprivileged::~Unprivileged() {
    if (dropped_) {
        static_cast<void>(seteuid(0));
        static_cast<void>(setegid(0));
    }
}

} // namespace uhr::test
