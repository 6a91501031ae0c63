// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QScrollArea>

class QString;

namespace vv {

// The area that a window's contents scroll in where the screen is too small
// for them: frameless, never taking the keyboard focus itself, and scrolled
// to whichever of its controls takes the focus, however it comes there (Tab,
// a mnemonic, a shortcut, the window's first focus), so that the operator
// always sees the control that the keys act on.
class FocusScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit FocusScrollArea(QWidget *parent = nullptr);
    ~FocusScrollArea() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showFocus(QWidget *focused);

    QMetaObject::Connection m_focusChanges;
};

// Fits a window into the free area of its screen: no larger than that area
// less the window manager's frame, and moved so that the whole frame lies
// on it, as near its place as it can be. Before the window has been framed
// the title bar is reckoned at the style's height.
void FitOnScreen(QWidget &window);

// Puts a window's contents into a FocusScrollArea (named areaName) that
// fills the window, and returns the widget that takes the contents'
// layout. Each time the window is shown it is fitted on its screen, and
// again once the window manager has framed it; on its first showing it
// first takes the size its contents ask for. Where the screen has room the
// window looks as without the area; where it has not, nothing is cut off:
// the rest is reached by scrolling, and the control with the focus is
// always in sight.
QWidget *ScrolledContents(QWidget &window, const QString &areaName);

} // namespace vv
