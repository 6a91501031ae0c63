#pragma once

#include "ui/dialogs.h"

#include <QStringList>

#include <optional>

namespace vv::test {

// File dialogs answered in place of the operator: each open or save takes
// the next file name of its queue, and an empty queue is a cancelled
// dialog. Tests derive from it for the messages and the question.
class QueuedFileDialogs : public Dialogs {
public:
    QStringList openAnswers;
    QStringList saveAnswers;

    std::optional<QString> saveFile(QWidget *, const QString &) override { return next(saveAnswers); }
    std::optional<QString> openFile(QWidget *, const QString &) override { return next(openAnswers); }

private:
    static std::optional<QString> next(QStringList &answers)
    {
        if (answers.isEmpty())
            return std::nullopt;
        return answers.takeFirst();
    }
};

} // namespace vv::test
