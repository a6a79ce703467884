#include "generators/widgets/SamplePictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace vorlik::widgets::samples {
namespace {

QPixmap blank(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void drawBadge(QPainter& painter, const QRectF& box, const QColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(box);
    // A head and shoulders in white, as chat icons show a person.
    painter.setBrush(Qt::white);
    const qreal d = box.width();
    painter.drawEllipse(QRectF(box.left() + d * 0.35, box.top() + d * 0.18, d * 0.3, d * 0.3));
    painter.drawPie(QRectF(box.left() + d * 0.2, box.top() + d * 0.52, d * 0.6, d * 0.5), 0, 180 * 16);
}

} // namespace

QPixmap buttonFace(QSize size, const QColor& colour, const QString& caption, bool withBadge) {
    QPixmap pixmap = blank(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath face;
    face.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 3, 3);
    painter.fillPath(face, colour);

    QRectF textBox(2, 0, size.width() - 4, size.height());
    if (withBadge) {
        const qreal d = size.height() - 6;
        drawBadge(painter, QRectF(3, 3, d, d), colour.darker(140));
        textBox.setLeft(d + 5);
    }
    // The caption shrinks until it fits the face.
    QFont font = painter.font();
    int pixels = qMax(9, size.height() - 10);
    font.setPixelSize(pixels);
    while (pixels > 8 && QFontMetrics(font).horizontalAdvance(caption) > textBox.width() - 2)
        font.setPixelSize(--pixels);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(textBox, Qt::AlignCenter, caption);
    return pixmap;
}

QPixmap badge(int diameter, const QColor& colour) {
    QPixmap pixmap = blank(QSize(diameter, diameter));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    drawBadge(painter, QRectF(0.5, 0.5, diameter - 1, diameter - 1), colour);
    return pixmap;
}

} // namespace vorlik::widgets::samples
