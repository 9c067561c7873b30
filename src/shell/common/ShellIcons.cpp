/*
 * Takes named drawings from the shared icon library and pads one of another size with transparent
 * margins.
 */
#include "ShellIcons.h"

#include "IconLibrary.h"

#include <QPainter>

QImage ShellIcons::image(const QString& name, const QSize& size, const QColor& tint) {
    const QImage drawn = IconLibrary::shared().image(name, size, tint);
    if (drawn.size() == size) {
        return drawn;
    }
    // Centre a drawing of other proportions in the box asked for.
    QImage boxed(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, which would show in the margins.
    boxed.fill(Qt::transparent);
    QPainter painter(&boxed);
    // A 20x10 drawing in a 20x20 box lands at (0, 5).
    painter.drawImage(QPoint((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2),
                      drawn);
    return boxed;
}

QIcon ShellIcons::icon(const QString& name) {
    return IconLibrary::shared().icon(name);
}
