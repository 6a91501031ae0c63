// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/infopanel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>

namespace vv {

namespace {

constexpr int kLeft = 200;
constexpr int kTop = 46;
constexpr int kWidth = 330;
constexpr int kQuestionHeight = 150;
constexpr int kTransferHeight = 133; // the question's buttons give way to the transfer's Cancel
constexpr int kTypingLimit = 5;
constexpr int kPhaseSteps = 1000; // a phase's part of the bar over a command of several
constexpr int kViewMargin = 8;    // pixels of the window shown around the panel when it is scrolled to

const QColor kAqua(0x00, 0xFF, 0xFF);

} // namespace

// The info panel's text line: the operator may type at most five
// characters, while the system puts in lines of any length. A typed change
// that makes the text longer than the limit, and longer than it was, is
// taken back.
class InfoEditBox : public QLineEdit {
public:
    explicit InfoEditBox(QWidget *parent)
        : QLineEdit(parent)
    {
        connect(this, &QLineEdit::textEdited, this, [this](const QString &typed) {
            if (typed.size() > kTypingLimit && typed.size() > m_accepted.size()) {
                const int cursor = cursorPosition() - int(typed.size() - m_accepted.size());
                setText(m_accepted);
                setCursorPosition(qMax(0, cursor));
                return;
            }
            m_accepted = typed;
        });
    }

    void setSystemText(const QString &text)
    {
        m_accepted = text;
        setText(text);
    }

private:
    QString m_accepted;
};

InfoPanel::InfoPanel(const QFont &font, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("InfoPanel"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    setFont(font);
    setGeometry(kLeft, kTop, kWidth, kQuestionHeight);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("InfoLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setGeometry(10, 10, 310, 20);

    m_line = new InfoEditBox(this);
    m_line->setObjectName(QStringLiteral("InfoEdit"));
    m_line->setAccessibleName(tr("Answer"));
    m_label->setBuddy(m_line); // the question labels its answer
    m_line->setGeometry(10, 50, 310, 26);
    {
        QPalette palette = m_line->palette();
        palette.setColor(QPalette::Base, kAqua);
        palette.setColor(QPalette::Text, Qt::black);
        m_line->setPalette(palette);
    }

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("InfoOKButton"));
    m_ok->setGeometry(10, 100, 120, 25);
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &InfoPanel::okClicked);

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("InfoCancelButton"));
    m_cancel->setGeometry(200, 100, 120, 25);
    m_cancel->setAutoDefault(true); // Enter presses it only while it has the focus
    connect(m_cancel, &QPushButton::clicked, this, &InfoPanel::cancelClicked);

    // Stops a running transfer; Escape presses it too (the window's
    // command runner passes that key on while the transfer holds the rest).
    m_stop = new QPushButton(tr("Cancel"), this);
    m_stop->setObjectName(QStringLiteral("InfoStopButton"));
    m_stop->setAccessibleName(tr("Cancel the transfer"));
    m_stop->setGeometry(105, 100, 120, 25);
    m_stop->hide();
    connect(m_stop, &QPushButton::clicked, this, &InfoPanel::stopClicked);

    // How far a transfer has got: the bytes of the command's total, and on
    // a retry the attempt under way. Both sit below the text line, in the
    // part of the panel that its transfer height leaves.
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("InfoProgress"));
    m_progress->setAccessibleName(tr("Transfer progress"));
    m_progress->setGeometry(10, 82, 270, 12);
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 1);
    m_progress->hide();

    m_attempt = new QLabel(this);
    m_attempt->setObjectName(QStringLiteral("InfoAttempt"));
    m_attempt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_attempt->setGeometry(285, 78, 35, 20);
    m_attempt->hide();

    // A second is the finest step the line shows.
    m_follow.setInterval(1000);
    connect(&m_follow, &QTimer::timeout, this, [this] {
        if (!m_followed)
            return;
        const QString line = m_followed();
        if (line == m_line->text())
            return;
        // The operator's place in the line stays where it was.
        const int cursor = m_line->cursorPosition();
        m_line->setSystemText(line);
        m_line->setCursorPosition(qMin(cursor, int(line.size())));
    });
    connect(m_line, &QLineEdit::textEdited, this, [this] {
        m_edited = true;
        m_follow.stop();
    });

    hide();
}

void InfoPanel::followLine(std::function<QString()> line)
{
    m_followed = std::move(line);
    if (m_followed && !m_edited)
        m_follow.start();
    else
        m_follow.stop();
}

std::optional<QString> InfoPanel::editedLine() const
{
    if (!m_edited)
        return std::nullopt;
    return m_line->text();
}

void InfoPanel::showQuestion(const QString &label, const QString &line)
{
    resize(kWidth, kQuestionHeight);
    m_label->setText(label);
    m_line->setSystemText(line);
    m_edited = false;
    m_progress->hide();
    m_attempt->hide();
    m_stop->hide();
    m_ok->show();
    m_cancel->show();
    show();
    scrollIntoView();
    m_ok->setFocus();
    repaint();
}

void InfoPanel::showTransfer(const QString &label, const QString &line)
{
    followLine({});
    resize(kWidth, kTransferHeight);
    m_title = label;
    showTitle();
    m_line->setSystemText(line);
    m_ok->hide();
    m_cancel->hide();
    m_stop->setText(tr("Cancel"));
    m_stop->setEnabled(true);
    m_stop->show();
    // Each attempt starts its count anew.
    restartProgress();
    m_progress->show();
    m_attempt->setVisible(!m_attempt->text().isEmpty());
    show();
    scrollIntoView();
}

void InfoPanel::scrollIntoView()
{
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(up);
        if (area && area->widget() && area->widget()->isAncestorOf(this)) {
            area->ensureWidgetVisible(this, kViewMargin, kViewMargin);
            return;
        }
    }
}

void InfoPanel::setLine(const QString &line)
{
    m_line->setSystemText(line);
    repaint();
}

void InfoPanel::showEnd()
{
    followLine({});
    hide();
    resize(kWidth, kQuestionHeight);
    m_progress->hide();
    m_attempt->hide();
    m_attempt->clear();
    m_stop->hide();
    m_ok->show();
    m_cancel->show();
}

void InfoPanel::setProgress(int done, int total)
{
    showProgress(done, total);
    if (m_progress->isVisible())
        m_progress->repaint();
}

void InfoPanel::showProgress(int done, int total)
{
    total = qMax(1, total);
    done = qBound(0, done, total);
    if (m_phases < 2) {
        m_progress->setRange(0, total);
        m_progress->setValue(done);
        return;
    }
    // Each phase one equal part of the bar.
    m_progress->setRange(0, m_phases * kPhaseSteps);
    m_progress->setValue((m_phase - 1) * kPhaseSteps + int(qint64(done) * kPhaseSteps / total));
}

void InfoPanel::restartProgress()
{
    // The bar keeps its scale (the command's total) and goes back to where
    // the exchange under way began.
    m_progress->setValue(m_phases < 2 ? 0 : (m_phase - 1) * kPhaseSteps);
}

void InfoPanel::setPhase(int phase, int of, const QString &name)
{
    m_phases = phase > 0 ? of : 0;
    m_phase = phase > 0 ? qBound(1, phase, of) : 0;
    m_phaseName = name;
    showProgress(0, 1);
    showTitle();
}

void InfoPanel::showTitle()
{
    if (m_phases < 2)
        m_label->setText(m_title);
    else
        //: the transfer's title, then the phase of the command: "2/3 upload"
        m_label->setText(tr("%1 %2/%3 %4").arg(m_title).arg(m_phase).arg(m_phases).arg(m_phaseName));
}

void InfoPanel::setAttempt(int attempt, int of)
{
    // The first attempt needs no mention; a retry shows which one runs.
    m_attempt->setText(attempt > 1 ? QStringLiteral("%1/%2").arg(attempt).arg(of) : QString());
    // A retry starts its count anew: the bar goes back to where the
    // exchange began, not left full over the pause before it.
    if (attempt > 1)
        restartProgress();
    if (isVisible() && m_progress->isVisible()) {
        m_attempt->setVisible(attempt > 1);
        repaint();
    }
}

void InfoPanel::keyPressEvent(QKeyEvent *event)
{
    // Keys that the panel's controls leave alone reach the panel: Enter
    // presses the default button OK, Escape the transfer's Cancel.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (m_ok->isVisible())
                m_ok->click();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            if (m_stop->isVisible() && m_stop->isEnabled())
                m_stop->click();
            event->accept();
            return;
        }
    }
    QFrame::keyPressEvent(event);
}

} // namespace vv
