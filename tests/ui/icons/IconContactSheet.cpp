// Draws every icon of IconLibrary, each in a cell with its name, at 16, 24 and 48 px on a light and
// a dark panel (tinted black and white), and writes the sheet to the PNG file named on the
// command line (every icon, or the names that follow). Used to review the drawings; the reviewed
// sheet is kept with the UI references.
#include "IconLibrary.h"

#include <QQmlExtensionPlugin>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(YorvPlugin)

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: icon_contact_sheet <out.png> [name...]\n");
        return 2;
    }
    auto& library = IconLibrary::shared();
    QStringList names = library.names();
    if (argc > 2) {
        names.clear();
        for (int i = 2; i < argc; ++i) {
            names.append(QString::fromLocal8Bit(argv[i]));
        }
    }
    constexpr int cellWidth = 300;
    constexpr int cellHeight = 76;
    constexpr int columns = 4;
    const int rows = int((names.size() + columns - 1) / columns);
    QImage sheet(columns * cellWidth, rows * cellHeight, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    painter.setFont(font);
    const struct Panel {
        QColor background;
        QColor tint;
    } panels[] = {{QColor(0xf2, 0xf3, 0xf5), Qt::black}, {QColor(0x2b, 0x2d, 0x31), Qt::white}};
    for (int i = 0; i < names.size(); ++i) {
        const QPoint origin((i % columns) * cellWidth, (i / columns) * cellHeight);
        int x = origin.x() + 4;
        for (const Panel& panel : panels) {
            painter.fillRect(QRect(x, origin.y() + 4, 144, 52), panel.background);
            int left = x + 4;
            for (const int side : {16, 24, 48}) {
                const QImage icon = library.image(names[i], QSize(side, side), panel.tint);
                painter.drawImage(left, origin.y() + 4 + (52 - icon.height()) / 2, icon);
                left += std::max(side, icon.width()) + 6;
            }
            x += 148;
        }
        painter.setPen(Qt::black);
        painter.drawText(QRect(origin.x() + 4, origin.y() + 58, cellWidth - 8, 16), Qt::AlignLeft, names[i]);
    }
    painter.end();
    return sheet.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
