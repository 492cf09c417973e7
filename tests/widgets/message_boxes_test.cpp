#include "widgets/message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace uhr {
namespace {

// Runs the action on the modal box as soon as the event loop shows it.
void whenBoxShows(std::function<void(QMessageBox&)> action) {
    // A zero timer fires only when an event loop runs, and the next one to run is that of the
    // modal box. Hence this has to be called before ask() or inform(); afterwards it would come
    // too late, as they return only once the box is closed.
    QTimer::singleShot(0, [action = std::move(action)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        action(*box);
    });
}

TEST(QtMessageBoxes, ReportHasOneOkButtonAndNoIcon) {
    const auto box = QtMessageBoxes::informBox("Uhr", "Datei wurde gespeichert", MessageIcon::None);
    EXPECT_EQ(box->windowTitle(), "Uhr");
    EXPECT_EQ(box->text(), "Datei wurde gespeichert");
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    // Compares the whole set, so an additional button fails the test as much as a missing Ok.
    EXPECT_EQ(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
}

TEST(QtMessageBoxes, InformationIconOnlyWhenAsked) {
    const auto box = QtMessageBoxes::informBox("PC Start...", "Ihr System laeuft seit: 2 Stunde(n)",
                                               MessageIcon::Information);
    EXPECT_EQ(box->icon(), QMessageBox::Information);
    EXPECT_EQ(box->windowTitle(), "PC Start...");
}

TEST(QtMessageBoxes, TextIsShownAsTyped) {
    const auto box = QtMessageBoxes::informBox("Uhr", "<b>KW23</b>", MessageIcon::None);
    // Under Qt's automatic format the tags would be taken as markup and KW23 shown in bold; plain
    // text keeps the typed characters visible.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
}

TEST(QtMessageBoxes, QuestionHasYesAsDefaultAndNo) {
    const auto box = QtMessageBoxes::askBox("Uhr", "Wirklich alles löschen?");
    EXPECT_EQ(box->windowTitle(), "Uhr");
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    // button() returns the box's own button object, so this compares identity and not just the
    // kind of button.
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
    EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::No));
}

TEST(QtMessageBoxes, AskReturnsTheAnswerGiven) {
    struct Row {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        Answer expected;
    };
    // Each answer runs while ask() is waiting. Besides the two clicks, the rows cover the ways out
    // that name no button: Return, Escape and closing the window.
    const std::vector<Row> rows = {
        {"Yes clicked", [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); },
         Answer::Yes},
        {"No clicked", [](QMessageBox& box) { box.button(QMessageBox::No)->click(); }, Answer::No},
        {"Return takes the default",
         [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, Answer::Yes},
        {"Escape is No", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
         Answer::No},
        {"closed is No", [](QMessageBox& box) { box.close(); }, Answer::No},
    };
    QtMessageBoxes messages;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Queued anew for each row, since a single-shot timer serves one box only.
        whenBoxShows(row.answer);
        EXPECT_EQ(messages.ask("Uhr", "Wirklich?"), row.expected);
    }
}

TEST(QtMessageBoxes, InformReturnsWhenOkIsPressed) {
    QtMessageBoxes messages;
    // Stays false when the action never ran or the text differed, so the final check covers both.
    // The reference captured below remains valid because inform() returns only after the box is
    // answered.
    bool shown = false;
    whenBoxShows([&shown](QMessageBox& box) {
        shown = box.text() == "Datei wurde gespeichert";
        box.button(QMessageBox::Ok)->click();
    });
    messages.inform("Uhr", "Datei wurde gespeichert");
    EXPECT_TRUE(shown);
}

// A box belongs to the window that asked, the active one, so that the window manager keeps it
// over that window; without an active window to one that is shown.
TEST(QtMessageBoxes, TheBoxBelongsToTheWindowThatAsked) {
    QWidget clock;
    QWidget sheet;
    clock.show();
    sheet.show();
    // Two visible windows take turns, so a parent that was fixed, or simply the first one shown,
    // would fail in one of the rounds.
    for (QWidget* asking : {&clock, &sheet}) {
        SCOPED_TRACE(asking == &clock ? "the clock" : "the time sheet");
        asking->activateWindow();
        // Activation is up to the window system and may arrive later, so the parent is checked
        // only once Qt reports the window active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(asking));
        ASSERT_EQ(QApplication::activeWindow(), asking);
        EXPECT_EQ(
            QtMessageBoxes::informBox("Uhr", "Eintrag gelöscht", MessageIcon::None)->parentWidget(),
            asking);
        EXPECT_EQ(QtMessageBoxes::askBox("Uhr", "Wirklich?")->parentWidget(), asking);
    }
    // With no active window and the sheet hidden, the clock is the one candidate left; once it is
    // hidden as well, the box has no parent.
    QApplication::setActiveWindow(nullptr);
    sheet.hide();
    EXPECT_EQ(QtMessageBoxes::informBox("Uhr", "x", MessageIcon::None)->parentWidget(), &clock);
    clock.hide();
    EXPECT_EQ(QtMessageBoxes::informBox("Uhr", "x", MessageIcon::None)->parentWidget(), nullptr);
}

// Once on the screen, a box stands above every window, the clock that floats above the others
// included.
TEST(QtMessageBoxes, AShownBoxIsKeptAboveTheOtherWindows) {
    QWidget clock;
    clock.show();
    QApplication::setActiveWindow(&clock);
    QtMessageBoxes messages;
    // false takes the path through inform(), true the one through ask(), so both kinds of box are
    // checked.
    for (const bool question : {false, true}) {
        SCOPED_TRACE(question ? "question" : "report");
        bool above = false;
        whenBoxShows([&above](QMessageBox& box) {
            // the flag is set once the box is mapped, one turn of the event loop later
            QTimer::singleShot(0, &box, [&above, &box] {
                // windowHandle() is null until the box has a native window, so it is tested before
                // the flags are read.
                above = box.windowHandle() != nullptr &&
                        box.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
                // Escape ends either box, the report through its single Ok button and the question
                // as No; without it the blocking call below would not return.
                QTest::keyClick(&box, Qt::Key_Escape);
            });
        });
        if (question) {
            EXPECT_EQ(messages.ask("Uhr", "Wirklich?"), Answer::No);
        } else {
            messages.inform("Uhr", "Eintrag war erfolgreich.");
        }
        // Checked after the call has returned, when the inner timer has already stored its result.
        EXPECT_TRUE(above);
    }
}

// A text far longer than a line (a display's name of 900 characters in a planted marker) stays
// inside the box, and the box on the screen: wrapped, also where it has no blank to wrap at.
TEST(QtMessageBoxes, ALongTextStaysInsideTheBox) {
    const QString word(900, u'x');
    QString words;
    while (words.size() < 900) {
        words += QStringLiteral("Anzeige ");
    }
    const struct {
        const char* name;
        QString text;
    } rows[] = {
        {"one word", QStringLiteral("Eine zweite Uhr läuft bereits auf Anzeige %1; beide speichern "
                                    "ihre Änderungen.")
                         .arg(word)},
        {"many words", words},
        {"a path", QStringLiteral("/home/") + QString(30, u'a') + u'/' + word},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto box = QtMessageBoxes::informBox("Uhr", row.text, MessageIcon::None);
        box->show();
        QApplication::processEvents();
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        const QRect screen = box->screen()->availableGeometry();
        EXPECT_LE(box->frameGeometry().width(), screen.width());
        EXPECT_LE(box->frameGeometry().height(), screen.height());
        EXPECT_TRUE(box->rect().contains(label->geometry())) << label->geometry().width();
        // the widest piece it cannot break fits the width it has
        EXPECT_LE(label->minimumSizeHint().width(), label->width());
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        box->hide();
    }
}

} // namespace
} // namespace uhr
