// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/dialogs.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace vv::test {

// File dialogs answered in place of the operator: each open or save takes
// the next file name of its queue, and an empty queue is a cancelled
// dialog.
class QueuedFileDialogs : public Dialogs {
public:
    QStringList openAnswers;
    QStringList saveAnswers;
    std::deque<int> saveFilterAnswers; // the filter entry each save chose; none left is -1

    std::optional<QString> saveFile(QWidget *, const QString &) override { return next(saveAnswers); }
    std::optional<QString> openFile(QWidget *, const QString &) override { return next(openAnswers); }
    std::optional<QString> saveFileAndFilter(QWidget *parent, const QString &filter, int &chosenFilter) override
    {
        chosenFilter = -1;
        if (!saveFilterAnswers.empty()) {
            chosenFilter = saveFilterAnswers.front();
            saveFilterAnswers.pop_front();
        }
        return saveFile(parent, filter);
    }

private:
    static std::optional<QString> next(QStringList &answers)
    {
        if (answers.isEmpty())
            return std::nullopt;
        return answers.takeFirst();
    }
};

// Scripted dialogs that keep the texts of the messages and questions shown
// and answer each question from a queue: none left is No.
class RecordingDialogs : public QueuedFileDialogs {
public:
    QStringList messages;
    QStringList questions;
    std::deque<bool> answers;
    // Runs while a question is open, before it is answered.
    std::function<void()> duringQuestion;
    bool cancelQuestions = false; // a question that offers Cancel gets it


    void message(QWidget *, const QString &, const QString &text) override { messages << text; }
    bool question(QWidget *, const QString &, const QString &text) override
    {
        questions << text;
        if (duringQuestion)
            duringQuestion();
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<bool> questionOrCancel(QWidget *parent, const QString &title, const QString &text) override
    {
        if (cancelQuestions) {
            questions << text;
            return std::nullopt;
        }
        return question(parent, title, text);
    }
};

} // namespace vv::test
