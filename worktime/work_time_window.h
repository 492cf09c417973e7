#pragma once

#include "core/number_text.h"
#include "core/uptime.h"
#include "core/unfiled_days.h"
#include "core/work_time.h"
#include "worktime/small_clock.h"
#include "worktime/week_overview_plugin.h"
#include "worktime/sheet_look.h"
#include "platform/file_replace.h"
#include "widgets/save_soon.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLine>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace uhr {

class ClockLink;
class FocusTrail;
class PathTester;
class SettingsStore;
struct Services;

// The working-time window "Arbeitszeit": the day's entry, the weekly table, the list export,
// the archive folder, the two clear buttons, the help line and a small clock. All places and
// sizes it reports are in twips.
class frmZeit : public QWidget {
    Q_OBJECT
public:
    frmZeit(Services& services, SettingsStore& settings, ClockLink& clock,
            QWidget* parent = nullptr);
    ~frmZeit() override;

    // --- start-up, tick and close
    void Form_Load();
    // Writes the 22 settings; runs once, when the window closes.
    void Form_Unload();
    void Zeitgeber_Timer();
    void imgClock_Click();
    void Image1_Click();

    // The window's outer place and size, with the frame the window manager gives it.
    [[nodiscard]] int Left() const;
    [[nodiscard]] int Top() const;
    [[nodiscard]] int Width() const;
    [[nodiscard]] int Height() const;

    // --- day entry
    // Whether a typed character reaches one of the four time boxes.
    [[nodiscard]] static bool TimeKeyPasses(char16_t code);
    // geht_h and geht_min share their change and click handling: the clock's alarm text.
    void geht_Change();
    void Label1_Click();
    // A right press on "kommt-->": the first moment at the computer today, else as a click.
    void Label1_RightClick();
    // The break taken over from the times away: minutes into pause_min, saved at once.
    void takeBreak(int minutes);
    // A right press on the break's caption Label3, or the entry atop pause_min's context menu:
    // today's times away worth a break and not taken yet, taken over at the user's Yes.
    void offerAwayBreaks();
    // A word of the program's in the help line, kept until something else writes it.
    void tellHelp(const QString& text);
    void Label2_Click();
    void cmd_calc_Click();

    // --- the days not filed
    // A right press on lblWoche(i), and the entry atop the context menu of txt_woche(i): a
    // Ja/Nein box offers the day not filed, or a box says why nothing can be offered.
    void lblWoche_RightClick(int day);
    // Files the day's row as "calc" would have on that day, saves and says so in the help line;
    // false when a field is no number (told, nothing filed).
    bool fileUnfiledDay(const UnfiledDay& day);
    // The context menu of txt_woche(i), shown: the entry for its day atop the field's own.
    QMenu* txt_woche_Menu(int day, QPoint globalPos);

    // --- weekly list
    void cmd_Liste_Click();
    void Speichern();
    // at: where the list was clicked, in the window; the focus goes to a field there.
    void List1_Click(std::optional<QPoint> at = std::nullopt);

    // --- archive folder
    void cmd_Ablage_Click();
    void Pfad_Change();
    void lblX_Click();
    void Ordner_Click();
    // A right press on the folder picture: the window "Wochenübersicht" of the user's lists.
    void showWeekOverview();
    // The overview of a week-numbering year; orYearBefore: the year before when the year has no
    // list and that one has.
    void showWeekOverview(int year, bool orYearBefore);
    // Where the overview's library is looked for (a test's build has its own).
    void setWeekOverviewFolders(QStringList folders) { weekOverviewFolders_ = std::move(folders); }
    [[nodiscard]] QWidget* weekOverview() const { return weekOverview_; }
    // True while the verdict for the latest text of Pfad has not reached the help line.
    [[nodiscard]] bool pathTestPending() const;
    // True while an export or the opening of the folder waits for the archive folder.
    [[nodiscard]] bool archiveWorkPending() const;
    // How the archive folder is tested (FolderExists); the path test runs it off this thread.
    void setFolderTest(std::function<bool(const QString&)> folderTest);
    // How long the close waits for an export that still waits for the archive folder.
    void setExportWaitAtClose(std::chrono::milliseconds wait) { exportWaitAtClose_ = wait; }

    // --- reset and clear
    void lblDel_Click();
    void cmdAll_Click();

    // --- help line
    void ComputerZeit();
    void Erklaer_Click();

    // The controls, named as in the layout.
    LinedFrame* Frame1 = nullptr;
    LinedFrame* Frame2 = nullptr;
    LinedFrame* Frame3 = nullptr;
    QPushButton* cmd_calc = nullptr;
    QLineEdit* diff_h = nullptr;
    QLabel* Label10 = nullptr;
    ClickLabel* cmdAll = nullptr;
    QLabel* lblUser = nullptr;
    QLabel* lblInfo2 = nullptr;
    ClickLabel* Erklaer = nullptr;
    // The legal hint of the last calc, below the weekly table, where no other text is written.
    QLabel* lblHinweis = nullptr;
    SmallClock* imgClock = nullptr;
    ClickLabel* Image1 = nullptr;
    QListWidget* List1 = nullptr;

    ClickLabel* Label1 = nullptr;
    ClickLabel* Label2 = nullptr;
    QComboBox* kommt_h = nullptr;
    QComboBox* geht_h = nullptr;
    QComboBox* kommt_min = nullptr;
    QComboBox* geht_min = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label4 = nullptr;

    QLabel* Label3 = nullptr;
    QLineEdit* pause_min = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Arbeitszeit = nullptr;

    ClickLabel* lblDel = nullptr;
    QLabel* Label12 = nullptr;
    std::array<QLabel*, 2> Label5{};
    QLineEdit* Pfad = nullptr;
    ClickLabel* lblX = nullptr;
    QPushButton* cmd_Ablage = nullptr;
    std::array<QLabel*, 5> lblWoche{};
    std::array<QLineEdit*, 5> txt_woche{};
    std::array<QLabel*, 5> lbl_Minuten{};
    std::array<QLineEdit*, 5> txt_KTRAEGER{};
    std::array<QLineEdit*, 5> Text1{};
    QLineEdit* gesamt = nullptr;
    QLabel* lbl_gesamtmin = nullptr;
    ClickLabel* Ordner = nullptr;
    QPushButton* cmd_Liste = nullptr;

    QTimer Zeitgeber;

    // The window's lines, in twips.
    static constexpr QLine Line1{105, 1440, 5865, 1440};
    static constexpr QLine Line4{2625, 4320, 2625, 120};
    static constexpr QLine Line2{960, 2280, 3000, 2280}; // in Frame3
    static constexpr QLine Line3{2040, 120, 2040, 2640}; // in Frame3

    // The small clock's hands, in twips.
    TwipsLine StdZ, MinZ, SecZ;

    // State the window keeps beside its controls.
    QString lbl_startzeit;          // the load time, hh:mm:ss
    std::optional<int> todayMarker; // today's row (the marked Woche(i)); none at the weekend
    QDate loadDay;                  // the day the window was loaded
    std::uint64_t pc_ms = 0;
    std::int32_t pc_h = 0;
    std::int32_t pc_min = 0;
    double alte_hoehe = 0;

    // The colour the window gives text that is not red.
    [[nodiscard]] static QColor windowTextColour();

signals:
    // The path test's verdict reached the help line.
    void pathVerdictShown();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectControls();
    // The right press on the weekdays' names and the entry in the menus of their hours.
    void connectUnfiledDays();
    // Names for screen readers, and the Tab order row by row as the eye reads the window.
    void describeControls();
    void armTimer();
    void placeBelowClock();
    void showPathVerdict(const QString& path, bool answered, bool folderExists);
    // The help line for a pointer moving over a control, at pos in the control.
    void pointerMovedOver(QWidget* control, QPoint pos);
    [[nodiscard]] bool isTimeBox(const QObject* object) const;
    // pause_min's own context menu with the times away on top, at the point in the field.
    void pauseMenu(QPoint at);
    void reportSaveFailure();
    // Clears a line that tells the day's arrival, which is no longer known.
    void forgetArrivalText();

    // The uptime into pc_ms, pc_h and pc_min.
    Uptime readUptime();
    [[nodiscard]] NumberFormat numberFormat() const;
    [[nodiscard]] std::optional<double> number(const QString& text) const;
    [[nodiscard]] QString numberText(double x) const;
    [[nodiscard]] WorkTimeFields fields() const;
    // The balance, the minutes and the totals as computed, with their colours.
    void showComputed(const WorkTimeFields& fields);
    // Tells the user which field holds what when a computation stopped.
    void reportFieldError(const FieldError& error);
    [[nodiscard]] QString fieldErrorText(const FieldError& error) const;
    [[nodiscard]] QString fieldCaption(const std::string& field) const;
    void colourDay(int day);

    Services& services_;
    SettingsStore& settings_;
    ClockLink& clock_;
    PathTester* pathTester_ = nullptr;
    FocusTrail* focusTrail_ = nullptr;
    std::function<bool(const QString&)> folderTest_;
    // The values the unload stores, also saved soon after they change.
    bool storeValues();
    SaveSoon storeSoon_{[this] { storeValues(); }};
    // The week's list of the given week as the fields hold it now; error says which field is
    // no number.
    [[nodiscard]] QStringList weekList(const QString& week, std::optional<FieldError>& error) const;
    // An export on its way to the archive folder, shared with its job on the worker. One per
    // folder: while a hung share keeps its list, another folder's list is written at once.
    struct ExportRun;
    // What the close waits on: every run's job says here that it ended.
    struct ExportEnds;
    std::vector<std::shared_ptr<ExportRun>> exports_; // in the order of the clicks
    std::shared_ptr<ExportEnds> exportEnds_;
    std::chrono::milliseconds exportWaitAtClose_{3000};
    // The export's report, once its job has ended.
    void finishExport(const std::shared_ptr<ExportRun>& run);
    // The report's text of a run that ended; shows its list.
    QString exportReport(const ExportRun& run);
    // Takes the run off the exports that wait; false when it was no longer among them.
    bool dropExport(const std::shared_ptr<ExportRun>& run);
    // The close waits a few seconds for every export still on its way, then tells in one
    // message what was saved and what not.
    void awaitExportAtClose();
    // A report of the export: a message box, or standard error when the system ends the program.
    void tellExport(const QString& text);
    // The list button for the folder in Pfad: waiting while that folder's export waits.
    void showListButton();
    [[nodiscard]] bool exportWaitsFor(const QString& folder) const;
    // The list button's caption for the current week.
    [[nodiscard]] QString listCaption() const;
    // The window shown and raised with data; false when the library is missing (and said so).
    bool openWeekOverview(const WeekOverviewData& data);
    // New data for the window if it is still open.
    void fillWeekOverview(const WeekOverviewData& data);
    // The folder gave no answer in time: the window says so.
    void showOverviewSilence();
    static constexpr std::chrono::milliseconds OverviewSilentAfter{5000};
    QTimer overviewSilence_;
    std::optional<WeekOverviewData> overviewWaiting_; // what the window says without an answer
    std::uint64_t overviewRequest_ = 0;
    QStringList weekOverviewFolders_;
    QPointer<QWidget> weekOverview_;
    // Work that waits for the archive folder, on the path tester's thread for that folder; what
    // job returns runs here afterwards. archiveWorkPending() holds until it has run. False when it
    // cannot run. When every thread is held by other folders for a while, refused runs here
    // instead.
    bool runArchiveJob(const std::string& key, const QString& folder,
                       std::function<std::function<void()>()> job,
                       std::function<void()> refused = {});
    std::map<std::string, std::uint64_t> archiveJobs_; // the newest job of each key
    std::uint64_t archiveGeneration_ = 0;
    bool loaded_ = false;
    // Placed before the window manager framed the window: placed again once the frame is known.
    bool placeWithFrame_ = false;
    bool unloaded_ = false;
};

} // namespace uhr
