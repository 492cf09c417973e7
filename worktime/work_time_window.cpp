#include "worktime/work_time_window.h"

#include "worktime/archive_folder.h"
#include "worktime/help_texts.h"
#include "worktime/week_overview.h"
#include "worktime/sheet_look.h"
#include "widgets/clock_link.h"
#include "platform/folder_access.h"
#include "widgets/list_box.h"
#include "platform/services.h"
#include "widgets/svg_pixmap.h"
#include "widgets/typed_key.h"
#include "widgets/control_looks.h"
#include "widgets/focus_trail.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace uhr {

namespace {

// The ":/" prefix addresses Qt's resource system, so the pictures are not looked up as files on
// disk.
const QString ExitPicture = QStringLiteral(":/worktime/worktime/pictures/exit.svg");
const QString FolderPicture = QStringLiteral(":/worktime/worktime/pictures/folder.svg");

// The window's design size; the load shows only the upper 5000 twips.
constexpr int DesignWidth = 9885;
// At 15 twips per pixel the design size is 659 by 499 pixels. List1 starts at 5250 twips, so it
// lies below the 5000 that the load shows.
constexpr int DesignHeight = 7485;

// Both ends are included, and a from above to gives an empty list. Numbers(0, 59, 2) gives "00" to
// "59", Numbers(1, 23, 1) gives "1" to "23".
QStringList Numbers(int from, int to, int digits) {
    QStringList items;
    for (int i = from; i <= to; ++i) {
        // digits is a minimum width filled with zeros: 7 becomes "07" with two digits, while 12
        // stays "12" even with one.
        items << QStringLiteral("%1").arg(i, digits, 10, QLatin1Char('0'));
    }
    return items;
}

// Sets name and place in pixels, relative to the widget's parent, and hands the same pointer back
// so that a control can be made and placed in one expression. The name matters at run time:
// connectControls finds the controls of the help line by it, so a changed name silently loses the
// help for that control.
template <typename Widget>
Widget* Place(Widget* widget, const QString& name, QRect rect) {
    widget->setObjectName(name);
    widget->setGeometry(rect);
    return widget;
}

// A plain caption, aligned to the top left. Callers that need another alignment set it afterwards,
// as lblUser and the day names do.
QLabel* Label(QWidget* parent, const QString& name, QRect rect, const QString& caption,
              const QColor& text) {
    auto* label = Place(new QLabel(caption, parent), name, rect);
    SetTextColour(label, text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A yellow label that acts as a button.
ClickLabel* YellowButton(QWidget* parent, const QString& name, QRect rect, const QString& caption,
                         const QColor& text, const QFont& font) {
    auto* label = Place(new ClickLabel(caption, parent), name, rect);
    SetBackground(label, colour::Yellow);
    SetTextColour(label, text);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// The picture is drawn once, in the size of rect and for the pixel ratio the parent has while the
// controls are built. Scaled contents then fit the pixmap to the label whatever its size in device
// pixels.
ClickLabel* Picture(QWidget* parent, const QString& name, QRect rect, const QString& resource) {
    auto* label = Place(new ClickLabel(parent), name, rect);
    label->setPixmap(SvgPixmap(resource, rect.size(), parent->devicePixelRatioF()));
    label->setScaledContents(true);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

QLineEdit* TextBox(QWidget* parent, const QString& name, QRect rect) {
    return Place(new QLineEdit(parent), name, rect);
}

// The box has to be editable: connectControls and isTimeBox use its lineEdit() without asking
// whether there is one. The explicit template argument makes Place return the base type that the
// members are declared with.
QComboBox* TimeBox(QWidget* parent, const QString& name, QRect rect, const QStringList& items) {
    return Place<QComboBox>(new ListBox(parent, items, QString()), name, rect);
}

// Controls made with this frame as parent are placed relative to its corner, not to the window's.
LinedFrame* Frame(QWidget* parent, const QString& name, QRect rect) {
    auto* frame = Place(new LinedFrame(parent), name, rect);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken); // an etched line, without a caption
    SetBackground(frame, Qt::black);
    return frame;
}

// Converts the two end points one by one. Line1, from 105,1440 to 5865,1440 twips, becomes 7,96 to
// 391,96 in pixels.
QLine PxLine(const QLine& twips) {
    return {Px(twips.x1()), Px(twips.y1()), Px(twips.x2()), Px(twips.y2())};
}

// The object name of a control in a row: Indexed("txt_woche", 3) gives "txt_woche(3)", the field
// of Thursday, as the count starts at 0 for Monday.
QString Indexed(const char* name, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

} // namespace

frmZeit::frmZeit(Services& services, SettingsStore& settings, ClockLink& clock, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(services), settings_(settings), clock_(clock),
      folderTest_([](const QString& path) { return FolderExists(path); }) {
    setObjectName(QStringLiteral("frmZeit"));
    setWindowTitle(QStringLiteral("Arbeitszeit"));
    setFont(SansFont(8.25));
    SetBackground(this, Qt::black);
    resize(Px(DesignWidth), Px(DesignHeight));
    setMouseTracking(true);

    pathTester_ = new PathTester(folderTest_, this);
    focusTrail_ = new FocusTrail(this);
    buildControls();
    connectControls();
    describeControls();
    weekOverviewFolders_ = WeekOverviewFolders(QCoreApplication::applicationDirPath());
}

// The controls are children of the window or of its frames and are deleted by Qt, so the control
// pointers own nothing. The members, storeSoon_ and the timer among them, go before the child
// widgets do.
frmZeit::~frmZeit() = default;

void frmZeit::buildControls() {
    const QFont sansBold = SansFont(8.25, true);

    // Labels first: what the original drew on the window itself lies beneath the fields.
    Label10 = Label(this, QStringLiteral("Label10"), PxRect(1305, 1680, 255, 255),
                    QStringLiteral(":"), colour::LightGrey);
    lblInfo2 = Label(this, QStringLiteral("lblInfo2"), PxRect(90, 0, 5790, 255),
                     QStringLiteral("Arbeitszeit "), colour::LightGrey);
    lblUser = Label(this, QStringLiteral("lblUser"), PxRect(7830, 60, 1035, 285),
                    QStringLiteral("User"), colour::Silver);
    lblUser->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Erklaer = Place(new ClickLabel(this), QStringLiteral("Erklaer"), PxRect(2625, 360, 4350, 1185));
    SetTextColour(Erklaer, colour::Yellow);
    Erklaer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Erklaer->setWordWrap(true);
    // The help line follows the pointer; the keyboard passes it by.
    Erklaer->setFocusPolicy(Qt::NoFocus);
    lblHinweis = Label(this, QStringLiteral("lblHinweis"), PxRect(2835, 4290, 6825, 660), QString(),
                       colour::Yellow);
    lblHinweis->setWordWrap(true);
    // Over the hint the pointer is on the window's free area still, which shows the uptime.
    lblHinweis->setAttribute(Qt::WA_TransparentForMouseEvents);
    cmdAll = YellowButton(this, QStringLiteral("cmdAll"), PxRect(9060, 60, 795, 210),
                          QStringLiteral("clear all"), colour::Red, sansBold);

    // Arrival and leaving.
    Frame1 = Frame(this, QStringLiteral("Frame1"), PxRect(105, 240, 2415, 1095));
    Label4 = Label(Frame1, QStringLiteral("Label4"), PxRect(945, 120, 1365, 255),
                   QStringLiteral("[h]                  [min]"), colour::LightGrey);
    Label7 = Label(Frame1, QStringLiteral("Label7"), PxRect(1440, 360, 255, 255),
                   QStringLiteral(":"), colour::LightGrey);
    Label8 = Label(Frame1, QStringLiteral("Label8"), PxRect(1440, 720, 255, 255),
                   QStringLiteral(":"), colour::LightGrey);
    Label1 = YellowButton(Frame1, QStringLiteral("Label1"), PxRect(60, 405, 825, 255),
                          QStringLiteral("kommt-->"), Qt::black, SerifFont(6.75, true));
    Label2 = YellowButton(Frame1, QStringLiteral("Label2"), PxRect(60, 765, 825, 255),
                          QStringLiteral("geht-->"), Qt::black, SerifFont(8.25, true));
    const QStringList hours = Numbers(1, 23, 1);
    const QStringList minutes = Numbers(0, 59, 2);
    kommt_h = TimeBox(Frame1, QStringLiteral("kommt_h"), PxRect(840, 360, 615, 315), hours);
    geht_h = TimeBox(Frame1, QStringLiteral("geht_h"), PxRect(840, 720, 615, 315), hours);
    kommt_min = TimeBox(Frame1, QStringLiteral("kommt_min"), PxRect(1560, 360, 735, 315), minutes);
    geht_min = TimeBox(Frame1, QStringLiteral("geht_min"), PxRect(1560, 720, 735, 315), minutes);

    // Break and daily target.
    Frame2 = Frame(this, QStringLiteral("Frame2"), PxRect(7830, 300, 1815, 1095));
    Label3 = Label(Frame2, QStringLiteral("Label3"), PxRect(120, 240, 1095, 255),
                   QStringLiteral("Pause [min]:"), colour::LightGrey);
    Label6 = Label(Frame2, QStringLiteral("Label6"), PxRect(120, 720, 975, 255),
                   QStringLiteral("Arbeitszeit[h]:"), colour::LightGrey);
    pause_min = TextBox(Frame2, QStringLiteral("pause_min"), PxRect(1200, 240, 375, 285));
    // The target is as wide as the break above it: in the layout's 255 twips (17 pixels) the
    // stand-in font's "7,5" (16 pixels) scrolled to ",5", as Qt keeps 8 pixels for frame, margins
    // and cursor. Nothing lies to its right in the frame.
    Arbeitszeit = TextBox(Frame2, QStringLiteral("Arbeitszeit"), PxRect(1200, 720, 375, 285));
    // So that three digits of a break fit too.
    for (QLineEdit* small : {pause_min, Arbeitszeit}) {
        NarrowTextMargins(small);
    }

    // The day's balance and the button that files it.
    diff_h = TextBox(this, QStringLiteral("diff_h"), PxRect(1575, 1995, 855, 285));
    diff_h->setAlignment(Qt::AlignCenter);
    diff_h->hide();
    cmd_calc = Place(new QPushButton(QStringLiteral("calc"), this), QStringLiteral("cmd_calc"),
                     PxRect(105, 1560, 2415, 375));
    cmd_calc->setFont(sansBold);

    // The weekly table and the archive folder.
    Frame3 = Frame(this, QStringLiteral("Frame3"), PxRect(2835, 1470, 6825, 2775));
    Frame3->setMouseTracking(true);
    Frame3->addLine(PxLine(Line2));
    Frame3->addLine(PxLine(Line3));
    lblDel = YellowButton(Frame3, QStringLiteral("lblDel"), PxRect(120, 210, 945, 210),
                          QStringLiteral("löschen"), colour::Red, sansBold);
    Label12 = Label(Frame3, QStringLiteral("Label12"), PxRect(1200, 120, 1815, 255),
                    QStringLiteral("in [h]:              in [min] :"), colour::LightGrey);
    Label5[0] = Label(Frame3, QStringLiteral("Label5(0)"), PxRect(3000, 150, 1005, 255),
                      QStringLiteral("Kostenträger:"), colour::LightGrey);
    Label5[1] = Label(Frame3, QStringLiteral("Label5(1)"), PxRect(4125, 150, 1005, 255),
                      QStringLiteral("Beschreibung:"), colour::LightGrey);

    const std::array<QString, 5> days{QStringLiteral("Montag"), QStringLiteral("Dienstag"),
                                      QStringLiteral("Mittwoch"), QStringLiteral("Donnerstag"),
                                      QStringLiteral("Freitag")};
    constexpr std::array<int, 5> labelTops{525, 840, 1200, 1560, 1920};
    constexpr std::array<int, 5> hourTops{480, 840, 1200, 1560, 1920};
    constexpr std::array<int, 5> textTops{450, 810, 1170, 1530, 1920};
    for (int i = 0; i < 5; ++i) {
        const auto r = static_cast<std::size_t>(i);
        const bool thursday = i == 3;
        lblWoche[r] = Label(Frame3, Indexed("lblWoche", i),
                            PxRect(thursday ? 210 : 315, labelTops[r], thursday ? 855 : 750, 225),
                            days[r], colour::Yellow);
        lblWoche[r]->setAlignment(Qt::AlignRight | Qt::AlignTop);
        txt_woche[r] =
            TextBox(Frame3, Indexed("txt_woche", i), PxRect(1200, hourTops[r], 735, 285));
        lbl_Minuten[r] = Label(Frame3, Indexed("lbl_Minuten", i),
                               PxRect(2160, hourTops[r], 735, 255), QString(), colour::PaleYellow);
        lbl_Minuten[r]->setFrameShape(QFrame::Box);
        txt_KTRAEGER[r] =
            TextBox(Frame3, Indexed("txt_KTRAEGER", i), PxRect(3000, textTops[r], 915, 285));
        Text1[r] = TextBox(Frame3, Indexed("Text1", i), PxRect(3930, textTops[r], 2760, 285));
    }
    gesamt = TextBox(Frame3, QStringLiteral("gesamt"), PxRect(1200, 2385, 735, 285));
    gesamt->setFont(sansBold);
    lbl_gesamtmin = Label(Frame3, QStringLiteral("lbl_gesamtmin"), PxRect(2160, 2400, 735, 255),
                          QString(), colour::PaleYellow);
    SetBackground(lbl_gesamtmin, colour::Grey);
    lbl_gesamtmin->setFrameShape(QFrame::Box);
    Ordner = Picture(Frame3, QStringLiteral("Ordner"), PxRect(90, 2220, 480, 480), FolderPicture);
    cmd_Liste = Place(new QPushButton(QStringLiteral("Liste speichern"), Frame3),
                      QStringLiteral("cmd_Liste"), PxRect(3060, 2370, 3555, 345));
    cmd_Ablage = Place(new QPushButton(QStringLiteral("Ablage"), Frame3),
                       QStringLiteral("cmd_Ablage"), PxRect(5850, 145, 855, 255));
    cmd_Ablage->setFont(SerifFont(6.75, true));
    // The archive folder's field covers the table's headings while it is open.
    Pfad = TextBox(Frame3, QStringLiteral("Pfad"), PxRect(90, 130, 5355, 285));
    SetBackground(Pfad, colour::Yellow);
    Pfad->hide();
    lblX = YellowButton(Frame3, QStringLiteral("lblX"), PxRect(5490, 145, 345, 225),
                        QStringLiteral("X"), Qt::black, sansBold);
    lblX->hide();

    // The pictures: the small clock, and the exit above its corner.
    imgClock =
        Place(new SmallClock(this), QStringLiteral("imgClock"), PxRect(210, 2100, 2205, 2205));
    imgClock->setCursor(Qt::PointingHandCursor);
    Image1 = Picture(this, QStringLiteral("Image1"), PxRect(105, 3780, 600, 630), ExitPicture);

    List1 = Place(new QListWidget(this), QStringLiteral("List1"), PxRect(5850, 5250, 3705, 1815));
    List1->hide();

    for (QLabel* colon : {Label10, Label7, Label8}) {
        colon->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        colon->setIndent(2); // into the gap between the boxes
    }
    for (QLabel* caption : {Label4, Label3, Label6, Label12, Label5[0], Label5[1]}) {
        FitToText(caption);
    }
    for (QLabel* day : lblWoche) {
        FitToText(day);
    }
}

void frmZeit::connectControls() {
    for (QComboBox* box : {kommt_h, kommt_min, geht_h, geht_min}) {
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }
    // The hint is for the day as calc saw it.
    for (QComboBox* box : {kommt_h, kommt_min, geht_h, geht_min}) {
        connect(box, &QComboBox::editTextChanged, lblHinweis, &QLabel::clear);
    }
    connect(pause_min, &QLineEdit::textChanged, lblHinweis, &QLabel::clear);
    for (QComboBox* box : {geht_h, geht_min}) {
        connect(box, &QComboBox::editTextChanged, this, [this] { geht_Change(); });
        connect(box, &QComboBox::activated, this, [this] { geht_Change(); });
    }
    for (QLineEdit* field : {Pfad, pause_min, Arbeitszeit}) {
        storeSoon_.watch(field);
    }
    for (const auto* fields : {&txt_woche, &Text1, &txt_KTRAEGER}) {
        for (QLineEdit* field : *fields) {
            storeSoon_.watch(field);
        }
    }
    for (QComboBox* box : {kommt_h, kommt_min, geht_h, geht_min}) {
        storeSoon_.watch(box);
    }
    // The controls that explain themselves in the help line.
    for (const HelpEntry& entry : HelpTexts()) {
        const QString name =
            QString::fromUtf8(entry.control.data(), static_cast<qsizetype>(entry.control.size()));
        if (auto* control = findChild<QWidget*>(name)) {
            control->setMouseTracking(true);
            control->installEventFilter(this);
        }
    }
    List1->viewport()->installEventFilter(this);
    connectUnfiledDays();

    // The day's commands are saved at once.
    connect(cmd_calc, &QPushButton::clicked, this, [this] {
        cmd_calc_Click();
        storeSoon_.now();
    });
    connect(Label1, &ClickLabel::clicked, this, [this] {
        Label1_Click();
        storeSoon_.now();
    });
    connect(Label1, &ClickLabel::rightClicked, this, [this] {
        Label1_RightClick();
        storeSoon_.now();
    });
    // The times away as break, without a notification: a right press on the break's caption, or
    // the break field's context menu (also its key and Shift+F10).
    Label3->installEventFilter(this);
    pause_min->installEventFilter(this);
    pause_min->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pause_min, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { pauseMenu(at); });
    connect(Label2, &ClickLabel::clicked, this, [this] {
        Label2_Click();
        storeSoon_.now();
    });
    connect(cmd_Liste, &QPushButton::clicked, this, [this] { cmd_Liste_Click(); });
    connect(cmd_Ablage, &QPushButton::clicked, this, [this] { cmd_Ablage_Click(); });
    connect(Pfad, &QLineEdit::textChanged, this, [this] { Pfad_Change(); });
    connect(lblX, &ClickLabel::clicked, this, [this] { lblX_Click(); });
    connect(Ordner, &ClickLabel::clicked, this, [this] { Ordner_Click(); });
    connect(Ordner, &ClickLabel::rightClicked, this, [this] { showWeekOverview(); });
    connect(lblDel, &ClickLabel::clicked, this, [this] { lblDel_Click(); });
    connect(cmdAll, &ClickLabel::clicked, this, [this] { cmdAll_Click(); });
    connect(Erklaer, &ClickLabel::clicked, this, [this] { Erklaer_Click(); });
    connect(imgClock, &SmallClock::clicked, this, [this] { imgClock_Click(); });
    connect(Image1, &ClickLabel::clicked, this, [this] { Image1_Click(); });
    connect(pathTester_, &PathTester::verdict, this, &frmZeit::showPathVerdict);

    overviewSilence_.setSingleShot(true);
    connect(&overviewSilence_, &QTimer::timeout, this, [this] { showOverviewSilence(); });

    Zeitgeber.setSingleShot(true);
    Zeitgeber.setTimerType(Qt::PreciseTimer);
    connect(&Zeitgeber, &QTimer::timeout, this, [this] {
        Zeitgeber_Timer();
        armTimer();
    });
}

// Replaces the test for the window and for the path tester together, so both judge a folder in the
// same way. The second line has to use the member, since the parameter has been moved from by
// then.
void frmZeit::setFolderTest(std::function<bool(const QString&)> folderTest) {
    folderTest_ = std::move(folderTest);
    pathTester_->setFolderTest(folderTest_);
}

// --- place and size in twips ---------------------------------------------------------------

int frmZeit::Left() const {
    // Measured at the outer edge of the window's frame: x = 100 pixels gives 1500 twips. On a
    // screen left of the main one the value is negative. Until the window manager has added its
    // frame, the outer and inner geometry are the same.
    return frameGeometry().x() * TwipsPerPixel;
}

int frmZeit::Top() const {
    return frameGeometry().y() * TwipsPerPixel;
}

int frmZeit::Width() const {
    return frameGeometry().width() * TwipsPerPixel;
}

int frmZeit::Height() const {
    return frameGeometry().height() * TwipsPerPixel;
}

// Read from the application's palette at each call, so a changed palette counts from the next call
// on.
QColor frmZeit::windowTextColour() {
    return QApplication::palette().color(QPalette::Text);
}

// --- events ----------------------------------------------------------------------------------

bool frmZeit::event(QEvent* event) {
    // The window manager adds its frame after the window was placed and shown: once the frame is
    // known, the placement is done again with the outer size, so that the frame's edges land on
    // the screen's.
    if (event->type() == QEvent::Move && placeWithFrame_ &&
        frameGeometry().size() != geometry().size()) {
        // Placing the window moves it, and that can raise another Move event. placeWithFrame_ has
        // to be false before that happens, or this branch is entered again. On a window without a
        // frame both sizes stay equal and the branch is not taken.
        placeBelowClock();
    }
    return QWidget::event(event);
}

void frmZeit::describeControls() {
    SetAccessibleNames({
        {Label1, "kommt: die Startzeit als Ankunft eintragen"},
        {kommt_h, "Ankunft Stunde"},
        {kommt_min, "Ankunft Minute"},
        {Label2, "geht: die jetzige Zeit als Gehen eintragen"},
        {geht_h, "Gehen Stunde"},
        {geht_min, "Gehen Minute"},
        {pause_min, "Pause in Minuten"},
        {Arbeitszeit, "Arbeitszeit in Stunden"},
        {cmd_calc, "calc: den Tag berechnen"},
        {diff_h, "Saldo des Tages"},
        {lblDel, "löschen: die Stunden der Woche auf 0 setzen"},
        {cmdAll, "clear all: die Einstellungen löschen"},
        {gesamt, "Summe der Woche in Stunden"},
        {Ordner, "Ablageordner öffnen"},
        {cmd_Ablage, "Ablage: den Ablageordner ändern"},
        {Pfad, "Ablageordner"},
        {lblX, "Ablageordner schließen und speichern"},
        {imgClock, "die Uhr hierher holen"},
        {Image1, "Arbeitszeit schließen"},
        {Erklaer, "Hilfezeile"},
        {List1, "Liste der Woche"},
    });
    // On Linux Qt gives a combo box's text as its name, "7", and leaves the name to the label
    // it is labelled by: each time box has one of its own, not shown, whose buddy it is.
    for (const auto& [box, name] :
         {std::pair{kommt_h, "Ankunft Stunde"}, std::pair{kommt_min, "Ankunft Minute"},
          std::pair{geht_h, "Gehen Stunde"}, std::pair{geht_min, "Gehen Minute"}}) {
        auto* label = new QLabel(QString::fromUtf8(name), box->parentWidget());
        label->setObjectName(box->objectName() + QStringLiteral("_name"));
        label->setBuddy(box);
        label->hide();
    }
    Ordner->setAccessibleDescription(
        QStringLiteral("Ein Rechtsklick öffnet die Wochenübersicht, ebenso die Kontextmenütaste "
                       "oder Umschalt+F10."));
    for (std::size_t i = 0; i < 5; ++i) {
        const QString day = lblWoche[i]->text();
        txt_woche[i]->setAccessibleName(day + QStringLiteral(" Stunden"));
        txt_KTRAEGER[i]->setAccessibleName(day + QStringLiteral(" Kostenträger"));
        Text1[i]->setAccessibleName(day + QStringLiteral(" Beschreibung"));
    }

    // Row by row: the day's entry, break and target, calc, the table line by line, the list
    // and its folder, the pictures.
    std::vector<QWidget*> order{cmdAll, Label1,     kommt_h,   kommt_min,   Label2,
                                geht_h, geht_min,   pause_min, Arbeitszeit, cmd_calc,
                                lblDel, cmd_Ablage, Pfad,      lblX};
    for (std::size_t i = 0; i < 5; ++i) {
        order.insert(order.end(), {txt_woche[i], txt_KTRAEGER[i], Text1[i]});
    }
    order.insert(order.end(), {gesamt, Ordner, cmd_Liste, imgClock, Image1, Erklaer});
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

// A key press gets here when the control with the focus has left it unhandled, so Escape works
// from the folder's field as well as from other controls that ignore it.
void frmZeit::keyPressEvent(QKeyEvent* event) {
    // Escape closes the archive folder's field as its "X" does.
    if (event->key() == Qt::Key_Escape && Pfad->isVisible()) {
        lblX_Click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Compares addresses only, with the box and with its inner line edit, as connectControls filters
// both.
bool frmZeit::isTimeBox(const QObject* object) const {
    for (const QComboBox* box : {kommt_h, kommt_min, geht_h, geht_min}) {
        if (object == box || object == box->lineEdit()) {
            return true;
        }
    }
    return false;
}

bool frmZeit::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == pause_min && key->key() == Qt::Key_F10 &&
            key->modifiers() == Qt::ShiftModifier) {
            pauseMenu(QPoint(pause_min->width() / 2, pause_min->height() / 2));
            return true;
        }
        if (!isTimeBox(watched)) {
            break;
        }
        // The four time boxes take digits, the comma and backspace; keys that type nothing
        // (arrows, Delete, Tab) are no characters and pass.
        const std::optional<char16_t> typed = TypedCharacter(*static_cast<QKeyEvent*>(event));
        if (typed && !TimeKeyPasses(*typed)) {
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        if (auto* control = qobject_cast<QWidget*>(watched)) {
            pointerMovedOver(control, static_cast<QMouseEvent*>(event)->position().toPoint());
        }
        break;
    case QEvent::MouseButtonPress:
        if (watched == Label3 && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            offerAwayBreaks();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == List1->viewport()) {
            List1_Click(
                mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition()).toPoint());
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Draws on the window's own surface, so child controls cover a line where they overlap it. The
// colour is taken from the application's palette at each painting, not from the window's black
// background setting.
void frmZeit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(QApplication::palette().color(QPalette::WindowText), 1));
    painter.drawLine(PxLine(Line1));
    painter.drawLine(PxLine(Line4));
}

} // namespace uhr
