// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

class QAction;
class QFont;
class QMainWindow;
class QMenu;

namespace vv {

class Preferences;
class TextTable;

// The main window's menu bar: five menus with their items, the items' keys
// F2 to F5, the window's own keys of the week view, undo and redo, and the
// captions, built-in or from the loaded language. Each menu and item
// carries its component name as its object name. The window connects the
// items to its handlers.
class MainMenu {
    Q_DECLARE_TR_FUNCTIONS(vv::MainMenu)

public:
    // Builds the menu bar of `window` with the built-in captions.
    MainMenu(QMainWindow &window, const QFont &font);

    // The captions of the language, the added items' captions included.
    void applyTexts(const TextTable &texts);

    // All five menus with their items (and so the items' keys) on or off;
    // the window's own keys stay on.
    void setMenusEnabled(bool enabled);
    bool menusEnabled() const;
    // Undo and redo items and keys as the history allows them.
    void setUndoAvailable(bool canUndo, bool canRedo);

    // The two checkable upload items as the preferences hold them; a change
    // of either is kept there at once.
    void showPreferences(const Preferences &preferences);
    // Tells the operator that a choice could not be kept for the next start.
    std::function<void(const QString &)> tellOperator;

    // The five menus, left to right.
    QMenu *fileMenu = nullptr;     // File1
    QMenu *programsMenu = nullptr; // Programok1
    QMenu *deviceMenu = nullptr;   // Letltes1
    QMenu *settingsMenu = nullptr; // Belltsok1
    QMenu *aboutMenu = nullptr;    // Kszito1

    QAction *saveFile = nullptr;           // Filements1, F2
    QAction *loadFile = nullptr;           // FileBeolvass1, F3
    QAction *print = nullptr;              // Print1
    QAction *exportReport = nullptr;       // Export1
    QAction *importTable = nullptr;        // Import1
    QAction *compareFile = nullptr;        // CompareFile1
    QAction *openBank1 = nullptr;          // Program11, F4
    QAction *openBank2 = nullptr;          // Program21, F5
    QAction *weekView = nullptr;           // WeekView1
    QAction *sunTimes = nullptr;           // SunTimes1
    QAction *sunAgain = nullptr;           // SunAgain1
    QAction *undo = nullptr;               // Undo1
    QAction *redo = nullptr;               // Redo1
    QAction *setClock = nullptr;           // DtumldLetltse1
    QAction *upload = nullptr;             // ProgramokLetltse1
    QAction *download = nullptr;           // ProgramokBeolvassa1
    QAction *verify = nullptr;             // VerifyPrograms1
    QAction *devices = nullptr;            // Devices1, F7
    QAction *restoreBackup = nullptr;      // RestoreBackup1
    QAction *language = nullptr;           // Nyelv1
    QAction *verifyAfterUpload = nullptr;  // VerifyAfterUpload1, checkable
    QAction *backupBeforeUpload = nullptr; // BackupBeforeUpload1, checkable
    QAction *traceCommands = nullptr;      // TraceCommands1, checkable
    QAction *ports = nullptr;              // Ports1
    QAction *about = nullptr;              // About1

    // The keys of the week view, undo and redo: the window's own, so that
    // they keep working while the list screen has the menus off, and in the
    // week view's window too.
    QAction *weekViewKey = nullptr;
    QAction *undoKey = nullptr;
    QAction *redoKey = nullptr;

private:
    void applyAddedCaptions();
};

} // namespace vv
