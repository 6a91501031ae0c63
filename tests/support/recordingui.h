// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/operatorui.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

namespace vv::test {

// An operator for tests: records every message and info-panel change in one
// event list, and answers dialogs and waits from queues the test fills.
class RecordingUi : public OperatorUi {
public:
    // One list for all kinds of call, so a test can check their order against each other. The
    // parts of an entry are joined by plain colons, with no escaping.
    QStringList events;   // in order, e.g. "message:...", "title:...", "transfer:1:label:line"
    QStringList messages; // the texts of showMessage alone
    // A queued nullopt is a cancel too, so a cancel can stand between two file names.
    std::deque<std::optional<QString>> saveAnswers; // empty queue answers "cancel"
    std::deque<std::optional<QString>> openAnswers;
    // With none left, the answer is No.
    std::deque<bool> yesNoAnswers;
    std::deque<WaitEnd> waitAnswers; // empty queue answers Exit
    QString title;

    // OperatorPrompts
    void showMessage(const QString &text) override
    {
        messages << text;
        events << QStringLiteral("message:") + text;
    }
    bool askYesNo(const QString &text, const QString &t) override
    {
        // Recorded before the queue is looked at, so a question answered by default is in the list
        // as well.
        events << QStringLiteral("question:") + text + QLatin1Char(':') + t;
        if (yesNoAnswers.empty())
            return false;
        const bool answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }
    std::optional<QString> chooseSaveFile(const QString &filter) override
    {
        events << QStringLiteral("save-dialog:") + filter;
        return take(saveAnswers);
    }
    std::optional<QString> chooseOpenFile(const QString &filter) override
    {
        events << QStringLiteral("open-dialog:") + filter;
        return take(openAnswers);
    }
    void setWindowTitle(const QString &t) override
    {
        // Holds the latest title alone; the earlier ones remain in events.
        title = t;
        events << QStringLiteral("title:") + t;
    }
    // TransferDisplay
    void showInfoQuestion(const QString &label, const QString &line) override
    {
        events << QStringLiteral("question-panel:") + label + QLatin1Char(':') + line;
    }
    void showInfoTransfer(bool hideList, const QString &label, const QString &line) override
    {
        // The label and line are appended after arg() has run, so a "%1" inside them stays as it
        // is. With true, "A" and "B" the entry is "transfer:1:A:B".
        events << QStringLiteral("transfer:%1:").arg(hideList ? 1 : 0) + label + QLatin1Char(':') + line;
    }
    void setInfoLine(const QString &line) override { events << QStringLiteral("line:") + line; }
    void showInfoEnd() override { events << QStringLiteral("end"); }
    // Not a queue: the same value is returned on each call until the test changes it, and reading
    // it records no event.
    std::optional<QString> editedLine; // what editedInfoLine answers
    std::optional<QString> editedInfoLine() override { return editedLine; }
    // OperatorWait
    WaitEnd modalWait() override
    {
        events << QStringLiteral("wait");
        // Returns at once in either case; the wait does not block.
        if (waitAnswers.empty())
            return WaitEnd::Exit;
        const WaitEnd code = waitAnswers.front();
        waitAnswers.pop_front();
        return code;
    }

private:
    static std::optional<QString> take(std::deque<std::optional<QString>> &queue)
    {
        // The queue {"a", nullopt, "b"} gives "a", a cancel, "b", and from then on cancels.
        if (queue.empty() || !queue.front().has_value()) {
            if (!queue.empty())
                queue.pop_front();
            return std::nullopt;
        }
        // Copied out first, since pop_front destroys the element that front() refers to.
        const QString answer = *queue.front();
        queue.pop_front();
        return answer;
    }
};

} // namespace vv::test
