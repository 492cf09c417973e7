/*
 * Makes the clock's settings panel when it is first needed and turns its events into changes of
 * the clock. Until then the values live in early_; ensurePanel copies them into the controls, and
 * from there on the getters ask the controls. Callers go through getters and setters such as
 * sizeText and setCityField, which work in both states, while handlers that touch a control
 * directly call ensurePanel first. Key and mouse events of the frame, its pictures and two fields
 * pass through eventFilter before the controls see them. Closing applies the size, hides the frame
 * and then stores the values.
 */
#include "clock/clock_window.h"

#include "clock/window_units.h"
#include "clock/caption_check_box.h"
#include "settings/setting_keys.h"
#include "settings/autostart.h"
#include "settings/settings_store.h"
#include "core/core.h"
#include "platform/window_flags.h"
#include "widgets/click_label.h"
#include "widgets/control_looks.h"
#include "widgets/list_box.h"
#include "widgets/qt_date.h"
#include "widgets/svg_pixmap.h"
#include "widgets/typed_key.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>

namespace uhr {

namespace {

// Narrow stand-ins for the panel's small system fonts, so every caption fits its control.
QFont PanelFont() {
    // The size is in pixels, not points, because the controls have fixed pixel rectangles: a point
    // size would grow with the screen's resolution and cut the captions off. The style hint only
    // matters where the named family is not installed.
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

// The offset field's: its 26 pixels show every offset a city can have, "-21,5" too, whole.
QFont OffsetFont() {
    QFont font = PanelFont();
    font.setPixelSize(9);
    return font;
}

// For the two check boxes, whose captions are long for their place: chkArb has 1590 twips, 106
// pixels, for its box and text together.
QFont SmallSerifFont() {
    QFont font(QStringLiteral("DejaVu Serif Condensed"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(9);
    return font;
}

// A text of the panel: its control's once the panel is made, before that the clock's own copy,
// which a setter keeps up to date either way.
QString PanelText(const QLineEdit* field, const QString& early) {
    // A null field means the panel is not made yet. Once it exists the control decides, since what
    // the user types there does not reach the early copy.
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
        // Changes the text without choosing a row, so it takes texts the list does not hold, such
        // as the "Wecker" that Zeitgeber_Timer sets after an alarm. It does not emit activated, so
        // no click handler runs.
        box->setEditText(text);
    }
}

// Only offers texts: alarmText returns the chosen text itself, and the tick hands that to
// AlarmRings. No code uses a row number of this list, so entries can be added or moved freely.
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

// Does its work once; later calls return at the first test, so any handler may call it. Form_Load
// gets by without it, which keeps the start quick, and everything it read must therefore be in
// early_ or model_ by the time this runs.
void Uhr::ensurePanel() {
    if (Frame1 != nullptr) {
        return;
    }
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // The layout is in twips, 15 to a pixel: 2205 puts the frame 147 pixels from the window's left
    // edge. The controls' rectangles below count from the frame's corner, not the window's.
    Frame1->setGeometry(PxRect(2205, 0, 3690, 2265));
    Frame1->setFrameShape(QFrame::NoFrame);
    // The window can be translucent and has no system background then, so the frame has to fill
    // its own; otherwise the clock's picture would show between the controls.
    Frame1->setAutoFillBackground(true);
    // The children inherit this font, except the offset field and the check boxes, which set their
    // own.
    Frame1->setFont(PanelFont());
    // The controls appear together with the frame when it is shown, except one that was hidden by
    // itself, as cmd_auto and cmd_aus hide each other.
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
        // Reached by Tab but not by a click, so pressing a button with the mouse leaves the focus
        // in the field being edited.
        b->setFocusPolicy(Qt::TabFocus);
        place(b, name, r);
        return b;
    };
    auto label = [&](const char* name, QRect r, const QString& caption) {
        auto* l = new QLabel(caption, Frame1);
        place(l, name, r);
        return l;
    };
    // The pictures act on a click, and on Space and Enter once Tab has brought the focus there.
    auto picture = [&](const char* name, QRect r, const QString& resource, bool hand,
                       const QString& purpose, void (Uhr::*handler)()) {
        auto* l = new ClickLabel(Frame1);
        place(l, name, r);
        l->setPixmap(SvgPixmap(resource, r.size(), devicePixelRatioF()));
        l->setAccessibleName(purpose);
        if (hand) {
            l->setCursor(Qt::PointingHandCursor);
        }
        connect(l, &ClickLabel::clicked, this, [this, handler] { (this->*handler)(); });
        l->installEventFilter(this); // a drag over it moves the clock, as over the panel
        return l;
    };
    QStringList faceNumbers;
    // Row and face number are the same, which Combo1_Click relies on when it takes the index as
    // the face.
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
    txtWorldtime->setFont(OffsetFont());
    NarrowTextMargins(txtWorldtime);
    txtWorldtime->installEventFilter(this);
    Label3 = label("Label3", PxRect(630, 1125, 540, 240), QStringLiteral("Größe:"));
    txtHeight = new QLineEdit(early_.size, Frame1);
    place(txtHeight, "txtHeight", PxRect(1155, 1080, 645, 330));
    txtHeight->installEventFilter(this);
    Check1 = new CaptionCheckBox(QStringLiteral("immer im Vordergrund"), Frame1);
    place(Check1, "Check1", PxRect(1890, 1080, 1695, 285));
    Check1->setFont(SmallSerifFont());
    Check1->setChecked(early_.onTop);
    // The caption is taken from the model, as Form_Load may already have switched the digital
    // labels off.
    cmd_ais = button("cmd_ais", PxRect(210, 1440, 1800, 330), digitalCaption());
    cmdKW = button("cmdKW", PxRect(2055, 1440, 690, 330), QStringLiteral("KW ?"));
    chkArb = new CaptionCheckBox(QStringLiteral("Arb.Zeit Fenster beim Start laden"), Frame1);
    place(chkArb, "chkArb", PxRect(210, 1800, 1590, 375));
    chkArb->setFont(SmallSerifFont());
    chkArb->setChecked(early_.loadWorkTime);
    cmdAZeit = button("cmdAZeit", PxRect(1785, 1845, 960, 285), QStringLiteral("Arb.Zeit"));
    img_exit =
        picture("img_exit", PxRect(2835, 1530, 600, 615), QStringLiteral(":/icons/img_exit.svg"),
                true, QStringLiteral("Beenden"), &Uhr::img_exit_Click);
    Image1 = picture("Image1", PxRect(2940, 0, 555, 420), QStringLiteral(":/icons/image1.svg"),
                     true, QStringLiteral("Weltzeituhr im Browser öffnen"), &Uhr::Image1_Click);
    imgOpen = picture("imgOpen", PxRect(0, 225, 135, 1605), QStringLiteral(":/icons/img_open.svg"),
                      false, QStringLiteral("An den rechten Bildschirmrand"), &Uhr::imgOpen_Click);
    imgRight =
        picture("imgRight", PxRect(3570, 270, 135, 1605), QStringLiteral(":/icons/img_right.svg"),
                false, QStringLiteral("An den rechten Bildschirmrand, Einstellungen schließen"),
                &Uhr::imgRight_Click);

    Frame1->installEventFilter(this);
    connect(cmd_ok, &QPushButton::clicked, this, [this] { closePanel(); });
    connect(cmdKW, &QPushButton::clicked, this, [this] { cmdKW_Click(); });
    // activated comes only from the user's choice. When the clock itself writes a city or an
    // offset, this handler does not run and nothing goes round in a circle.
    connect(txtStadt, &QComboBox::activated, this, [this] { txtStadt_Click(); });
    connect(cmd_auto, &QPushButton::clicked, this, [this] { cmd_auto_Click(); });
    connect(cmd_aus, &QPushButton::clicked, this, [this] { cmd_aus_Click(); });
    connect(chkArb, &QCheckBox::clicked, this, [this] { chkArb_Click(); });
    connect(cmdAZeit, &QPushButton::clicked, this, [this] { cmdAZeit_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Combo1, &QComboBox::activated, this, [this](int index) { Combo1_Click(index); });
    connect(cmd_ais, &QPushButton::clicked, this, [this] { cmd_ais_Click(); });
    storeSoon_.watch(txtStadt);
    storeSoon_.watch(txtWorldtime);
    storeSoon_.watch(txtHeight);

    // Names for screen readers where a control has no caption of its own.
    SetAccessibleNames({
        {Combo1, "Zifferblatt"},
        {Wecker, "Weckzeit"},
        {txtStadt, "Stadt der Weltzeit"},
        {txtWorldtime, "Zeitversatz in Stunden"},
        {txtHeight, "Größe in Twips"},
        {cmd_ok, "weiter: die Einstellungen schließen"},
        {cmdKW, "Kalenderwoche zeigen"},
        {cmdAZeit, "Arbeitszeit öffnen"},
    });
}

void Uhr::keyPressEvent(QKeyEvent* event) {
    const bool panelOpen = Frame1 != nullptr && Frame1->isVisible();
    // The context-menu key and Shift+F10 open the panel, as a right press does; Escape closes
    // it as "weiter" does.
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    // With the panel already open the key is left to the base class. cmd_ok is used right after
    // openPanel, so openPanel has to have made the panel by the time it returns.
    if (menuKey && !panelOpen) {
        openPanel();
        cmd_ok->setFocus(Qt::ShortcutFocusReason); // the keyboard goes on in the panel
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && panelOpen) {
        closePanel();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The size as text, in twips. While the user is typing it may be empty or no number, so callers
// parse it with number() and have an answer for a failure. resizeSteps scales the digital labels
// by it.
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
    // Also called by the clock itself, when Zonen finds that the city's offset differs from the
    // field's text.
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

void Uhr::setLeavingAlarm(const QString& text, const QString& leavingTime) {
    setAlarmText(text);
    // Kept to recognise this alarm when it rings: the tick passes leavingTime_ on only if the text
    // that rang equals leavingAlarm_. If the user has picked another time since, the notification
    // gets an empty string.
    leavingAlarm_ = text;
    leavingTime_ = leavingTime;
}

void Uhr::setAlarmText(const QString& text) {
    SetPanelText(Wecker, early_.alarm, text);
}

// Lets storeValues save the box's state in a run where the panel was never opened.
bool Uhr::onTopChecked() const {
    return Check1 ? Check1->isChecked() : early_.onTop;
}

bool Uhr::loadWorkTimeChecked() const {
    return chkArb ? chkArb->isChecked() : early_.loadWorkTime;
}

// Names what the next click will do, not the present state. cmd_ais_Click reads the state back
// from this text, so the wording in both places must agree.
QString Uhr::digitalCaption() const {
    return model_.lbl_time.visible ? QStringLiteral("Digitalanzeigen aus")
                                   : QStringLiteral("Digitalanzeigen an");
}

// --- handlers ------------------------------------------------------------------------------

void Uhr::Check1_Click() {
    ensurePanel();
    // Written at once rather than through storeSoon_.
    writeSettings(settings_, {{UhrKey::Check1_Value,
                               Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0")}});
    if (Check1->isChecked()) {
        TopWindow();
    } else {
        // Unchecked: out of the topmost layer at once.
        topmost_ = false;
        // topmost_ has to be cleared along with this call, because followCompositor passes it to
        // SetKeepAbove whenever it makes the native window anew.
        SetKeepAbove(*this, false);
    }
}

void Uhr::Combo1_Click(int index) {
    // An index of -1, a combo box's sign for no row, ends here too, so selectFace only gets faces
    // that exist.
    if (index < 0 || index >= FacePictures::Count) {
        return;
    }
    selectFace(index);
    lbl_TYPE = QString::number(index);
    PaintFace();
    storeSoon_.now(); // the face among the others
}

void Uhr::cmd_ais_Click() {
    ensurePanel();
    // A worked case: the labels are visible and the button reads "Digitalanzeigen aus", so on is
    // false, both labels are hidden, the caption turns to "Digitalanzeigen an" and Digi to "OFF".
    // The visibility must be set before digitalCaption reads it.
    const bool on = cmd_ais->text() != QLatin1String("Digitalanzeigen aus");
    model_.lbl_time.visible = model_.lbl_date.visible = on;
    cmd_ais->setText(digitalCaption());
    Digi = on ? QStringLiteral("ON") : QStringLiteral("OFF");
    update();
    storeSoon_.now();
}

void Uhr::txtHeight_KeyPress(char16_t code) {
    ensurePanel();
    // 13 is the Enter key; an empty field leaves the clock and the panel as they are.
    if (code != 13 || txtHeight->text().isEmpty()) {
        return;
    }
    if (const std::optional<double> size = number(txtHeight->text())) {
        setHeight(boundedSide(*size));
        // Shows the height really applied, in whole pixels: 2225 twips are 148.33 pixels, so the
        // clock gets 148 and the field reads 2220, if the bounds allow it. It is written before
        // setWidth, whose resize steps take the labels' scale from this text.
        txtHeight->setText(QString::number(Height()));
    } else {
        txtHeight->setText(QStringLiteral("2220"));
    }
    setWidth(Height());
    hidePanel();
    Rund();
    storeSoon_.now();
}

void Uhr::hidePanel() {
    if (Frame1 == nullptr) {
        return;
    }
    // Keys typed at the round clock must not go on into a hidden field: the focus goes to the
    // window itself, which takes no text.
    // Also while another window has the keyboard (the time sheet runs closeIt): the field this
    // window would give the focus back to when it is next active.
    const QWidget* kept = focusWidget();
    // isAncestorOf is false for the widget itself, hence the separate test for the frame. The
    // focus moves before the frame is hidden, since Qt would otherwise pass it on to a widget of
    // its own choice.
    if (Frame1->isAncestorOf(QApplication::focusWidget()) || Frame1->isAncestorOf(kept) ||
        kept == Frame1) {
        setFocus(Qt::OtherFocusReason);
    }
    Frame1->hide();
}

// Applies the size field, makes the window square again and hides the panel, but stores nothing;
// closePanel adds that. A text that is no number keeps the present height, and the field then
// shows it.
void Uhr::closeIt() {
    if (const std::optional<double> size = number(sizeText())) {
        setHeight(boundedSide(*size));
    } else {
        setSizeText(QStringLiteral("2220"));
    }
    setSizeText(QString::number(Height()));
    setWidth(Height());
    hidePanel();
    Rund();
}

void Uhr::closePanel() {
    closeIt();
    storeSoon_.now(); // the size it applied, with the panel's other values
}

bool Uhr::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Delete, the arrows and Tab type no character: they are not filtered
        const std::optional<char16_t> typed = TypedCharacter(*key);
        // Escape closes the panel from this field as from every other control.
        if (watched == txtWorldtime && typed && key->key() != Qt::Key_Escape &&
            !OffsetKeyPasses(*typed)) {
            return true; // the typed character is dropped
        }
        // The key is not held back: after the size is applied the field still receives its Enter.
        if (watched == txtHeight && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            txtHeight_KeyPress(13);
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool picture =
            watched == img_exit || watched == Image1 || watched == imgOpen || watched == imgRight;
        // Mouse events of the frame stop here, so they do not travel on to the window as its own.
        // Those of a picture go on, because ClickLabel needs the press and the release to make a
        // click. The position handed over is relative to the watched widget.
        if (watched == Frame1 || picture) {
            if (event->type() == QEvent::MouseMove) {
                mouseMoveOn(Element::Panel, mouse->position(), mouse->buttons());
            }
            // a press on the panel records nothing; a picture takes its own clicks
            return !picture;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// --- panel commands ------------------------------------------------------------------------

const QString Uhr::WorldClockAddress = QStringLiteral("https://www.timeanddate.com/worldclock/");

bool Uhr::ShellExec(const QString& Path, int WindowStyle, const QString& Operation) {
    Q_UNUSED(WindowStyle);
    // Returns false for any operation but "open" and where the services offer no way to open an
    // address. WindowStyle has no effect.
    if (Operation != QLatin1String("open") || !services_.openUrl) {
        return false;
    }
    return services_.openUrl(QUrl(Path));
}

void Uhr::img_exit_Click() {
    close(); // the unload stores the settings and ends the program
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
    // Changes nothing in the present run: Form_Load reads the value at the next start and then
    // opens the work time window.
    writeSettings(settings_, {{UhrKey::chkArb_Value,
                               chkArb->isChecked() ? QStringLiteral("1") : QStringLiteral("0")}});
}

void Uhr::imgOpen_Click() {
    const QRect screen = screenTwips();
    // Puts the window's right edge on the screen's, leaving its height on the screen alone. On a
    // screen 1920 pixels wide, 28800 twips, a clock of 2220 twips goes to 26580, pixel 1772.
    setLeft(screen.x() + screen.width() - Width());
}

void Uhr::imgRight_Click() {
    // A size field that is no number docks as for the default size.
    const QRect screen = screenTwips();
    // Reckons with the side the clock will have once closePanel has applied the field, as Width()
    // is still that of the open panel here.
    setLeft(screen.x() + screen.width() - boundedSide(number(sizeText()).value_or(DefaultSide)));
    closePanel();
}

void Uhr::cmdKW_Click() {
    ensurePanel();
    // Worked out on the click only, from the date the last tick saw.
    cmdKW->setText(QStringLiteral("KW ") + QString::fromStdString(WeekOfYear(Ymd(today_))));
}

void Uhr::txtStadt_Click() {
    // Writes the city's offset into its field; a text that names no known city leaves the offset
    // alone. The hands follow at the next tick, which counts the jump as the user's: going from 0
    // to 2 hours moves the previous moment by 7200 seconds as well, so alarm times in between do
    // not ring.
    Zonen();
}

void Uhr::cmd_auto_Click() {
    ensurePanel();
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // The entry is made from the running program's own folder and file name, so it names the place
    // the program was started from.
    const bool written = SetAutoRun(
        services_.configFolder, QStringLiteral("Uhr"),
        autoRunValueData(QDir::toNativeSeparators(program.absolutePath()), program.fileName()));
    services_.messages->inform(QStringLiteral("Uhr"),
                               written ? QStringLiteral("Eintrag war erfolgreich.")
                                       : QStringLiteral("Eintrag war nicht erfolgreich."));
    // After a failed write both buttons stay as they were, and the user can try again.
    if (written) {
        cmd_auto->hide();
        cmd_aus->show();
    }
}

void Uhr::cmd_aus_Click() {
    ensurePanel();
    // The name has to be the one cmd_auto_Click registers, or the entry would not be found.
    RemoveAutoRun(services_.configFolder, QStringLiteral("Uhr"));
    services_.messages->inform(QStringLiteral("Uhr"), QStringLiteral("Eintrag gelöscht"));
    cmd_aus->hide();
    cmd_auto->show();
}

} // namespace uhr
