// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

class QDialog;
class QWidget;

namespace vv {

// Everything modal that the main window shows: messages, the yes/no
// question and the two file dialogs. The window takes one of these so that
// tests can answer in place of the operator.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message with one OK button and no icon; returns when dismissed.
    virtual void message(QWidget *parent, const QString &title, const QString &text) = 0;

    // A question with a question icon and the buttons Yes and No; true for Yes.
    virtual bool question(QWidget *parent, const QString &title, const QString &text) = 0;
    // The same question with a way back as well: the button Cancel, or
    // Escape; true for Yes, false for No, nullopt for Cancel.
    virtual std::optional<bool> questionOrCancel(QWidget *parent, const QString &title, const QString &text)
    {
        return question(parent, title, text);
    }

    // File dialogs; the filter is given as "Description|pattern|..." pairs.
    // nullopt when the operator cancels. The save dialog does not ask
    // before an existing file is replaced; the open dialog accepts the name
    // of a file that does not exist.
    virtual std::optional<QString> saveFile(QWidget *parent, const QString &filter) = 0;
    virtual std::optional<QString> openFile(QWidget *parent, const QString &filter) = 0;
    // The save dialog, telling also which entry of the filter (from 0) was
    // chosen; -1 when that is not known.
    virtual std::optional<QString> saveFileAndFilter(QWidget *parent, const QString &filter, int &chosenFilter);

    // A dialog of the window's own (the verify result, the ports), shown
    // modally; returns its QDialog result code.
    virtual int run(QDialog &dialog);
};

// "Data files (*.dat)|*.dat|All files (*.*)|*.*" becomes
// "Data files (*.dat);;All files (*.*)". A description without the pattern
// in brackets gets it appended, so the dialog filters by it.
QString QtFileFilter(const QString &pipeFilter);

// The toolkit's own message boxes and file dialogs.
class QtDialogs final : public Dialogs {
public:
    void message(QWidget *parent, const QString &title, const QString &text) override;
    bool question(QWidget *parent, const QString &title, const QString &text) override;
    std::optional<bool> questionOrCancel(QWidget *parent, const QString &title, const QString &text) override;
    std::optional<QString> saveFile(QWidget *parent, const QString &filter) override;
    std::optional<QString> openFile(QWidget *parent, const QString &filter) override;
    std::optional<QString> saveFileAndFilter(QWidget *parent, const QString &filter, int &chosenFilter) override;
};

} // namespace vv
