#include "widgets/message_boxes.h"
#include "platform/termination.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace uhr {
namespace {

bool IsDefaultAction(int number) {
    struct sigaction current {};
    sigaction(number, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}

bool IsIgnored(int number) {
    struct sigaction current {};
    sigaction(number, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

// Each request reaches the event loop once, and every later one is ignored, so that the SIGHUP
// of a log-out right after its SIGTERM cannot end the program while it stores.
TEST(OnTerminationRequest, EachRequestRunsOnceInTheEventLoopAndLaterOnesAreIgnored) {
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(number);
        int requests = 0;
        OnTerminationRequest([&requests] { ++requests; });
        EXPECT_FALSE(IsDefaultAction(number));
        ASSERT_EQ(std::raise(number), 0);
        EXPECT_EQ(requests, 0); // not inside the signal handler
        EXPECT_TRUE(QTest::qWaitFor([&requests] { return requests > 0; }, 5000));
        QTest::qWait(20);
        EXPECT_EQ(requests, 1);
        for (const int other : {SIGTERM, SIGHUP, SIGINT}) {
            EXPECT_TRUE(IsIgnored(other)) << other;
        }
        ASSERT_EQ(std::raise(SIGHUP), 0); // still here
        QTest::qWait(20);
        EXPECT_EQ(requests, 1);
    }
    OnTerminationRequest({});
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        sigaction(number, &standard, nullptr);
    }
}

TEST(CloseModalWindowsThen, WithoutAModalWindowRunsAtOnce) {
    int runs = 0;
    CloseModalWindowsThen([&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
}

// A question open when the program is asked to end is answered "No" (nothing is deleted), the
// code that asked goes on, and only then do the windows close.
TEST(CloseModalWindowsThen, AnOpenQuestionIsAnsweredNoBeforeTheWindowsClose) {
    std::vector<std::string> order;
    QTimer::singleShot(0, [&order] {
        ASSERT_NE(QApplication::activeModalWidget(), nullptr);
        CloseModalWindowsThen([&order] { order.push_back("closed"); });
    });
    QtMessageBoxes boxes;
    const Answer answer = boxes.ask("Frage", QString::fromUtf8("Wirklich alle Einträge löschen ?"));
    order.push_back(answer == Answer::Yes ? "yes" : "no");
    EXPECT_TRUE(QTest::qWaitFor([&order] { return order.size() == 2; }, 5000));
    EXPECT_EQ(order, (std::vector<std::string>{"no", "closed"}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace uhr
