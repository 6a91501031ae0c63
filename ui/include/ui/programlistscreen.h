// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/operatorwait.h"

#include <QWidget>

#include <set>

class QLabel;
class QListWidget;
class QPushButton;

namespace vv {

struct AppState;
class EditorPanel;
class OperatorPrompts;
class ProgramTableNotifier;
class TextTable;

// The program list: the 50 slots of one bank as text rows, the editor panel
// below them, and the store, delete and exit buttons. It covers the main
// window's content while open. Its handlers only set the wait code;
// OpenProgramList acts on it after each modal wait.
class ProgramListScreen : public QWidget {
    Q_OBJECT
public:
    // The screen follows the notifier: a change of the table that it did not
    // make itself (an undo, a redo) is shown at once; its own stores and
    // deletes it announces there. Its handlers end the modal waits of `wait`
    // by setting waitCode.
    ProgramListScreen(AppState &state, ProgramTableNotifier &notifier, OperatorPrompts &prompts, OperatorWait &wait,
                      WaitEnd &waitCode, QWidget *parent = nullptr);

    // Shows bank 1 or 2 and runs the screen until the operator leaves it.
    // The menus are disabled meanwhile (menusEnabledChanged). The screen
    // opens on the given row 0..49.
    void OpenProgramList(int bank, int row = 0);

    // While the screen is open: shows slot 0..99 in it, switching the bank
    // if need be, as a click on its row would.
    void showSlot(int slot);
    bool isOpen() const { return m_open; }

    // Captions of the buttons and of the editor from the language.
    void applyTexts(const TextTable &texts);

    EditorPanel *editor() const { return m_editor; }

    // The slots a sun rule computes: their rows are shaded, from the next
    // time the rows are shown.
    void setSunSlots(const std::set<int> &programs) { m_sunSlots = programs; }

    // Handlers: each sets the wait code and nothing else.
    void ListaBox1Click();    // a row was selected
    void ListaButton1Click(); // delete the selected slot
    void ListaButton2Click(); // store the editor's entries
    void ListaButton3Click(); // leave the list

signals:
    void menusEnabledChanged(bool enabled);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Rebuilds all 50 rows, selects m_selectedRow, shows its slot in the
    // editor and puts the focus on the list.
    void FillList();
    // Puts a caption into a label that sizes itself to its text.
    void setTitle(const QString &text);
    int firstSlot() const;
    // Announces a store or delete of the screen's own; the rows show it
    // already.
    void announceOwnChange();
    // While the screen is open: rebuilds the rows and the editor from the
    // table, which has changed under it.
    void tableChangedElsewhere();

    AppState &m_state;
    ProgramTableNotifier &m_notifier;
    OperatorPrompts &m_prompts;
    OperatorWait &m_wait;
    WaitEnd &m_waitCode;

    QLabel *m_title;
    QLabel *m_heading;
    QListWidget *m_list;
    std::set<int> m_sunSlots;
    QPushButton *m_store;
    QPushButton *m_delete;
    QPushButton *m_exit;
    EditorPanel *m_editor;

    int m_bank = 1;
    int m_selectedRow = 0;
    bool m_open = false;
    bool m_announcing = false; // the change being announced is the screen's own
};

} // namespace vv
