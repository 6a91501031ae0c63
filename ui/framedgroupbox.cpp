// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/framedgroupbox.h"

#include <QPainter>

namespace vv {

namespace {

// Paints a titled frame by hand: two offset rectangles make an etched line, and the caption sits
// in a gap in its top edge, both measured from the current title and font at each paint.
constexpr int kCaptionLeft = 8;    // where the gap in the top line begins
constexpr int kCaptionPadding = 3; // blank on each side of the caption

const QColor kShadow(0x00, 0x40, 0x40);
const QColor kLight(0xFF, 0xFF, 0xFF);

} // namespace

FramedGroupBox::FramedGroupBox(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
{
    setAccessibleName(title);
}

void FramedGroupBox::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    setAccessibleName(title);
    update();
}

QRect FramedGroupBox::captionRect() const
{
    if (title().isEmpty())
        return {};
    const QFontMetrics metrics = fontMetrics();
    // Text 50 pixels wide gives a gap 56 wide, from x = 8 to 63.
    return {kCaptionLeft, 0, metrics.horizontalAdvance(title()) + 2 * kCaptionPadding, metrics.height()};
}

QRect FramedGroupBox::frameRect() const
{
    // The top line runs through the middle of the caption's line.
    const int top = title().isEmpty() ? 0 : fontMetrics().height() / 2;
    return rect().adjusted(0, top, 0, 0);
}

void FramedGroupBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect frame = frameRect();
    const QRect caption = captionRect();

    painter.save();
    if (!caption.isEmpty())
        painter.setClipRegion(QRegion(rect()).subtracted(caption));
    painter.setPen(kShadow);
    painter.drawRect(frame.adjusted(0, 0, -2, -2));
    painter.setPen(kLight);
    painter.drawRect(frame.adjusted(1, 1, -1, -1));
    painter.restore();

    // Drawn after restore(), since the clip above shuts out just this rectangle.
    if (!caption.isEmpty()) {
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());
    }
}

} // namespace vv
