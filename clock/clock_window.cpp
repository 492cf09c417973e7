#include "clock/clock_window.h"

#include "widgets/save_failures.h"

#include "clock/window_units.h"

#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "core/core.h"
#include "platform/window_flags.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace uhr {

// The clock window: its place and size in twips, the start-up, the resize steps and the
// one-second tick, the alarm's shake and the unload. Drawing, the panel and the pointer have files
// of their own.

Uhr::Uhr(Services& services, SettingsStore& settings, Callbacks callbacks)
    : QWidget(nullptr, DesktopWindowFlags()), services_(services), settings_(settings),
      callbacks_(std::move(callbacks)), numberFormat_{Utf8(services.locale.decimalPoint()),
                                                      Utf8(services.locale.groupSeparator())},
      dateFormat_(services.locale.dateFormat(QLocale::ShortFormat)) {
    // The short form with the year in four digits, so a date read back is never ambiguous.
    if (!dateFormat_.contains(QStringLiteral("yyyy"))) {
        dateFormat_.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    }
    setWindowTitle(QStringLiteral("Uhr"));
    setObjectName(QStringLiteral("Uhr"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // With a compositor the round clock is a disc with a smooth edge on a transparent window;
    // without one, a 1-bit outline cuts it out. Decided before the native window is made, and
    // again whenever a compositor starts or ends.
    compositorWatch_ =
        std::make_unique<CompositorWatch>([this](bool runs) { followCompositor(runs); });
    setSmoothEdge(CompositorRuns());
    // design place and size, replaced at start-up
    setGeometry(PxRect(4275, 2925, 9600, 11280));

    Zeitgeber.setSingleShot(true);
    Zeitgeber.setTimerType(Qt::PreciseTimer);
    connect(&Zeitgeber, &QTimer::timeout, this, [this] {
        // The second's picture goes out at once, not through another turn of the event loop.
        paintAtOnce_ = true;
        Zeitgeber_Timer();
        paintAtOnce_ = false;
        armTimer();
    });
    shakeTimer_.setTimerType(Qt::PreciseTimer);
    shakeTimer_.setInterval(3);
    connect(&shakeTimer_, &QTimer::timeout, this, &Uhr::shakeStep);
}

Uhr::~Uhr() = default;

// --- place and size in twips -------------------------------------------------------------

int Uhr::Left() const {
    return x() * TwipsPerPixel;
}
int Uhr::Top() const {
    return y() * TwipsPerPixel;
}
int Uhr::Width() const {
    return width() * TwipsPerPixel;
}
int Uhr::Height() const {
    return height() * TwipsPerPixel;
}

int Uhr::applicablePixels(double twips, int most) const {
    // A size the window system cannot show becomes the nearest one it can.
    most = std::max(most, 1);
    if (!std::isfinite(twips)) {
        return twips < 0 ? 1 : most;
    }
    return static_cast<int>(std::clamp(RoundHalfEven(twips / TwipsPerPixel), 1.0, double(most)));
}

double Uhr::boundedSide(double twips) const {
    // Whole pixels, so the window the system reports is no larger than the bound.
    const QRect screen = services_.screenFor(geometry());
    double most = MaxSide;
    if (const int side = std::min(screen.width(), screen.height()); side > 0) {
        most = std::min(most, double(side) * TwipsPerPixel); // no screen known: no such bound
    }
    most = std::floor(most / TwipsPerPixel) * TwipsPerPixel;
    if (std::isnan(twips)) {
        return std::min(MinSide, most);
    }
    return std::min(std::max(twips, MinSide), most);
}

void Uhr::setLeft(double twips) {
    move(static_cast<int>(std::clamp(RoundHalfEven(twips / TwipsPerPixel), -1e6, 1e6)), y());
}

void Uhr::setTop(double twips) {
    move(x(), static_cast<int>(std::clamp(RoundHalfEven(twips / TwipsPerPixel), -1e6, 1e6)));
}

void Uhr::setWidth(double twips) {
    setSide(applicablePixels(twips, services_.screenFor(geometry()).width()), height());
}

void Uhr::setHeight(double twips) {
    setSide(width(), applicablePixels(twips, services_.screenFor(geometry()).height()));
}

void Uhr::setSide(int width, int height) {
    // The window manager has one size to choose, exactly the device pixels of this one.
    const QSize before = size();
    setFixedSize(width, height);
    if (size() != before) {
        RequestExactSize(*this);
    }
    // A hidden window gets its resize event only when shown; the steps must run now.
    if (size() != stepsSize_) {
        resizeSteps();
    }
}

QRect Uhr::geometryTwips() const {
    return {Left(), Top(), Width(), Height()};
}

void Uhr::moveToTwips(double left, double top) {
    setLeft(left);
    setTop(top);
}

QRect Uhr::screenTwips() const {
    const QRect s = services_.screenFor(geometry());
    return {s.x() * TwipsPerPixel, s.y() * TwipsPerPixel, s.width() * TwipsPerPixel,
            s.height() * TwipsPerPixel};
}

// --- numbers and dates ---------------------------------------------------------------------

std::optional<double> Uhr::number(const QString& text) const {
    return NumberFromText(Utf8(text), numberFormat_);
}

QString Uhr::shortDate(const QDate& date) const {
    return services_.locale.toString(date, dateFormat_);
}

// --- start-up ------------------------------------------------------------------------------

void Uhr::Form_Load() {
    // A stored place or check state that is not a whole number counts as its default.
    auto whole = [this](UhrKey key, double fallback) {
        const std::optional<double> value = number(readSetting(settings_, key));
        return value && *value == std::floor(*value) ? *value : fallback;
    };
    setTop(whole(UhrKey::uhrTOP, 1000));
    setLeft(whole(UhrKey::uhrLeft, 1000));
    setSizeText(readSetting(settings_, UhrKey::txtHeight));
    if (!number(sizeText())) {
        setSizeText(QStringLiteral("2220"));
    }
    const double stored = number(sizeText()).value_or(DefaultSide);
    const double side = boundedSide(stored);
    if (side != stored) {
        setSizeText(QString::number(side));
    }
    setWidth(side);
    setHeight(side);

    // A place on no screen any more (a monitor was removed) is brought onto the nearest one.
    const QRect screen = services_.screenFor(geometry());
    if (!screen.intersects(geometry())) {
        move(std::clamp(x(), screen.left(), std::max(screen.left(), screen.right() - width())),
             std::clamp(y(), screen.top(), std::max(screen.top(), screen.bottom() - height())));
    }

    SetNoCompositorShadow(*this);
    SetSkipTaskbar(*this);
    show();
    RequestExactSize(*this);
    // The clock is on the screen first; the panel's controls are made when it is first opened.
    FlushWindowRequests();
    Rund();

    // Anything but 0 or 1 counts as the default, checked.
    early_.onTop = whole(UhrKey::Check1_Value, 1) != 0;
    if (early_.onTop) {
        TopWindow();
    }

    Digi = readSetting(settings_, UhrKey::Digi);
    if (Digi == QLatin1String("ON")) {
        model_.lbl_time.visible = model_.lbl_date.visible = true;
    } else if (Digi == QLatin1String("OFF")) {
        model_.lbl_time.visible = model_.lbl_date.visible = false;
    }

    lbl_TYPE = readSetting(settings_, UhrKey::lbl_TYPE);
    setOffsetField(readSetting(settings_, UhrKey::txtWorldtime));
    setCityField(readSetting(settings_, UhrKey::txtStadt));

    if (const std::optional<double> face = number(lbl_TYPE)) {
        const double n = RoundHalfEven(*face);
        if (n >= 0 && n < FacePictures::Count) {
            selectFace(static_cast<int>(n));
        } else {
            // a face the program never writes: the default face
            lbl_TYPE = QStringLiteral("2");
            selectFace(2);
        }
    } else {
        lbl_TYPE = QStringLiteral("2");
    }

    if (Width() == Height()) {
        PaintFace();
    }

    const std::optional<double> arb = number(readSetting(settings_, UhrKey::chkArb_Value));
    early_.loadWorkTime = arb && *arb == 1;
    update();
    if (early_.loadWorkTime && callbacks_.showWorkTime) {
        callbacks_.showWorkTime();
    }
    armTimer();
}

// --- resize and tick -----------------------------------------------------------------------

void Uhr::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The window system may change the size on its own; follow it.
    if (size() != stepsSize_) {
        resizeSteps();
    }
}

void Uhr::resizeSteps() {
    stepsSize_ = size();
    if (width() != height()) {
        stretchedFace_ = false; // the open panel shows the picture at its own size
    }
    const FaceGeometry g =
        CentreAndLengths(static_cast<float>(width()), static_cast<float>(height()));
    MitteX_ = g.MitteX;
    MitteY_ = g.MitteY;
    const QPointF centre(MitteX_, MitteY_);
    model_.StdZ.line.setP1(centre);
    model_.MinZ.line.setP1(centre);
    model_.SecZ.line.setP1(centre);
    LaengeMinZ_ = g.LaengeMinZ;
    LaengeStdZ_ = g.LaengeStdZ;
    Zeitgeber_Timer();
    PlaceHourMarks();
    PaintFace();
    // The outline follows the size, also one the window manager chose (one that sizes in steps
    // of two device pixels at a fractional scale): cut for the size asked for, it would take in
    // device pixels the smaller picture does not paint.
    if (round_) {
        Rund();
    } else if (!mask().isEmpty()) {
        Eckig();
    }

    if (const std::optional<double> side = number(sizeText())) {
        const double k = *side / DefaultSide;
        auto size = [k](TextItem& item, double points, double w, double h) {
            item.pointSize = points * k;
            item.rect.setSize(QSizeF(w * k, h * k));
        };
        size(model_.lbl_date, 8, 76, 17);
        size(model_.lbl_time, 8, 76, 17);
        size(model_.lblStadt, 7, 73, 16);
        auto place = [](TextItem& item, double left, double top) { item.rect.moveTo(left, top); };
        place(model_.lbl_time, MitteX_ - model_.lbl_time.rect.width() / 2,
              MitteY_ + 30 * k - model_.lbl_time.rect.height());
        place(model_.lbl_date, MitteX_ - model_.lbl_date.rect.width() / 2, MitteY_ - 30 * k);
        place(model_.lblStadt, MitteX_ - model_.lblStadt.rect.width() / 2,
              MitteY_ + 41 * k - model_.lblStadt.rect.height());
    }
    update();
}

void Uhr::PlaceHourMarks() {
    const std::array<HourMark, 12> marks = HourMarks(MitteX_, MitteY_);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        model_.S[i] = QRectF(marks[i].left, marks[i].top, marks[i].width, marks[i].height);
    }
}

namespace {

// An offset's shift of the shown time, in whole seconds within a day either way.
std::int64_t ShiftSeconds(double hourOffset) {
    return static_cast<std::int64_t>(RoundHalfEven(std::fmod(hourOffset, 24.0) * 3600));
}

} // namespace

double Uhr::offsetHours() const {
    // An offset that is no number counts as none.
    const double offset = number(offsetField()).value_or(0);
    return std::isfinite(offset) ? offset : 0;
}

void Uhr::Zeitgeber_Timer() {
    const ClockModel before = model_;
    const LocalNow now = services_.now();
    const std::string timeText = TimeText({now.time.hour(), now.time.minute(), now.time.second()});
    // What the user did to the offset since the last tick moves the shown time without passing
    // any alarm time.
    const std::int64_t usersShift = ShiftSeconds(offsetHours()) - ShiftSeconds(offsetLeft_);
    // The clock's own UTC offset changed since the city's offset was worked out (summer time
    // here, another local zone): the city's offset for this very second, so the shown time
    // steps on by one second.
    readCity();
    if (cityRow_ != nullptr && worldOffset_.row == cityRow_ &&
        worldOffset_.clockOffset != now.offsetFromUtc) {
        Zonen(now, 0);
    }
    const double offset = offsetHours();

    const HandTime handTime = HandTimeFor(timeText, offset);
    const HandPoints hands = HandEndPoints(handTime.timeText, handTime.hourOffset, MitteX_, MitteY_,
                                           LaengeStdZ_, LaengeMinZ_);
    model_.StdZ.line.setP2({hands.hour.x, hands.hour.y});
    model_.MinZ.line.setP2({hands.minute.x, hands.minute.y});
    model_.SecZ.line.setP2({hands.second.x, hands.second.y});

    model_.lbl_time.text = QString::fromStdString(ShiftedTimeText(timeText, offset));
    // the date's text is formatted when the date changes, not every second
    if (now.date != today_) {
        model_.lbl_date.text = shortDate(now.date);
    }
    today_ = now.date;
    if (offset != 0) {
        model_.lblStadt.text = cityLabel_;
        model_.lblStadt.visible = true;
    } else {
        model_.lblStadt.text.clear();
        model_.lblStadt.visible = false;
    }
    const Zone* rowBefore = worldOffset_.row;
    Zonen(now, 1);
    // A change of the offset by the zones is the clock's own; the offset of a city new to the
    // field is the user's doing, as a typed one.
    offsetLeft_ = worldOffset_.row == rowBefore ? offsetHours() : offset;

    if (Width() == Height()) {
        PaintFace();
    }

    // The alarm compares the shown time; the moments run on so midnight is no edge. The last
    // tick's moment is the time it showed, with the offset of then: a change of either zone's
    // offset steps the shown time by a second, and the window between the two moments holds
    // only the times the clock passed.
    const std::int64_t local =
        now.date.toJulianDay() * 86400 + now.time.msecsSinceStartOfDay() / 1000;
    const std::int64_t shown = local + ShiftSeconds(offset);
    const std::optional<std::int64_t> previous =
        previousShown_ ? std::optional<std::int64_t>(*previousShown_ + usersShift) : std::nullopt;
    previousShown_ = shown;
    if (AlarmRings(Utf8(alarmText()), previous, shown)) {
        const QString rang = alarmText();
        boing();
        if (callbacks_.showWorkTime) {
            callbacks_.showWorkTime();
        }
        setAlarmText(QStringLiteral("Wecker"));
        // Also where the clock cannot be seen: a desktop notification.
        if (callbacks_.alarmRang) {
            callbacks_.alarmRang(rang, rang == leavingAlarm_ ? leavingTime_ : QString());
        }
    }
    updateChanged(before);
}

void Uhr::armTimer() {
    // Fire just after the next full second, so the second hand moves with the clock.
    const int msec = services_.now().time.msec();
    Zeitgeber.start(std::clamp(1000 - msec + 2, 2, 1002));
}

void Uhr::updateChanged(const ClockModel& before) {
    QRegion dirty;
    auto hand = [&](const HandLine& a, const HandLine& b) {
        if (a.line != b.line) {
            dirty += HandArea(a);
            dirty += HandArea(b);
        }
    };
    hand(before.StdZ, model_.StdZ);
    hand(before.MinZ, model_.MinZ);
    hand(before.SecZ, model_.SecZ);
    auto text = [&](const TextItem& a, const TextItem& b, bool bold) {
        if (a.text == b.text && a.visible == b.visible && a.rect == b.rect) {
            return;
        }
        // Most seconds change one digit of the time: only the glyphs that changed are redrawn.
        if (a.visible && b.visible && a.rect == b.rect && a.pointSize == b.pointSize &&
            a.greyed == b.greyed && !a.text.isEmpty()) {
            if (const std::optional<QRegion> changed =
                    labels_.changedArea(a.text, b.text, LabelFont(b.pointSize, bold), b.rect,
                                        size() * devicePixelRatioF(), devicePixelRatioF())) {
                dirty += *changed;
                return;
            }
        }
        dirty += TextArea(a).toAlignedRect();
        dirty += TextArea(b).toAlignedRect();
    };
    text(before.lbl_time, model_.lbl_time, true);
    text(before.lbl_date, model_.lbl_date, true);
    text(before.lblStadt, model_.lblStadt, false);
    if (dirty.isEmpty()) {
        return;
    }
    if (paintAtOnce_ && isVisible()) {
        repaint(dirty);
    } else {
        update(dirty);
    }
}

QString Uhr::MiddleOf(const QString& text, qsizetype length) {
    if (text.size() <= length) {
        return text;
    }
    qsizetype start = (text.size() - length) / 2;
    if (text[start].isLowSurrogate()) {
        ++start; // not half a character
    }
    qsizetype end = start + length;
    if (end < text.size() && text[end].isLowSurrogate()) {
        ++end;
    }
    return text.sliced(start, end - start);
}

void Uhr::readCity() {
    // Once per change of the city text, not on every tick: the text may be long.
    const QString city = cityField();
    if (city.isSharedWith(city_) || city == city_) {
        return;
    }
    city_ = city;
    cityRow_ = ZoneRow(Utf8(city));
    // A text wider than the label shows its middle, as centred text does; of a very long one
    // only that middle is laid out.
    cityLabel_ = MiddleOf(city, LongestCityLabel);
}

void Uhr::Zonen() {
    Zonen(services_.now(), 1);
}

void Uhr::Zonen(const LocalNow& now, int ahead) {
    readCity();
    // A text of no row leaves the offset alone, also one typed into the field.
    if (cityRow_ != nullptr) {
        const QString& offset = worldOffset(now, ahead);
        if (offsetField() != offset) {
            setOffsetField(offset);
        }
    }
}

namespace {

constexpr std::int64_t UnixEpochJulianDay = 2440588;

std::int64_t SecondsOfLocal(const LocalNow& now) {
    return (now.date.toJulianDay() - UnixEpochJulianDay) * 86400 +
           now.time.msecsSinceStartOfDay() / 1000;
}

} // namespace

const QString& Uhr::worldOffset(const LocalNow& now, int ahead) {
    WorldOffset& held = worldOffset_;
    TimeZones* zones = cityRow_->zoneId.empty() ? nullptr : services_.zones;
    // A clock that does not tell its UTC offset names no moment: the table's offset.
    std::optional<std::int64_t> moment;
    if (zones != nullptr && now.date.isValid() && now.offsetFromUtc) {
        moment = SecondsOfLocal(now) - *now.offsetFromUtc + ahead;
    }
    if (held.row == cityRow_ && held.clockOffset == now.offsetFromUtc &&
        (!moment || (*moment >= held.from && (!held.until || *moment < *held.until)))) {
        return held.text;
    }

    held = {cityRow_, now.offsetFromUtc, std::numeric_limits<std::int64_t>::min(), std::nullopt,
            QString::number(cityRow_->offset)};
    if (!moment) {
        return held.text; // no zone data: the table's offset
    }
    const std::optional<TimeZones::Offset> city = zones->offsetAt(cityRow_->zoneId, *moment);
    if (!city) {
        return held.text;
    }
    // Against the offset of the local time the clock shows, whatever zone data that time came
    // from: the city's time is right whenever its zone is known. A change of the clock's offset
    // is seen by the next tick.
    held.from = *moment;
    held.until = city->changesAt;
    held.text = QString::fromStdString(
        OffsetText(std::int64_t(city->seconds) - *now.offsetFromUtc, numberFormat_));
    return held.text;
}

// --- alarm shake ---------------------------------------------------------------------------

void Uhr::boing() {
    if (isShaking()) {
        return;
    }
    shakeOrigin_ = pos();
    shakeStep_ = 0;
    if (shakeTimer_.interval() == 0) {
        while (isShaking()) {
            shakeStep();
        }
        return;
    }
    shakeTimer_.start();
}

void Uhr::shakeStep() {
    if (shakeStep_ < 0) {
        return;
    }
    // Every position is taken from the origin, so the window ends exactly where it started.
    const ShakeOffset offset = ShakeOffsetAfter(shakeStep_);
    moveToTwips(shakeOrigin_.x() * TwipsPerPixel + offset.left,
                shakeOrigin_.y() * TwipsPerPixel + offset.top);
    if (++shakeStep_ >= ShakeMoveCount) {
        shakeTimer_.stop();
        shakeStep_ = -1;
        move(shakeOrigin_);
    }
}

// --- unload --------------------------------------------------------------------------------

void Uhr::closeEvent(QCloseEvent* event) {
    if (!unloaded_) {
        unloaded_ = true;
        Form_Unload();
    }
    event->accept();
}

bool Uhr::storeValues(std::vector<std::pair<UhrKey, QString>> first) {
    // The store keeps values it could not save for its next save; only the unload tells.
    first.insert(
        first.end(),
        {
            {UhrKey::Digi, Digi},
            {UhrKey::lbl_TYPE, lbl_TYPE},
            {UhrKey::Check1_Value, onTopChecked() ? QStringLiteral("1") : QStringLiteral("0")},
            {UhrKey::chkArb_Value,
             loadWorkTimeChecked() ? QStringLiteral("1") : QStringLiteral("0")},
            {UhrKey::txtWorldtime, offsetField()},
            {UhrKey::txtStadt, cityField()},
            {UhrKey::txtHeight, sizeText()},
        });
    return writeSettings(settings_, first);
}

void Uhr::Form_Unload() {
    // The program ends with this window: the failed saves of both windows are told together.
    if (services_.saveFailures != nullptr) {
        services_.saveFailures->gather();
    }
    storeSoon_.cancel();
    if (!storeValues()) {
        TellSaveFailure(services_, settings_.lastError());
    }
    if (callbacks_.unloadAllForms) {
        callbacks_.unloadAllForms();
    }
}

} // namespace uhr
