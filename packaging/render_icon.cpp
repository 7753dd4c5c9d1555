// Draws the program's SVG icon as a PNG of a given size, for the icon sizes a desktop installs.
// Usage: render_icon <icon.svg> <size> <out.png>

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int size = std::atoi(argv[2]);
    const QPixmap pixmap = QIcon(QString::fromLocal8Bit(argv[1])).pixmap(size, size);
    return !pixmap.isNull() && pixmap.width() == size && pixmap.save(QString::fromLocal8Bit(argv[3]))
               ? 0
               : 1;
}
