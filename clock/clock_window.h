#pragma once

#include "widgets/clock_link.h"
#include "clock/clock_model.h"
#include "clock/face_pictures.h"
#include "clock/label_glyphs.h"
#include "core/number_text.h"
#include "widgets/save_soon.h"
#include "platform/services.h"
#include "settings/setting_keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace uhr {

class CompositorWatch;
class SettingsStore;
struct Zone;

// The round clock window.
class Uhr : public QWidget, public ClockLink {
    Q_OBJECT

public:
    struct Callbacks {
        std::function<void()> showWorkTime;   // opens or raises the time sheet
        std::function<void()> unloadAllForms; // closes every other window and ends the program
        // The alarm rang: its text, and the leaving time when the time sheet set it (else empty).
        std::function<void(const QString& alarm, const QString& leavingTime)> alarmRang;
    };

    Uhr(Services& services, SettingsStore& settings, Callbacks callbacks);
    ~Uhr() override;

    // Start-up: reads the settings, places, sizes, shows and shapes the window.
    void Form_Load();
    // Makes the panel's controls, hidden, from the window's state; the first opening of the
    // panel does it, so a clock whose panel is never opened does not pay for them.
    void ensurePanel();

    // One tick of the one-second timer.
    void Zeitgeber_Timer();

    // ClockLink
    [[nodiscard]] QDate today() const override { return today_; }
    [[nodiscard]] QString dateText() const override { return model_.lbl_date.text; }
    [[nodiscard]] QRect geometryTwips() const override;
    void moveToTwips(double left, double top) override;
    [[nodiscard]] QRect screenTwips() const override;
    [[nodiscard]] QString sizeText() const override;
    void setSizeText(const QString& text) override;
    void closeIt() override;
    void setAlarmText(const QString& text) override;
    void setLeavingAlarm(const QString& text, const QString& leavingTime) override;
    // The alarm time as Wecker shows it, also before the panel is made.
    [[nodiscard]] QString alarmText() const;

    // Procedures of the window.
    void boing();
    void PlaceHourMarks();
    void PaintFace();
    void Rund();
    void Eckig();
    void TopWindow();
    // A compositor started or ended: the window is made again with an alpha channel or without,
    // at its place and size, with its outline, its states and the keyboard focus it had.
    void followCompositor(bool runs);
    void selectFace(int face);
    void Zonen();

    // Handlers the controls are bound to; public so tests can run them as the events would.
    void Check1_Click();
    void Combo1_Click(int index);
    void cmd_ais_Click();
    // Enter (13) applies the size field; every key is still typed into the field.
    void txtHeight_KeyPress(char16_t code);
    void cmdKW_Click();
    void txtStadt_Click();
    void cmd_auto_Click();
    void cmd_aus_Click();
    void chkArb_Click();
    void imgOpen_Click();
    void imgRight_Click();
    void img_exit_Click();
    void Image1_Click();
    void cmdAZeit_Click();

    // Pointer handling of the face, the digital labels and the panel's background. Positions
    // are in the element's drawing units; buttons as Qt reports them.
    enum class Element { Face, lbl_time, lbl_date, Panel };
    void mouseDownOn(Element element, QPointF position, Qt::MouseButton button);
    void mouseMoveOn(Element element, QPointF position, Qt::MouseButtons buttons);
    void mouseUpOn(Element element);
    // Which element a press at a window position lands on.
    [[nodiscard]] Element elementAt(QPointF position) const;

    // ShellExecute's counterpart: opens Path with the desktop's default handler.
    bool ShellExec(const QString& Path, int WindowStyle, const QString& Operation);

    // The web address of the world-clock picture.
    static const QString WorldClockAddress;

    // The window's place and size in twips.
    [[nodiscard]] int Left() const;
    [[nodiscard]] int Top() const;
    [[nodiscard]] int Width() const;
    [[nodiscard]] int Height() const;
    void setLeft(double twips);
    void setTop(double twips);
    void setWidth(double twips);
    void setHeight(double twips);

    // What tests read back.
    [[nodiscard]] const ClockModel& model() const { return model_; }
    [[nodiscard]] float MitteX() const { return MitteX_; }
    [[nodiscard]] float MitteY() const { return MitteY_; }
    [[nodiscard]] float LaengeStdZ() const { return LaengeStdZ_; }
    [[nodiscard]] float LaengeMinZ() const { return LaengeMinZ_; }
    [[nodiscard]] int currentFace() const { return currentFace_; }
    [[nodiscard]] bool isTopmost() const { return topmost_; }
    [[nodiscard]] bool isShaking() const { return shakeStep_ >= 0; }
    // The frame as it is shown: face, hands, marks and labels (without the panel's widgets).
    [[nodiscard]] QImage renderFrame();
    // Milliseconds between two moves of the shake; tests set 0.
    void setShakeInterval(int ms) { shakeTimer_.setInterval(ms); }

    // Hidden labels of the window.
    QString Digi = QStringLiteral("ON");
    QString lbl_TYPE = QStringLiteral("2");
    QString UhrTOP = QStringLiteral("Top");
    QString uhrLeft = QStringLiteral("Left");

    // The settings panel and its controls, null until ensurePanel.
    QFrame* Frame1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* Wecker = nullptr;
    QPushButton* cmd_ok = nullptr;
    QComboBox* txtStadt = nullptr;
    QPushButton* cmd_auto = nullptr;
    QPushButton* cmd_aus = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtWorldtime = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtHeight = nullptr;
    QCheckBox* Check1 = nullptr;
    QPushButton* cmd_ais = nullptr;
    QPushButton* cmdKW = nullptr;
    QCheckBox* chkArb = nullptr;
    QPushButton* cmdAZeit = nullptr;
    QLabel* img_exit = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* imgOpen = nullptr;
    QLabel* imgRight = nullptr;
    QTimer Zeitgeber;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The panel's values, from its controls once they exist, before that from early_.
    [[nodiscard]] QString offsetField() const;
    void setOffsetField(const QString& text);
    [[nodiscard]] QString cityField() const;
    void setCityField(const QString& text);
    [[nodiscard]] bool onTopChecked() const;
    [[nodiscard]] bool loadWorkTimeChecked() const;
    [[nodiscard]] QString digitalCaption() const;
    // Width and height in logical pixels, fixed: the window manager cannot change them.
    void setSide(int width, int height);
    void resizeSteps();
    void Form_Unload();
    void armTimer();
    void shakeStep();
    void updateChanged(const ClockModel& before);
    [[nodiscard]] std::optional<double> number(const QString& text) const;
    [[nodiscard]] QString shortDate(const QDate& date) const;
    [[nodiscard]] int applicablePixels(double twips, int most) const;
    // A clock's side in twips as the window applies it: at least the smallest clock, at most
    // the largest one and the smaller side of the screen that holds the clock.
    [[nodiscard]] double boundedSide(double twips) const;
    void openPanel();
    // "weiter", Escape and docking: closeIt, and the values saved at once.
    void closePanel();
    // Hides the panel; the focus leaves its controls for the window.
    void hidePanel();
    void applyFaceAgain();

    Services& services_;
    SettingsStore& settings_;
    Callbacks callbacks_;
    // The user's number and date forms, read once: the tick uses them every second.
    NumberFormat numberFormat_;
    QString dateFormat_;
    FacePictures faces_;

    ClockModel model_;
    QSize stepsSize_; // the size the resize steps last ran for
    struct EarlyTexts {
        QString size = QStringLiteral("2220");
        QString offset = QStringLiteral("0");
        QString city = QStringLiteral("Zeitzonen");
        QString alarm = QStringLiteral("Wecker");
        bool onTop = true;
        bool loadWorkTime = false;
    } early_;
    float MitteX_ = 0, MitteY_ = 0, LaengeStdZ_ = 0, LaengeMinZ_ = 0;
    QDate today_;
    int currentFace_ = 4; // the design-time picture
    bool topmost_ = false;

    // What lies behind the hands: the face stretched over the square window, or the picture at
    // its own size while the panel is open; drawn only when the face or the size changes.
    struct BackgroundKey {
        int face = -1;
        QSize size;
        qreal ratio = 0;
        bool stretched = false;
        bool operator==(const BackgroundKey&) const = default;
    };
    void drawBackground(bool stretched);
    // Recomposes the frame where area (logical pixels) lies; returns the device pixels it touched.
    QRegion composeFrame(const QRegion& area);
    // The image of this window's backing store while a paint event fills it, when its pixels are
    // laid out as the background's (32 bits, opaque, same size); otherwise null.
    [[nodiscard]] QImage* backingImage() const;
    QImage background_;
    bool stretchedFace_ = false; // PaintFace asked for the stretched face
    BackgroundKey backgroundKey_;
    // Background and items, recomposed only where something changed; not kept while the window's
    // backing store takes the changes itself.
    QImage frame_;
    LabelGlyphs labels_;
    bool paintAtOnce_ = false; // a tick of the timer paints its changes straight away
    // With a compositor: the window has an alpha channel, and while round only the disc shows.
    bool smoothEdge_ = false;
    bool round_ = false;
    void setSmoothEdge(bool smooth); // before the native window is made
    std::unique_ptr<CompositorWatch> compositorWatch_;
    QImage disc_; // the disc's coverage, per size
    const QImage& disc();

    // Alarm: the last tick's shown moment (seconds on a running count), and the offset it left
    // in the field for the next tick.
    std::optional<std::int64_t> previousShown_;
    double offsetLeft_ = 0;
    // The offset field as hours; no number, or no finite one, counts as 0.
    [[nodiscard]] double offsetHours() const;

    // The values the unload stores, also saved soon after they change.
    // (Together with the values given first, in one save.)
    bool storeValues(std::vector<std::pair<UhrKey, QString>> first = {});
    SaveSoon storeSoon_{[this] { storeValues(); }};

    // The alarm the time sheet set from its leaving time, and that time.
    QString leavingAlarm_;
    QString leavingTime_;
    // What follows from the city text, worked out when it changes: its row of the zone table
    // and what the city label shows.
    void readCity();
    static constexpr qsizetype LongestCityLabel = 1000;
    static QString MiddleOf(const QString& text, qsizetype length);
    QString city_;
    const Zone* cityRow_ = nullptr;
    QString cityLabel_;

    // Zonen for the tick that reads the clock at now: the offset for ahead seconds later (1 for
    // the next tick, 0 for this one).
    void Zonen(const LocalNow& now, int ahead);
    // The city's offset for that moment, looked up again only when the city, the clock's UTC
    // offset or the time moves out of what the last look-up holds for.
    const QString& worldOffset(const LocalNow& now, int ahead);
    struct WorldOffset {
        const Zone* row = nullptr;
        std::optional<int> clockOffset; // the clock's UTC offset it was worked out with
        std::int64_t from = 0;          // UTC seconds: the moments it holds for
        std::optional<std::int64_t> until;
        QString text;
    } worldOffset_;

    QTimer shakeTimer_;
    int shakeStep_ = -1;
    QPoint shakeOrigin_;
    bool unloaded_ = false;

    // The grab offset in twips of the last press on the face or a label.
    std::int32_t grabX = 0;
    std::int32_t grabY = 0;
    std::optional<Element> pressedOn_;
};

} // namespace uhr
