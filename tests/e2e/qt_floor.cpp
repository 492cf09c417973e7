// For scale in the bench: the least a Qt Widgets program with our two windows costs. A
// frameless 148-pixel window that draws the time as text every second and, unless --clock-only,
// a 660 x 333 window with the same kinds and numbers of controls as the time sheet (editable
// combo boxes, line edits, labels, buttons, frames), in one font, without pictures or logic.
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTime>
#include <QTimer>

#include <cstring>

namespace {

class TextClock : public QWidget {
public:
    TextClock() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
        setWindowTitle(QStringLiteral("floor"));
        resize(148, 148);
        connect(&timer_, &QTimer::timeout, this, [this] { update(); });
        timer_.start(1000);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QTime::currentTime().toString());
    }

private:
    QTimer timer_;
};

void FillSheet(QWidget& sheet) {
    sheet.resize(660, 333);
    for (int i = 0; i < 4; ++i) {
        auto* box = new QComboBox(&sheet);
        box->setEditable(true);
        for (int k = 0; k < 30; ++k) {
            box->addItem(QString::number(k));
        }
        box->setGeometry(10 + 60 * i, 20, 55, 21);
    }
    for (int i = 0; i < 22; ++i) {
        auto* field = new QLineEdit(QStringLiteral("60"), &sheet);
        field->setGeometry(10 + (i % 4) * 120, 60 + (i / 4) * 24, 110, 20);
    }
    for (int i = 0; i < 25; ++i) {
        auto* label = new QLabel(QStringLiteral("Label %1").arg(i), &sheet);
        label->setGeometry(500, 10 + i * 12, 150, 12);
    }
    for (int i = 0; i < 6; ++i) {
        auto* button = new QPushButton(QStringLiteral("Knopf %1").arg(i), &sheet);
        button->setGeometry(10 + i * 100, 300, 95, 25);
    }
    for (int i = 0; i < 3; ++i) {
        auto* frame = new QFrame(&sheet);
        frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        frame->setGeometry(5 + i * 160, 210, 150, 80);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    TextClock clock;
    clock.show();
    QWidget sheet;
    if (argc < 2 || std::strcmp(argv[1], "--clock-only") != 0) {
        FillSheet(sheet);
        sheet.show();
    }
    return QApplication::exec();
}
