#pragma once

#include "platform/services.h"
#include "platform/zone_database.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimeZone>

#include <deque>
#include <memory>

namespace uhr::test {

// Message boxes that record what they were asked to show and answer from a queue.
class RecordingMessages : public MessageBoxes {
public:
    struct Shown {
        QString title;
        QString text;
        MessageIcon icon = MessageIcon::None;
        bool question = false;
    };

    void inform(const QString& title, const QString& text, MessageIcon icon) override {
        shown.push_back({title, text, icon, false});
    }
    Answer ask(const QString& title, const QString& text) override {
        shown.push_back({title, text, MessageIcon::None, true});
        if (answers.empty()) {
            return Answer::Yes;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<Shown> shown;
    std::deque<Answer> answers;
};

// A pinned world: a fixed local time that tests move by hand, in a pinned local zone (Berlin)
// with the machine's zone database, one screen, a German locale, a fresh configuration folder, a
// known user and uptime.
class FakeWorld {
public:
    FakeWorld();

    Services services;
    RecordingMessages messages;
    LocalNow now{QDate(2026, 12, 22), QTime(10, 20, 33)};
    std::uint64_t uptimeMs = 7'510'000;
    QString user = QStringLiteral("user1");
    QRect screen{0, 0, 1280, 768}; // 19200 x 11520 twips
    QStringList openedUrls;
    QStringList openedFolders;
    QTemporaryDir config;
    QTemporaryDir state;

    void setTime(int h, int m, int s, int ms = 0) {
        now.time = QTime(h, m, s, ms);
        now.offsetFromUtc.reset();
    }

    // The local zone (an IANA id) of the clock's time and UTC offset, unless a test sets them.
    void setLocalZone(const QByteArray& id);
    // The local time of a UTC moment, with its offset: also the second reading of a repeated hour.
    void setUtc(const QDateTime& utc);
    QTimeZone localZone;
    std::unique_ptr<ZoneDatabase> zones = std::make_unique<ZoneDatabase>();
};

} // namespace uhr::test
