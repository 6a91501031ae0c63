#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace vv {

// What ends a modal wait: the button or list handler that answered sets it.
// The values are those of the wait code byte; Pending while the wait runs.
enum class WaitEnd : uint8_t {
    Pending = 0,
    Ok = 1,          // info panel OK
    Cancel = 2,      // info panel Cancel
    RowSelected = 3, // a row of the program list was clicked
    Store = 4,       // the list's store button
    Exit = 5,        // the list's exit button, or a close request
    Delete = 6,      // the list's delete button
};

// Everything the operations need from the person at the screen. The main
// window implements it with real dialogs and the info panel, the command
// line with standard error, and the tests with a recorder. Texts arrive
// already decoded from the code page.
class OperatorUi {
public:
    virtual ~OperatorUi() = default;

    // A modal message with one OK button; returns when it was dismissed.
    virtual void showMessage(const QString &text) = 0;

    // A modal yes/no question with a question icon; true for Yes.
    virtual bool askYesNo(const QString &text, const QString &title) = 0;

    // File dialogs. The filter is given as "Description|pattern|..." pairs,
    // for example "Data files (*.dat)|*.dat|All files (*.*)|*.*".
    // nullopt when the operator cancels.
    virtual std::optional<QString> chooseSaveFile(const QString &filter) = 0;
    virtual std::optional<QString> chooseOpenFile(const QString &filter) = 0;

    // The main window's caption.
    virtual void setWindowTitle(const QString &title) = 0;

    // Info panel, question state: shown at height 150 with OK and Cancel,
    // OK focused, repainted at once.
    virtual void showInfoQuestion(const QString &label, const QString &line) = 0;

    // Info panel, transfer state: shown at height 100 without buttons,
    // repainted at once. hideList hides the program list screen (uploads);
    // a download leaves it as it is.
    virtual void showInfoTransfer(bool hideList, const QString &label, const QString &line) = 0;

    // Puts a progress or result line into the info panel's edit box and
    // repaints it at once.
    virtual void setInfoLine(const QString &line) = 0;

    // Info panel, end state: hidden, height 150, buttons shown.
    virtual void showInfoEnd() = 0;

    // Bytes moved so far in a running transfer, out of the command's total,
    // for a progress display.
    virtual void transferProgress(int done, int total)
    {
        (void)done;
        (void)total;
    }

    // The attempt that a device command starts, 1 to `of`; reported before
    // each attempt opens the port.
    virtual void transferAttempt(int attempt, int of)
    {
        (void)attempt;
        (void)of;
    }

    // A device command is about to use the serial port, and has finished
    // with it. The thread blocks in between: the window paints itself in
    // full first and lets the operator start nothing else meanwhile.
    virtual void deviceWorkStarts() {}
    virtual void deviceWorkEnds() {}

    // Waits for the operator: sets the wait code to Pending and processes
    // window events until a handler sets it; returns that code.
    virtual WaitEnd modalWait() = 0;
};

} // namespace vv
