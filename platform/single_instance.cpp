#include "platform/single_instance.h"

#include <QLocalSocket>
#include <QLockFile>

#include <cstdio>

namespace uhr {

namespace {

constexpr int LockWaitMilliseconds = 5000;
constexpr int AnswerWaitMilliseconds = 3000;
const QByteArray ShowRequest = "show\n";
const QByteArray Shown = "ok\n";

} // namespace

SingleInstance::SingleInstance(QString socketPath) : socketPath_(std::move(socketPath)) {}

bool SingleInstance::becomeTheOne(std::function<void()> show) {
    // Held from the look for another program until this one listens.
    lock_ = std::make_unique<QLockFile>(socketPath_ + QStringLiteral(".lock"));
    const bool locked = lock_->tryLock(LockWaitMilliseconds);
    if (askTheOther()) {
        lock_.reset();
        return false;
    }
    if (!locked && lock_->error() == QLockFile::LockFailedError) {
        std::fprintf(stderr, "uhr: %s is held; starting all the same\n",
                     qPrintable(lock_->fileName()));
    }
    show_ = std::move(show);
    return true;
}

void SingleInstance::listen() {
    if (server_.isListening()) {
        return;
    }
    // Nobody answered: what is left at the path belongs to a program that died.
    QLocalServer::removeServer(socketPath_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            answer(socket);
        }
    });
    if (!server_.listen(socketPath_)) {
        std::fprintf(stderr, "uhr: cannot listen on %s: %s\n", qPrintable(socketPath_),
                     qPrintable(server_.errorString()));
    }
    lock_.reset(); // a later start now finds this one
}

bool SingleInstance::askTheOther() const {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(AnswerWaitMilliseconds)) {
        return false;
    }
    socket.write(ShowRequest);
    socket.waitForBytesWritten(AnswerWaitMilliseconds);
    // A program that listens but does not answer in time is busy, not gone: it still owns the
    // settings, so no second one starts beside it.
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(AnswerWaitMilliseconds)) {
        reply += socket.readAll();
    }
    return true;
}

void SingleInstance::answer(QLocalSocket* socket) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        // A request is one short line; anything longer is no caller of ours.
        if (socket->bytesAvailable() > 64) {
            socket->abort();
            return;
        }
        if (!socket->canReadLine()) {
            return;
        }
        if (socket->readLine() == ShowRequest && show_) {
            show_();
        }
        socket->write(Shown);
        socket->disconnectFromServer();
    });
}

} // namespace uhr
