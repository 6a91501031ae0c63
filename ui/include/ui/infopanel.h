// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vv {

class InfoEditBox;

// The info panel of the main window: the clock question with OK and
// Cancel, and the lines and progress of a device transfer. It has a
// question state (full height, buttons shown, OK focused), a transfer state
// (cut short above the question's buttons, with a progress bar, on a retry
// the attempt, and a Cancel button that stops the transfer) and an end state (hidden, back to full height). Each change
// is painted at once, since a transfer blocks the thread.
class InfoPanel : public QFrame {
    Q_OBJECT
public:
    // Its controls take the font given, as they are made.
    InfoPanel(const QFont &font, QWidget *parent);

    void showQuestion(const QString &label, const QString &line);
    // Shows the transfer state; the caller paints the window, which the
    // panel's change of height uncovers.
    void showTransfer(const QString &label, const QString &line);
    void setLine(const QString &line);
    void showEnd();
    void setProgress(int done, int total);
    void setAttempt(int attempt, int of);

    QPushButton *okButton() const { return m_ok; }
    // The transfer state's Cancel button, which stops the transfer.
    QPushButton *stopButton() const { return m_stop; }

signals:
    // The operator pressed OK (also with Enter) or Cancel.
    void okClicked();
    void cancelClicked();
    // The operator pressed the transfer's Cancel button (or Escape).
    void stopClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_label;
    InfoEditBox *m_line;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QPushButton *m_stop;
    QProgressBar *m_progress;
    QLabel *m_attempt;
};

} // namespace vv
