// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QScrollArea>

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

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showFocus(QWidget *focused);
};

} // namespace vv
