// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/focusscrollarea.h"

#include <QApplication>

#include <algorithm>

namespace vv {

namespace {
constexpr int kFocusMargin = 8; // pixels of the surroundings shown beside the control
}

FocusScrollArea::FocusScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // The area scrolls by itself only for a focus change that Tab makes
    // inside it; the window's first focus and a mnemonic would otherwise
    // leave the control out of sight.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { showFocus(now); });
}

void FocusScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // The first focus comes before the window has its final size, when
    // everything still seemed to fit.
    showFocus(QApplication::focusWidget());
}

void FocusScrollArea::showFocus(QWidget *focused)
{
    if (!focused || !widget() || !widget()->isAncestorOf(focused))
        return;
    // The whole control where the view has room for it: the area's own
    // ensureWidgetVisible is content with the text cursor of a field, and
    // leaves the rest of a spin box or a list beyond the edge.
    const QRect area(focused->mapTo(widget(), QPoint(0, 0)), focused->size());
    const QSize view = viewport()->size();
    if (area.width() > view.width() || area.height() > view.height()) {
        ensureWidgetVisible(focused);
        return;
    }
    ensureVisible(area.center().x(), area.center().y(), std::min(area.width() / 2 + kFocusMargin, view.width() / 2),
                  std::min(area.height() / 2 + kFocusMargin, view.height() / 2));
}

} // namespace vv
