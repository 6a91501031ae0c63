// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace vv {

// What an operation asks of the person at the screen in words: messages,
// yes/no questions, file names and the window's caption. Texts arrive
// already decoded from the code page.
class OperatorPrompts {
public:
    virtual ~OperatorPrompts() = default;

    // A modal message with one OK button; returns when it was dismissed.
    virtual void showMessage(const QString &text) = 0;

    // A modal yes/no question with a question icon; true for Yes.
    virtual bool askYesNo(const QString &text, const QString &title) = 0;

    // File dialogs. The filter is given as "Description|pattern|..." pairs,
    // for example "Data files (*.dat)|*.dat|All files (*.*)|*.*".
    // nullopt when the operator cancels.
    virtual std::optional<QString> chooseSaveFile(const QString &filter) = 0;
    virtual std::optional<QString> chooseOpenFile(const QString &filter) = 0;
    // The save dialog, telling also which entry of the filter (from 0) the
    // operator chose; -1 where the dialog cannot tell.
    virtual std::optional<QString> chooseSaveFileAndFilter(const QString &filter, int &chosenFilter)
    {
        chosenFilter = -1;
        return chooseSaveFile(filter);
    }

    // The main window's caption.
    virtual void setWindowTitle(const QString &title) = 0;
};

} // namespace vv
