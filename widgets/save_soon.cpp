/*
 * Delays a save until changes pause, with one single-shot timer that each change restarts.
 */
#include "widgets/save_soon.h"

#include <QComboBox>
#include <QLineEdit>

namespace uhr {

SaveSoon::SaveSoon(std::function<void()> save, QObject* parent)
    : QObject(parent), save_(std::move(save)) {
    timer_.setSingleShot(true);
    timer_.setInterval(DelayMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] { save_(); });
}

void SaveSoon::changed() {
    // start() on a running timer begins anew: changes at 0 s and 1.5 s give one save at 3.5 s.
    timer_.start();
}

void SaveSoon::now() {
    // Stopped first, or a waiting save would follow this one.
    timer_.stop();
    save_();
}

void SaveSoon::watch(QLineEdit* field) {
    connect(field, &QLineEdit::textEdited, this, [this] { changed(); });
}

void SaveSoon::watch(QComboBox* box) {
    // Only an editable box has a line edit; its typing does not emit activated.
    if (box->lineEdit() != nullptr) {
        watch(box->lineEdit());
    }
    connect(box, &QComboBox::activated, this, [this] { changed(); });
}

} // namespace uhr
