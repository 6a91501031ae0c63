// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/focusscrollarea.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vv {

namespace {
constexpr int kFocusMargin = 8; // pixels of the surroundings shown beside the control
// How long a window manager takes to frame a window that has been shown.
constexpr int kFrameSettleMs = 200;

// Fits its window on the screen whenever the window is shown.
class ScreenFit : public QObject {
public:
    ScreenFit(QWidget &window, QWidget &contents)
        : QObject(&window)
        , m_window(window)
        , m_contents(contents)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_window || event->type() != QEvent::Show || event->spontaneous())
            return false;
        if (!m_shown) {
            // The area asks for less than its contents do: the window takes
            // their size where the screen has room for it.
            m_shown = true;
            m_window.resize(m_window.size().expandedTo(m_contents.sizeHint()));
        }
        FitOnScreen(m_window);
        QTimer::singleShot(kFrameSettleMs, this, [this] {
            if (m_window.isVisible())
                FitOnScreen(m_window);
        });
        return false;
    }

private:
    QWidget &m_window;
    QWidget &m_contents;
    bool m_shown = false;
};
} // namespace

FocusScrollArea::FocusScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // The area scrolls by itself only for a focus change that Tab makes
    // inside it; the window's first focus and a mnemonic would otherwise
    // leave the control out of sight.
    m_focusChanges =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { showFocus(now); });
}

FocusScrollArea::~FocusScrollArea()
{
    // The focus moves on while the area's children go, after this object
    // has stopped being a FocusScrollArea.
    disconnect(m_focusChanges);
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

void FitOnScreen(QWidget &window)
{
    QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QSize frame = window.frameGeometry().size() - window.size();
    if (frame.isNull())
        frame = QSize(0, window.style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QSize room = (available.size() - frame).expandedTo(QSize(1, 1));
    if (window.width() > room.width() || window.height() > room.height())
        window.resize(window.size().boundedTo(room));
    QRect placed(window.pos(), window.size() + frame);
    placed.moveLeft(std::max(available.left(), std::min(placed.left(), available.right() + 1 - placed.width())));
    placed.moveTop(std::max(available.top(), std::min(placed.top(), available.bottom() + 1 - placed.height())));
    if (placed.topLeft() != window.pos())
        window.move(placed.topLeft());
}

QWidget *ScrolledContents(QWidget &window, const QString &areaName)
{
    auto *contents = new QWidget;
    auto *area = new FocusScrollArea(&window);
    area->setObjectName(areaName);
    area->setWidgetResizable(true);
    area->setWidget(contents);
    auto *outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
    new ScreenFit(window, *contents);
    return contents;
}

} // namespace vv
