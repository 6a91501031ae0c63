// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/operatorui.h"

#include <functional>

namespace vv {

// The operator of the command-line mode: messages and the info panel's
// lines go to standard error as UTF-8; a transfer shows a progress count
// while standard error is a terminal. Nothing here can answer a question,
// so dialogs are cancelled and waits end as Cancel would.
class ConsoleUi final : public OperatorUi {
public:
    enum Verbosity { Normal, Quiet };
    explicit ConsoleUi(Verbosity verbosity);

    // OperatorPrompts
    void showMessage(const QString &text) override;
    bool askYesNo(const QString &text, const QString &title) override;
    std::optional<QString> chooseSaveFile(const QString &filter) override;
    std::optional<QString> chooseOpenFile(const QString &filter) override;
    void setWindowTitle(const QString &title) override;
    // TransferDisplay
    void showInfoQuestion(const QString &label, const QString &line) override;
    void showInfoTransfer(bool hideList, const QString &label, const QString &line) override;
    void setInfoLine(const QString &line) override;
    void showInfoEnd() override;
    void transferProgress(int done, int total) override;
    void transferAttempt(int attempt, int of) override;
    // OperatorWait
    WaitEnd modalWait() override;

    // Whether the info panel's lines and the progress count are shown
    // (on unless -q/--quiet). Messages are shown either way.
    void setNotes(bool on) { m_notes = on; }

    // Told of every attempt of a device command (for a byte trace).
    std::function<void(int attempt, int of)> onAttempt;

private:
    void printLine(const QString &text);
    // Ends a progress count's line, so that what follows starts on its own.
    void endProgressLine();

    Verbosity m_verbosity;
    bool m_terminal;
    bool m_progressShown = false;
    bool m_notes = true;
};

} // namespace vv
