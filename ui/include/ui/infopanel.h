// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QTimer>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vv {

class InfoEditBox;

// The info panel of the main window: the clock question with OK and
// Cancel, and the lines and progress of a device transfer. It has a
// question state (full height, buttons shown, OK focused), a transfer state
// (cut short above the question's buttons, with a progress bar, on a retry
// the attempt, and a Cancel button that stops the transfer) and an end
// state (hidden, back to full height). Each change is painted at once.
class InfoPanel : public QFrame {
    Q_OBJECT
public:
    // Its controls take the font given, as they are made.
    InfoPanel(const QFont &font, QWidget *parent);

    void showQuestion(const QString &label, const QString &line);
    // The question's line follows `line`, read once a second, until the
    // operator types in it or the question ends; an empty function stops.
    void followLine(std::function<QString()> line);
    // The line as the operator edited it since the question was shown.
    std::optional<QString> editedLine() const;
    // Shows the transfer state; the caller paints the window, which the
    // panel's change of height uncovers.
    void showTransfer(const QString &label, const QString &line);
    void setLine(const QString &line);
    void showEnd();
    void setProgress(int done, int total);
    void setAttempt(int attempt, int of);
    // The phase of a command of several exchanges (0: none): the bar spans
    // the whole command, and the title says the phase ("2/3 upload").
    void setPhase(int phase, int of, const QString &name);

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
    void showTitle();
    // In a window that scrolls (a small or scaled screen), the view moves
    // to the whole panel: the operator sees the question or the transfer,
    // and its Cancel button, wherever the focus had taken the view.
    void scrollIntoView();
    // The bar back at the start of the exchange under way, its scale kept.
    void restartProgress();
    // The bar at `done` of `total` within the phase under way.
    void showProgress(int done, int total);

    QLabel *m_label;
    InfoEditBox *m_line;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QPushButton *m_stop;
    QProgressBar *m_progress;
    QLabel *m_attempt;
    QString m_title; // the transfer's title, without the phase
    int m_phase = 0;
    int m_phases = 0;
    QString m_phaseName;
    QTimer m_follow;
    std::function<QString()> m_followed;
    bool m_edited = false;
};

} // namespace vv
