// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/operatorui.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QObject;

namespace vv {

// The window's operator interface as a device command's worker sees it:
// every call is carried over to the window's thread. Questions, messages,
// dialogs and the modal wait run there while the worker waits for their
// answer; display changes are queued there in order and the worker goes
// on, so that the transfer is not slowed by painting. A call made on the
// window's thread goes straight through.
//
// Once shut down (the program is being ended, the window goes), a call
// that waits for an answer gets its cancel answer at once instead (no,
// none, Exit), also one already waiting whose turn has not come: the
// window's thread may never answer again. Calls without an answer are
// still queued, in order, and run if the window's thread gets to them.
class OperatorAdapter : public OperatorUi {
public:
    // window: the object whose thread the calls run on; target: what they
    // call there. Both outlive the adapter.
    OperatorAdapter(QObject &window, OperatorUi &target);
    ~OperatorAdapter() override;
    OperatorAdapter(const OperatorAdapter &) = delete;
    OperatorAdapter &operator=(const OperatorAdapter &) = delete;

    void shutDown();

    // OperatorPrompts
    void showMessage(const QString &text) override;
    bool askYesNo(const QString &text, const QString &title) override;
    std::optional<QString> chooseSaveFile(const QString &filter) override;
    std::optional<QString> chooseOpenFile(const QString &filter) override;
    std::optional<QString> chooseSaveFileAndFilter(const QString &filter, int &chosenFilter) override;
    void setWindowTitle(const QString &title) override;

    // TransferDisplay
    void showInfoQuestion(const QString &label, const QString &line) override;
    void keepInfoLineCurrent(std::function<QString()> line) override;
    std::optional<QString> editedInfoLine() override;
    void showInfoTransfer(bool hideList, const QString &label, const QString &line) override;
    void setInfoLine(const QString &line) override;
    void showInfoEnd() override;
    void transferProgress(int done, int total) override;
    void transferAttempt(int attempt, int of) override;
    void commandPhase(int phase, int of, const QString &name) override;
    void firstHalfAcknowledged() override;
    void firstHalfInDoubt(bool inDoubt) override;
    void deviceWorkStarts() override;
    void deviceWorkEnds() override;

    // OperatorWait
    WaitEnd modalWait() override;

private:
    bool onWindowThread() const;
    // Runs work on the window's thread and waits for it; false when shut
    // down before it began (it then never runs).
    bool runAndWait(std::function<void()> work);
    // Queues work for the window's thread; the caller goes on.
    void post(std::function<void()> work);

    // Runs call on the window's thread and returns its answer, or
    // cancelled once shut down.
    template <class Call, class Answer>
    Answer ask(Call call, Answer cancelled)
    {
        if (onWindowThread())
            return call();
        std::optional<Answer> answer;
        if (!runAndWait([&] { answer.emplace(call()); }))
            return cancelled;
        return std::move(*answer);
    }
    // A call without an answer that the worker waits for while the window
    // is there, and only queues once it is shut down.
    template <class Call>
    void tell(Call call)
    {
        if (onWindowThread())
            return call();
        if (!runAndWait(call))
            post(std::move(call));
    }
    template <class Call>
    void queue(Call call)
    {
        if (onWindowThread())
            return call();
        post(std::move(call));
    }

    struct Shared;
    QPointer<QObject> m_window;
    OperatorUi &m_target;
    std::shared_ptr<Shared> m_shared;
};

} // namespace vv
