#include "clock/clock_window.h"

#include "clock/caption_check_box.h"
#include "clock/device_pixels.h"

#include "settings/setting_keys.h"
#include "settings/autostart.h"
#include "settings/settings_store.h"
#include "core/core.h"
#include "platform/list_box.h"
#include "platform/typed_key.h"
#include "platform/window_flags.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace uhr {

namespace {

constexpr int TwipsPerPixel = 15;
constexpr double DefaultSide = 2220;
// The smallest clock, as the size field's Enter key applies it: a smaller one (a typed "0") would
// leave the user a clock of a pixel or none, at every later start too.
constexpr double MinSide = 1000;

// Twips to whole logical pixels, a half to the even neighbour.
int Px(double twips) {
    return static_cast<int>(RoundHalfEven(twips / TwipsPerPixel));
}

QRect PxRect(int left, int top, int width, int height) {
    return {Px(left), Px(top), Px(width), Px(height)};
}

std::string Utf8(const QString& text) {
    return text.toStdString();
}

// Narrow stand-ins for the panel's small system fonts, so every caption fits its control.
QFont PanelFont() {
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

QFont SmallSerifFont() {
    QFont font(QStringLiteral("DejaVu Serif Condensed"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(9);
    return font;
}

// A text of the panel: its control's once the panel is made, before that the clock's own copy,
// which a setter keeps up to date either way.
QString PanelText(const QLineEdit* field, const QString& early) {
    return field ? field->text() : early;
}

QString PanelText(const QComboBox* box, const QString& early) {
    return box ? box->currentText() : early;
}

void SetPanelText(QLineEdit* field, QString& early, const QString& text) {
    early = text;
    if (field) {
        field->setText(text);
    }
}

void SetPanelText(QComboBox* box, QString& early, const QString& text) {
    early = text;
    if (box) {
        box->setEditText(text);
    }
}

const QStringList AlarmTimes{
    QStringLiteral("kein Wecken"), QStringLiteral("06:00:00"), QStringLiteral("07:00:00"),
    QStringLiteral("08:00:00"),    QStringLiteral("09:00:00"), QStringLiteral("10:00:00"),
    QStringLiteral("11:00:00"),    QStringLiteral("11:30:00"), QStringLiteral("12:00:00"),
    QStringLiteral("13:00:00"),    QStringLiteral("14:00:00"), QStringLiteral("15:00:00"),
    QStringLiteral("16:00:00"),    QStringLiteral("17:00:00"), QStringLiteral("18:00:00"),
    QStringLiteral("19:00:00"),    QStringLiteral("20:00:00"), QStringLiteral("21:00:00"),
    QStringLiteral("22:00:00"),    QStringLiteral("23:00:00"), QStringLiteral("00:00:00"),
};

} // namespace

Uhr::Uhr(Services& services, SettingsStore& settings, Callbacks callbacks)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), services_(services),
      settings_(settings),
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
    setAttribute(Qt::WA_OpaquePaintEvent);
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

void Uhr::ensurePanel() {
    if (Frame1 != nullptr) {
        return;
    }
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(PxRect(2205, 0, 3690, 2265));
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->setAutoFillBackground(true);
    Frame1->setFont(PanelFont());
    Frame1->hide();

    auto place = [](QWidget* w, const char* name, QRect r) {
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(r);
    };
    auto combo = [&](const char* name, QRect r, const QString& text, const QStringList& items) {
        auto* box = new ListBox(Frame1, items, text);
        place(box, name, r);
        return box;
    };
    auto button = [&](const char* name, QRect r, const QString& caption) {
        auto* b = new QPushButton(caption, Frame1);
        b->setFocusPolicy(Qt::TabFocus);
        place(b, name, r);
        return b;
    };
    auto label = [&](const char* name, QRect r, const QString& caption) {
        auto* l = new QLabel(caption, Frame1);
        place(l, name, r);
        return l;
    };
    auto picture = [&](const char* name, QRect r, const QString& resource, bool hand) {
        auto* l = label(name, r, QString());
        l->setPixmap(SvgPixmap(resource, r.size(), devicePixelRatioF()));
        if (hand) {
            l->setCursor(Qt::PointingHandCursor);
        }
        l->installEventFilter(this);
        return l;
    };

    QStringList faceNumbers;
    for (int i = 0; i < FacePictures::Count; ++i) {
        faceNumbers << QString::number(i);
    }
    Combo1 = combo("Combo1", PxRect(1050, 90, 750, 315), QStringLiteral("Typ"), faceNumbers);
    Wecker = combo("Wecker", PxRect(1890, 90, 960, 315), early_.alarm, AlarmTimes);
    cmd_ok = button("cmd_ok", PxRect(210, 45, 750, 345), QStringLiteral("weiter"));
    QStringList cities;
    for (const Zone& zone : ZoneCities()) {
        cities << QString::fromUtf8(zone.city.data(), static_cast<qsizetype>(zone.city.size()));
    }
    txtStadt = combo("txtStadt", PxRect(210, 465, 1590, 315), early_.city, cities);
    cmd_auto = button("cmd_auto", PxRect(1890, 450, 1485, 285), QStringLiteral("AutoStart"));
    cmd_aus = button("cmd_aus", PxRect(1890, 765, 1485, 285), QStringLiteral("kein AutoStart"));
    // 1095 twips wide in the layout, a few pixels short of the caption in this font: it reaches
    // to the offset field beside it, in the same place
    Label2 = label("Label2", PxRect(210, 810, 1155, 255), QStringLiteral("Zeitversatz [h]:"));
    txtWorldtime = new QLineEdit(early_.offset, Frame1);
    place(txtWorldtime, "txtWorldtime", PxRect(1365, 810, 390, 285));
    txtWorldtime->installEventFilter(this);
    Label3 = label("Label3", PxRect(630, 1125, 540, 240), QStringLiteral("Größe:"));
    txtHeight = new QLineEdit(early_.size, Frame1);
    place(txtHeight, "txtHeight", PxRect(1155, 1080, 645, 330));
    txtHeight->installEventFilter(this);
    Check1 = new CaptionCheckBox(QStringLiteral("immer im Vordergrund"), Frame1);
    place(Check1, "Check1", PxRect(1890, 1080, 1695, 285));
    Check1->setFont(SmallSerifFont());
    Check1->setChecked(early_.onTop);
    cmd_ais = button("cmd_ais", PxRect(210, 1440, 1800, 330), digitalCaption());
    cmdKW = button("cmdKW", PxRect(2055, 1440, 690, 330), QStringLiteral("KW ?"));
    chkArb = new CaptionCheckBox(QStringLiteral("Arb.Zeit Fenster beim Start laden"), Frame1);
    place(chkArb, "chkArb", PxRect(210, 1800, 1590, 375));
    chkArb->setFont(SmallSerifFont());
    chkArb->setChecked(early_.loadWorkTime);
    cmdAZeit = button("cmdAZeit", PxRect(1785, 1845, 960, 285), QStringLiteral("Arb.Zeit"));
    img_exit = picture("img_exit", PxRect(2835, 1530, 600, 615),
                       QStringLiteral(":/icons/img_exit.svg"), true);
    Image1 =
        picture("Image1", PxRect(2940, 0, 555, 420), QStringLiteral(":/icons/image1.svg"), true);
    imgOpen = picture("imgOpen", PxRect(0, 225, 135, 1605), QStringLiteral(":/icons/img_open.svg"),
                      false);
    imgRight = picture("imgRight", PxRect(3570, 270, 135, 1605),
                       QStringLiteral(":/icons/img_right.svg"), false);

    Frame1->installEventFilter(this);
    connect(cmd_ok, &QPushButton::clicked, this, [this] { closeIt(); });
    connect(cmdKW, &QPushButton::clicked, this, [this] { cmdKW_Click(); });
    connect(txtStadt, &QComboBox::activated, this, [this] { txtStadt_Click(); });
    connect(cmd_auto, &QPushButton::clicked, this, [this] { cmd_auto_Click(); });
    connect(cmd_aus, &QPushButton::clicked, this, [this] { cmd_aus_Click(); });
    connect(chkArb, &QCheckBox::clicked, this, [this] { chkArb_Click(); });
    connect(cmdAZeit, &QPushButton::clicked, this, [this] { cmdAZeit_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Combo1, &QComboBox::activated, this, [this](int index) { Combo1_Click(index); });
    connect(cmd_ais, &QPushButton::clicked, this, [this] { cmd_ais_Click(); });
}

QString Uhr::sizeText() const {
    return PanelText(txtHeight, early_.size);
}

void Uhr::setSizeText(const QString& text) {
    SetPanelText(txtHeight, early_.size, text);
}

QString Uhr::offsetField() const {
    return PanelText(txtWorldtime, early_.offset);
}

void Uhr::setOffsetField(const QString& text) {
    SetPanelText(txtWorldtime, early_.offset, text);
}

QString Uhr::cityField() const {
    return PanelText(txtStadt, early_.city);
}

void Uhr::setCityField(const QString& text) {
    SetPanelText(txtStadt, early_.city, text);
}

QString Uhr::alarmText() const {
    return PanelText(Wecker, early_.alarm);
}

void Uhr::setAlarmText(const QString& text) {
    SetPanelText(Wecker, early_.alarm, text);
}

bool Uhr::onTopChecked() const {
    return Check1 ? Check1->isChecked() : early_.onTop;
}

bool Uhr::loadWorkTimeChecked() const {
    return chkArb ? chkArb->isChecked() : early_.loadWorkTime;
}

QString Uhr::digitalCaption() const {
    return model_.lbl_time.visible ? QStringLiteral("Digitalanzeigen aus")
                                   : QStringLiteral("Digitalanzeigen an");
}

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

void Uhr::setLeft(double twips) {
    move(static_cast<int>(std::clamp(RoundHalfEven(twips / TwipsPerPixel), -1e6, 1e6)), y());
}

void Uhr::setTop(double twips) {
    move(x(), static_cast<int>(std::clamp(RoundHalfEven(twips / TwipsPerPixel), -1e6, 1e6)));
}

void Uhr::setWidth(double twips) {
    resize(applicablePixels(twips, services_.screenFor(geometry()).width()), height());
    // A hidden window gets its resize event only when shown; the steps must run now.
    if (size() != stepsSize_) {
        resizeSteps();
    }
}

void Uhr::setHeight(double twips) {
    resize(width(), applicablePixels(twips, services_.screenFor(geometry()).height()));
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
    double side = number(sizeText()).value_or(DefaultSide);
    if (side < MinSide) {
        side = MinSide;
        setSizeText(QString::number(MinSide));
    }
    setWidth(side);
    setHeight(side);

    // A place on no screen any more (a monitor was removed) is brought onto the nearest one.
    const QRect screen = services_.screenFor(geometry());
    if (!screen.intersects(geometry())) {
        move(std::clamp(x(), screen.left(), std::max(screen.left(), screen.right() - width())),
             std::clamp(y(), screen.top(), std::max(screen.top(), screen.bottom() - height())));
    }

    SetSkipTaskbar(*this);
    show();
    // The clock is on the screen first; the panel's controls are made when it is first opened.
    FlushWindowRequests();
    setWindowIcon(QIcon(SvgPixmap(QStringLiteral(":/icons/uhr.svg"), {64, 64}, 1)));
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

void Uhr::Zeitgeber_Timer() {
    const ClockModel before = model_;
    const LocalNow now = services_.now();
    const std::string timeText = TimeText({now.time.hour(), now.time.minute(), now.time.second()});
    // An offset that is no number counts as none.
    double offset = number(offsetField()).value_or(0);
    if (!std::isfinite(offset)) {
        offset = 0;
    }

    const HandPoints hands =
        HandEndPoints(timeText, offset, MitteX_, MitteY_, LaengeStdZ_, LaengeMinZ_);
    model_.StdZ.line.setP2({hands.hour.x, hands.hour.y});
    model_.MinZ.line.setP2({hands.minute.x, hands.minute.y});
    model_.SecZ.line.setP2({hands.second.x, hands.second.y});

    model_.lbl_time.text = QString::fromStdString(ShiftedTimeText(timeText, offset));
    // the date's text is formatted when the date changes, not every second
    if (now.date != today_ || model_.lbl_date.text.isEmpty()) {
        model_.lbl_date.text = shortDate(now.date);
    }
    today_ = now.date;
    if (offset != 0) {
        model_.lblStadt.text = cityField();
        model_.lblStadt.visible = true;
    } else {
        model_.lblStadt.text.clear();
        model_.lblStadt.visible = false;
    }
    Zonen();

    if (Width() == Height()) {
        PaintFace();
    }

    // The alarm compares the shifted time; the moments run on so midnight is no edge.
    const std::int64_t local =
        now.date.toJulianDay() * 86400 + now.time.msecsSinceStartOfDay() / 1000;
    const auto shift = static_cast<std::int64_t>(RoundHalfEven(std::fmod(offset, 24.0) * 3600));
    const std::optional<std::int64_t> previous =
        previousLocal_ ? std::optional<std::int64_t>(*previousLocal_ + shift) : std::nullopt;
    previousLocal_ = local;
    if (AlarmRings(Utf8(alarmText()), previous, local + shift)) {
        boing();
        if (callbacks_.showWorkTime) {
            callbacks_.showWorkTime();
        }
        setAlarmText(QStringLiteral("Wecker"));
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

void Uhr::Zonen() {
    if (const std::optional<int> offset = ZoneOffset(Utf8(cityField()))) {
        setOffsetField(QString::number(*offset));
    }
}

// --- faces and outline ---------------------------------------------------------------------

void Uhr::selectFace(int face) {
    if (face < 0 || face >= FacePictures::Count) {
        return;
    }
    if (face != currentFace_) {
        currentFace_ = face;
        update();
    }
}

void Uhr::drawBackground(bool stretched) {
    const BackgroundKey key{currentFace_, size(), devicePixelRatioF(), stretched};
    if (key == backgroundKey_) {
        return; // already drawn at this size
    }
    const QColor window = palette().color(QPalette::Window);
    if (stretched) {
        background_ = faces_.render(currentFace_, size(), key.ratio, window);
    } else {
        background_ = QImage(size() * key.ratio, QImage::Format_RGB32);
        background_.setDevicePixelRatio(key.ratio);
        background_.fill(window);
        QPainter painter(&background_);
        painter.drawImage(
            QPointF(0, 0),
            faces_.render(currentFace_, faces_.nativeSize(currentFace_), key.ratio, window));
    }
    backgroundKey_ = key;
    update();
}

void Uhr::PaintFace() {
    if (Width() != Height()) {
        return;
    }
    // The stretched face is drawn when the window is next painted, so the start-up shows the
    // window before it spends time on the picture and its fonts.
    stretchedFace_ = true;
    const BackgroundKey wanted{currentFace_, size(), devicePixelRatioF(), true};
    if (!(wanted == backgroundKey_)) {
        update();
    }
}

void Uhr::composeFrame(const QRegion& area) {
    const qreal ratio = devicePixelRatioF();
    if (frame_.size() != background_.size()) {
        frame_ = QImage(background_.size(), QImage::Format_RGB32);
        frame_.setDevicePixelRatio(ratio);
    }
    // The background where something changed, then the items over it, clipped to those places.
    const QRegion device = DevicePixels(area, ratio, frame_.rect());
    for (const QRect& part : device) {
        const auto bytes = static_cast<std::size_t>(part.width()) * sizeof(QRgb);
        const auto offset = static_cast<std::size_t>(part.left()) * sizeof(QRgb);
        for (int y = part.top(); y <= part.bottom(); ++y) {
            std::memcpy(frame_.scanLine(y) + offset, background_.constScanLine(y) + offset, bytes);
        }
    }
    if (!device.isEmpty()) {
        DrawClockItems(frame_, model_, area, labels_);
    }
}

QImage Uhr::renderFrame() {
    drawBackground(Width() == Height() && stretchedFace_);
    composeFrame(rect());
    return frame_.copy();
}

QImage* Uhr::backingImage() const {
    // Only a paint into this window's own backing store, not a render into another device.
    QBackingStore* store = backingStore();
    QPoint offset;
    QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image ||
        redirected(&offset) != device || !offset.isNull()) {
        return nullptr;
    }
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    const bool sameLayout = format == QImage::Format_RGB32 ||
                            format == QImage::Format_ARGB32_Premultiplied ||
                            format == QImage::Format_ARGB32;
    return sameLayout && image->size() == frame_.size() &&
                   image->devicePixelRatio() == frame_.devicePixelRatio()
               ? image
               : nullptr;
}

void Uhr::paintEvent(QPaintEvent* event) {
    // Square and alone, PaintFace keeps the stretched face; otherwise the picture at its own size.
    drawBackground(Width() == Height() && stretchedFace_);
    composeFrame(event->region());
    // The window's backing store is an image of the same opaque pixels on the usual platforms:
    // the changed rows are copied straight into it, without a painter set up every second.
    if (QImage* target = backingImage()) {
        for (const QRect& part :
             DevicePixels(event->region(), frame_.devicePixelRatio(), frame_.rect())) {
            const auto bytes = static_cast<std::size_t>(part.width()) * sizeof(QRgb);
            const auto offset = static_cast<std::size_t>(part.left()) * sizeof(QRgb);
            for (int y = part.top(); y <= part.bottom(); ++y) {
                std::memcpy(target->scanLine(y) + offset, frame_.constScanLine(y) + offset, bytes);
            }
        }
        return;
    }
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(QPointF(0, 0), frame_);
}

void Uhr::Rund() {
    setMask(QRegion(0, 0, width(), height(), QRegion::Ellipse));
}

void Uhr::Eckig() {
    setMask(QRegion(0, 0, width(), height()));
}

void Uhr::TopWindow() {
    topmost_ = true;
    SetKeepAbove(*this, true);
}

// --- handlers ------------------------------------------------------------------------------

void Uhr::Check1_Click() {
    ensurePanel();
    writeSettings(settings_, {{UhrKey::Check1_Value,
                               Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0")}});
    if (Check1->isChecked()) {
        TopWindow();
    } else {
        // Unchecked: out of the topmost layer at once.
        topmost_ = false;
        SetKeepAbove(*this, false);
    }
}

void Uhr::Combo1_Click(int index) {
    if (index < 0 || index >= FacePictures::Count) {
        return;
    }
    selectFace(index);
    lbl_TYPE = QString::number(index);
    writeSettings(settings_, {{UhrKey::lbl_TYPE, lbl_TYPE}});
    PaintFace();
}

void Uhr::cmd_ais_Click() {
    ensurePanel();
    const bool on = cmd_ais->text() != QLatin1String("Digitalanzeigen aus");
    model_.lbl_time.visible = model_.lbl_date.visible = on;
    cmd_ais->setText(digitalCaption());
    Digi = on ? QStringLiteral("ON") : QStringLiteral("OFF");
    update();
}

void Uhr::txtHeight_KeyPress(char16_t code) {
    ensurePanel();
    if (code != 13 || txtHeight->text().isEmpty()) {
        return;
    }
    if (const std::optional<double> size = number(txtHeight->text())) {
        if (*size < 1000) {
            txtHeight->setText(QStringLiteral("1000"));
        }
        if (*size > 9999) {
            txtHeight->setText(QStringLiteral("9999"));
        }
        setHeight(number(txtHeight->text()).value_or(DefaultSide));
        txtHeight->setText(QString::number(Height()));
    } else {
        txtHeight->setText(QStringLiteral("2220"));
    }
    setWidth(Height());
    Frame1->hide();
    Rund();
}

void Uhr::closeIt() {
    if (const std::optional<double> size = number(sizeText())) {
        setHeight(std::max(*size, MinSide));
    } else {
        setSizeText(QStringLiteral("2220"));
    }
    setSizeText(QString::number(Height()));
    setWidth(Height());
    if (Frame1) {
        Frame1->hide();
    }
    Rund();
}

bool Uhr::pictureClicked(QLabel* picture, QEvent* event) {
    // A picture is clicked by a left press and a release over it.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        pressedPicture_ = picture;
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        const bool inside = pressedPicture_ == picture && picture->rect().contains(mouse->pos());
        pressedPicture_ = nullptr;
        return inside;
    }
    return false;
}

bool Uhr::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Delete, the arrows and Tab type no character: they are not filtered
        const std::optional<char16_t> typed = TypedCharacter(*key);
        if (watched == txtWorldtime && typed && !OffsetKeyPasses(*typed)) {
            return true; // the typed character is dropped
        }
        if (watched == txtHeight && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            txtHeight_KeyPress(13);
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched == Frame1) {
            if (event->type() == QEvent::MouseMove) {
                mouseMoveOn(Element::Panel, mouse->position(), mouse->buttons());
            }
            return true; // a press on the panel records nothing
        }
        const std::pair<QLabel*, void (Uhr::*)()> pictures[] = {
            {img_exit, nullptr},
            {Image1, &Uhr::Image1_Click},
            {imgOpen, &Uhr::imgOpen_Click},
            {imgRight, &Uhr::imgRight_Click},
        };
        for (const auto& [picture, handler] : pictures) {
            if (watched == picture && pictureClicked(picture, event)) {
                if (handler) {
                    (this->*handler)();
                } else {
                    close(); // img_exit: the unload stores the settings and ends the program
                }
                return true;
            }
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// --- pointer on the face, the labels and the panel ---------------------------------------

Uhr::Element Uhr::elementAt(QPointF position) const {
    if (model_.lbl_time.visible && model_.lbl_time.rect.contains(position)) {
        return Element::lbl_time;
    }
    if (model_.lbl_date.visible && model_.lbl_date.rect.contains(position)) {
        return Element::lbl_date;
    }
    return Element::Face;
}

void Uhr::mousePressEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    const Element element = elementAt(p);
    pressedOn_ = element;
    QPointF local = p;
    if (element == Element::lbl_time) {
        local -= model_.lbl_time.rect.topLeft();
    } else if (element == Element::lbl_date) {
        local -= model_.lbl_date.rect.topLeft();
    }
    mouseDownOn(element, local, event->button());
}

void Uhr::mouseMoveEvent(QMouseEvent* event) {
    // A drag that began on a label does not move the window.
    if (pressedOn_ == Element::Face || !pressedOn_) {
        mouseMoveOn(Element::Face, event->position(), event->buttons());
    }
}

void Uhr::mouseReleaseEvent(QMouseEvent* event) {
    Q_UNUSED(event);
    if (pressedOn_) {
        mouseUpOn(*pressedOn_);
    }
    pressedOn_.reset();
}

void Uhr::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only the left button's double-click opens the time sheet; another button's second press is
    // a press like the first.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    if (elementAt(event->position()) == Element::Face && callbacks_.showWorkTime) {
        callbacks_.showWorkTime();
    }
    pressedOn_ = elementAt(event->position());
}

void Uhr::mouseDownOn(Element element, QPointF position, Qt::MouseButton button) {
    if (element == Element::Panel) {
        return;
    }
    grabX = static_cast<std::int32_t>(RoundHalfEven(position.x() * TwipsPerPixel));
    grabY = static_cast<std::int32_t>(RoundHalfEven(position.y() * TwipsPerPixel));
    if (button == Qt::RightButton) {
        openPanel();
    }
}

void Uhr::openPanel() {
    setWidth(5950);
    setHeight(2220);
    Eckig();
    setWidth(5950);
    setHeight(2220);
    ensurePanel();
    Frame1->show();
    const QRect screen = screenTwips();
    const int screenRight = screen.x() + screen.width();
    if (Left() + 5950 > screenRight) {
        setLeft(screenRight - 5950);
    }
    applyFaceAgain();
}

void Uhr::applyFaceAgain() {
    const std::optional<double> face = number(lbl_TYPE);
    if (face && RoundHalfEven(*face) >= 0 && RoundHalfEven(*face) < FacePictures::Count) {
        selectFace(static_cast<int>(RoundHalfEven(*face)));
    } else {
        lbl_TYPE = QStringLiteral("4");
    }
    update();
}

void Uhr::mouseMoveOn(Element element, QPointF position, Qt::MouseButtons buttons) {
    if (buttons == Qt::NoButton || element == Element::lbl_time || element == Element::lbl_date) {
        return;
    }
    // The element's position on the window, in twips.
    const QPointF origin = element == Element::Panel && Frame1 ? QPointF(Frame1->pos()) : QPointF();
    const double X = (origin.x() + position.x()) * TwipsPerPixel;
    const double Y = (origin.y() + position.y()) * TwipsPerPixel;
    const QRect screen = screenTwips();

    // Snap within 50 twips of the left, top and bottom edges; no limit at the right.
    double left = RoundHalfEven(Left() + X - grabX);
    if (left < screen.x() + 50) {
        left = screen.x();
    }
    setLeft(left);
    double top = RoundHalfEven(Top() + Y - grabY);
    if (top < screen.y() + 50) {
        top = screen.y();
    }
    const int screenBottom = screen.y() + screen.height();
    if (top > screenBottom - 50 - Height()) {
        top = RoundHalfEven(screenBottom - Height());
    }
    setTop(top);
}

void Uhr::mouseUpOn(Element element) {
    if (element != Element::Face) {
        return;
    }
    UhrTOP = QString::number(Top());
    uhrLeft = QString::number(Left());
    writeSettings(settings_, {{UhrKey::uhrTOP, UhrTOP}, {UhrKey::uhrLeft, uhrLeft}});
}

// --- panel commands ------------------------------------------------------------------------

const QString Uhr::WorldClockAddress = QStringLiteral("https://www.timeanddate.com/worldclock/");

bool Uhr::ShellExec(const QString& Path, int WindowStyle, const QString& Operation) {
    Q_UNUSED(WindowStyle);
    if (Operation != QLatin1String("open") || !services_.openUrl) {
        return false;
    }
    return services_.openUrl(QUrl(Path));
}

void Uhr::Image1_Click() {
    ShellExec(WorldClockAddress, 1, QStringLiteral("open"));
}

void Uhr::cmdAZeit_Click() {
    if (callbacks_.showWorkTime) {
        callbacks_.showWorkTime();
    }
}

void Uhr::chkArb_Click() {
    ensurePanel();
    writeSettings(settings_, {{UhrKey::chkArb_Value,
                               chkArb->isChecked() ? QStringLiteral("1") : QStringLiteral("0")}});
}

void Uhr::imgOpen_Click() {
    const QRect screen = screenTwips();
    setLeft(screen.x() + screen.width() - Width());
}

void Uhr::imgRight_Click() {
    // A size field that is no number docks as for the default size.
    const QRect screen = screenTwips();
    setLeft(screen.x() + screen.width() -
            std::max(number(sizeText()).value_or(DefaultSide), MinSide));
    closeIt();
}

void Uhr::cmdKW_Click() {
    ensurePanel();
    const std::chrono::year_month_day date{
        std::chrono::year(today_.year()), std::chrono::month(static_cast<unsigned>(today_.month())),
        std::chrono::day(static_cast<unsigned>(today_.day()))};
    cmdKW->setText(QStringLiteral("KW ") + QString::fromStdString(WeekOfYear(date)));
}

void Uhr::txtStadt_Click() {
    Zonen();
}

void Uhr::cmd_auto_Click() {
    ensurePanel();
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const bool written = SetAutoRun(
        services_.configFolder, QStringLiteral("Uhr"),
        autoRunValueData(QDir::toNativeSeparators(program.absolutePath()), program.fileName()));
    services_.messages->inform(QStringLiteral("Uhr"),
                               written ? QStringLiteral("Eintrag war erfolgreich.")
                                       : QStringLiteral("Eintrag war nicht erfolgreich."));
    if (written) {
        cmd_auto->hide();
        cmd_aus->show();
    }
}

void Uhr::cmd_aus_Click() {
    ensurePanel();
    RemoveAutoRun(services_.configFolder, QStringLiteral("Uhr"));
    services_.messages->inform(QStringLiteral("Uhr"), QStringLiteral("Eintrag gelöscht"));
    cmd_aus->hide();
    cmd_auto->show();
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

void Uhr::Form_Unload() {
    const bool saved = writeSettings(
        settings_,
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
    if (!saved && services_.messages) {
        services_.messages->inform(
            QStringLiteral("Uhr"),
            QStringLiteral("Einstellungen konnten nicht gespeichert werden: ") +
                settings_.lastError());
    }
    if (callbacks_.unloadAllForms) {
        callbacks_.unloadAllForms();
    }
}

} // namespace uhr
