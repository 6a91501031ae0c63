// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace vv {

// A framed group that shows on the teal window: an etched frame, a dark
// line with a light one inside it, whose top line runs through the middle
// of the caption with a gap left for it, so that the caption reads as the
// frame's own. The style's group box draws a frame too faint on that
// background, and would load a bold face for a caption drawn in the plain
// one.
class FramedGroupBox : public QWidget {
    Q_OBJECT
public:
    explicit FramedGroupBox(const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    // Where the caption stands, in the box's coordinates; empty without one.
    QRect captionRect() const;
    // The outer edge of the frame.
    QRect frameRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
};

} // namespace vv
