// Saves what an X screen shows as PNG, or lays several PNG pictures out on one sheet.
//   uhr_x_screenshot OUT.png [X Y WIDTH HEIGHT]
//   uhr_x_screenshot --sheet OUT.png COLUMNS IN.png...
//   uhr_x_screenshot --pixel X Y       (prints the pixel's red, green and blue, 0 to 255)
//   uhr_x_screenshot --count RRGGBB TOLERANCE X Y WIDTH HEIGHT
//                                     (prints how many pixels there are of that colour, each
//                                      channel within the tolerance)
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Takes the output from argv[2], the columns from argv[3] and the pictures from argv[4] on.
// Returns the exit code: 0 when saved, 1 when saving failed, 2 without pictures.
int Sheet(int argc, char* argv[]) {
    // atoi gives 0 for text that is no number; at least 1 keeps the divisions by columns below
    // defined.
    const int columns = std::max(1, std::atoi(argv[3]));
    std::vector<QImage> pictures;
    for (int i = 4; i < argc; ++i) {
        // A file that cannot be read becomes a null image of size 0 and still takes its place, so
        // the later pictures keep their cells.
        pictures.emplace_back(QString::fromLocal8Bit(argv[i]));
    }
    if (pictures.empty()) {
        return 2;
    }
    const int gap = 8;
    int w = 0, h = 0;
    // Every cell gets the largest width and the largest height, which may come from different
    // pictures.
    for (const QImage& p : pictures) {
        w = std::max(w, p.width());
        h = std::max(h, p.height());
    }
    const int count = static_cast<int>(pictures.size());
    // Rounds up: 5 pictures in 3 columns give (5 + 2) / 3 = 2 rows.
    const int rows = (count + columns - 1) / columns;
    // One gap before each cell and one after the last: 3 columns of width 100 make 3 * 108 + 8 =
    // 332 pixels.
    QImage sheet(columns * (w + gap) + gap, rows * (h + gap) + gap, QImage::Format_RGB32);
    sheet.fill(QColor(60, 60, 60));
    QPainter painter(&sheet);
    for (int i = 0; i < count; ++i) {
        // Fills row by row: with 3 columns, picture 4 goes to column 1 of row 1, both counted from
        // 0.
        painter.drawImage(gap + (i % columns) * (w + gap), gap + (i / columns) * (h + gap),
                          pictures[static_cast<std::size_t>(i)]);
    }
    painter.end();
    return sheet.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc >= 5 && std::strcmp(argv[1], "--sheet") == 0) {
        // The platform is chosen when QGuiApplication is constructed, so this has to come first.
        // Offscreen lets a sheet be made without an X server.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return Sheet(argc, argv);
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (argc == 8 && std::strcmp(argv[1], "--count") == 0) {
        const QColor want(QStringLiteral("#") + QString::fromLatin1(argv[2]));
        const int tolerance = std::atoi(argv[3]);
        // Window 0 stands for the whole screen, so the coordinates are those of the screen.
        const QImage shot = QGuiApplication::primaryScreen()
                                ->grabWindow(0, std::atoi(argv[4]), std::atoi(argv[5]),
                                             std::atoi(argv[6]), std::atoi(argv[7]))
                                .toImage();
        if (!want.isValid() || shot.isNull()) {
            return 1;
        }
        long count = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Each comparison chain adds 0 or 1. The limits are inclusive: with tolerance 10,
                // a wanted red of 200 accepts 190 to 210.
                count += std::abs(c.red() - want.red()) <= tolerance &&
                         std::abs(c.green() - want.green()) <= tolerance &&
                         std::abs(c.blue() - want.blue()) <= tolerance;
            }
        }
        std::printf("%ld\n", count);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--pixel") == 0) {
        const QImage shot = QGuiApplication::primaryScreen()
                                ->grabWindow(0, std::atoi(argv[2]), std::atoi(argv[3]), 1, 1)
                                .toImage();
        if (shot.isNull()) {
            return 1;
        }
        const QColor color = shot.pixelColor(0, 0);
        std::printf("%d %d %d\n", color.red(), color.green(), color.blue());
        return 0;
    }
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: %s OUT.png [X Y WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    // A width and height of -1 make grabWindow take everything to the right and bottom edges, here
    // the full screen.
    int x = 0, y = 0, w = -1, h = -1;
    if (argc == 6) {
        x = std::atoi(argv[2]);
        y = std::atoi(argv[3]);
        w = std::atoi(argv[4]);
        h = std::atoi(argv[5]);
    }
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, x, y, w, h);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "could not save %s\n", argv[1]);
        return 1;
    }
    return 0;
}
