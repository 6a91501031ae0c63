#pragma once

#include <QGroupBox>

namespace vv {

// A framed group that shows on the teal window: an etched frame, a dark
// line with a light one inside it, whose top line runs through the middle
// of the caption with a gap left for it, so that the caption reads as the
// frame's own. The style's frame is too faint on that background.
class FramedGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit FramedGroupBox(const QString &title, QWidget *parent = nullptr);

    // Where the caption stands, in the box's coordinates; empty without one.
    QRect captionRect() const;
    // The outer edge of the frame.
    QRect frameRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vv
