/*
 * Keeps a second program from starting by means of a named mutex. InstanceSocketPath yields a
 * plain name, not a path, and becomeTheOne makes the mutex from the stored one; the steps for
 * sockets, locks and folders are empty or return fixed values.
 */
#include "platform/single_instance.h"

#include "platform/user_name.h"

#include <windows.h>

#include <string>

namespace uhr {

// On Windows a named mutex of the user's session keeps a second program from starting; the
// running one is not asked to show itself.
class SingleInstance::Server {};

SingleInstance::SingleInstance(QString socketPath, bool ownFolder)
    : socketPath_(std::move(socketPath)), ownFolder_(ownFolder) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::becomeTheOne(std::function<void()> show) {
    show_ = std::move(show);
    const std::wstring name = (QStringLiteral("Local\\") + socketPath_).toStdWString();
    // CreateMutexW also succeeds when the name exists, so only the last error tells the cases
    // apart. The handle is never closed here, which keeps the name taken until the process ends.
    static HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    return mutex == nullptr || GetLastError() != ERROR_ALREADY_EXISTS;
}

void SingleInstance::listen() {}

int SingleInstance::openConnections() const {
    return 0;
}

void SingleInstance::unlock() {}

bool IsPrivateFolder(const QString& path) {
    return !path.isEmpty();
}

// For display "user1" this gives "uhr-user1"; both folders are ignored.
QString InstanceSocketPath(const QString&, const QString& display, const QString&) {
    return QStringLiteral("uhr-") + display;
}

QString InstanceSocketPath() {
    return InstanceSocketPath({}, LogonUserName(), {});
}

QString InstanceDisplay() {
    return LogonUserName();
}

QString TemporaryFolder() {
    return {};
}

QString PrivateSocketPath(const QString&, const QString&) {
    return {};
}

bool AskToShow(const QString&) {
    return false;
}

} // namespace uhr
