#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QComboBox;
class QLineEdit;

namespace uhr {

// Saves a window's values shortly after the user changed them, besides the window's unload: a
// lost display, a power cut or a crash then loses at most the last seconds of typing.
class SaveSoon : public QObject {
public:
    static constexpr int DelayMilliseconds = 2000;

    explicit SaveSoon(std::function<void()> save, QObject* parent = nullptr);

    // A field changed: the save follows DelayMilliseconds after the last change.
    void changed();
    // A command changed the values: saved at once.
    void now();
    // Nothing waits to be saved any more (the unload saves itself, "clear all" empties the store).
    void cancel() { timer_.stop(); }

    // What the user types into a field or chooses from a list counts as a change; a text the
    // program sets does not.
    void watch(QLineEdit* field);
    void watch(QComboBox* box);

private:
    std::function<void()> save_;
    QTimer timer_;
};

} // namespace uhr
