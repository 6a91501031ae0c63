// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mainmenu.h"

#include "core/preferences.h"
#include "lang/textids.h"
#include "lang/texttable.h"

#include <QAction>
#include <QEvent>
#include <QFont>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>

#include <map>
#include <utility>

namespace vv {

namespace {

// The week view, undo and redo items show their keys in the menu's key
// column as their own shortcuts (a key written into the caption after a tab
// would be read out as part of the item's name), but the keys belong to the
// window's actions. While a menu has the keyboard both hold the key, and Qt
// hands such a key to one of them marked ambiguous, which a QAction drops;
// this filter gives it to the window's action whichever of the two gets it.
class KeyOwner : public QObject {
public:
    explicit KeyOwner(QObject *parent)
        : QObject(parent)
    {
    }

    void route(QAction *item, QAction *key)
    {
        m_owner[item] = key;
        m_owner[key] = key;
        item->installEventFilter(this);
        key->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        const auto found = m_owner.find(watched);
        if (found == m_owner.end())
            return false;
        if (found->second->isEnabled())
            found->second->trigger();
        return true;
    }

private:
    std::map<QObject *, QAction *> m_owner;
};

} // namespace

MainMenu::MainMenu(QMainWindow &window, const QFont &font)
{
    QMenuBar *bar = window.menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // The menus share the panel's 13-pixel font: the window's first paint
    // then sets up one font instead of two.
    bar->setFont(font);

    auto addMenu = [bar, &font](const char *name, const QString &caption) {
        QMenu *menu = bar->addMenu(caption);
        menu->setFont(font);
        menu->setObjectName(QLatin1String(name));
        menu->menuAction()->setObjectName(QLatin1String(name));
        return menu;
    };
    auto addItem = [](QMenu *menu, const char *name, const QString &caption, int key = 0) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        if (key != 0)
            action->setShortcut(QKeySequence(key));
        return action;
    };

    fileMenu = addMenu("File1", QStringLiteral("&File"));
    saveFile = addItem(fileMenu, "Filements1", QStringLiteral("&File mentés"), Qt::Key_F2);
    loadFile = addItem(fileMenu, "FileBeolvass1", QStringLiteral("&File Beolvasás"), Qt::Key_F3);

    programsMenu = addMenu("Programok1", QStringLiteral("&Programok"));
    openBank1 = addItem(programsMenu, "Program11", QStringLiteral("Program 1"), Qt::Key_F4);
    openBank2 = addItem(programsMenu, "Program21", QStringLiteral("Program 2"), Qt::Key_F5);

    deviceMenu = addMenu("Letltes1", QStringLiteral("&Letöltés"));
    setClock = addItem(deviceMenu, "DtumldLetltse1", QStringLiteral("Dátum / ldö Letöltése"));
    upload = addItem(deviceMenu, "ProgramokLetltse1", QStringLiteral("Programok Letöltése"));
    download = addItem(deviceMenu, "ProgramokBeolvassa1", QStringLiteral("Programok Beolvasása"));

    settingsMenu = addMenu("Belltsok1", QStringLiteral("&Beállítások"));
    language = addItem(settingsMenu, "Nyelv1", QStringLiteral("&Nyelv"));

    aboutMenu = addMenu("Kszito1", QStringLiteral("&Készítö"));
    about = addItem(aboutMenu, "About1", QStringLiteral("&Készítö"));

    // Added items: printing and export in the file menu; the week view,
    // undo and redo in the program menu, with their keys on the window.
    fileMenu->addSeparator();
    print = addItem(fileMenu, "Print1", QString());
    print->setShortcut(QKeySequence::Print);
    exportReport = addItem(fileMenu, "Export1", QString());
    importTable = addItem(fileMenu, "Import1", QString());
    compareFile = addItem(fileMenu, "CompareFile1", QString());
    programsMenu->addSeparator();
    weekView = addItem(programsMenu, "WeekView1", QString());
    sunTimes = addItem(programsMenu, "SunTimes1", QString());
    sunAgain = addItem(programsMenu, "SunAgain1", QString());
    undo = addItem(programsMenu, "Undo1", QString());
    redo = addItem(programsMenu, "Redo1", QString());

    auto addKey = [&window](const char *name, const QList<QKeySequence> &keys) {
        auto *action = new QAction(&window);
        action->setObjectName(QLatin1String(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::ApplicationShortcut);
        window.addAction(action);
        return action;
    };
    weekViewKey = addKey("WeekViewKey", {QKeySequence(Qt::Key_F6)});
    undoKey = addKey("UndoKey", QKeySequence::keyBindings(QKeySequence::Undo));
    redoKey = addKey("RedoKey", QKeySequence::keyBindings(QKeySequence::Redo));
    auto *owner = new KeyOwner(&window);
    for (auto [item, key] : {std::pair{weekView, weekViewKey}, std::pair{undo, undoKey}, std::pair{redo, redoKey}}) {
        item->setShortcuts(key->shortcuts());
        item->setShortcutContext(Qt::WidgetShortcut);
        owner->route(item, key);
    }

    // Verify in the device menu; the upload's two safeguards and the ports
    // in the settings menu.
    auto addWindowItem = [&window](QMenu *menu, const char *name) {
        auto *action = new QAction(&window);
        action->setObjectName(QLatin1String(name));
        menu->addAction(action);
        return action;
    };
    verify = addWindowItem(deviceMenu, "VerifyPrograms1");
    restoreBackup = addWindowItem(deviceMenu, "RestoreBackup1");
    deviceMenu->addSeparator();
    devices = addWindowItem(deviceMenu, "Devices1");
    devices->setShortcut(QKeySequence(Qt::Key_F7));
    settingsMenu->addSeparator();
    auto addPreference = [this](const char *name, SaveResult (Preferences::*set)(bool)) {
        QAction *action = settingsMenu->addAction(QString());
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        action->setChecked(true);
        // Kept at once, beside the settings file, for the next run.
        QObject::connect(action, &QAction::toggled, action, [this, set](bool on) {
            Preferences preferences;
            const SaveResult saved = (preferences.*set)(on);
            if (!saved.ok() && tellOperator)
                tellOperator(PreferenceNotSavedText(saved));
        });
        return action;
    };
    verifyAfterUpload = addPreference("VerifyAfterUpload1", &Preferences::setVerifyAfterUpload);
    backupBeforeUpload = addPreference("BackupBeforeUpload1", &Preferences::setBackupBeforeUpload);
    traceCommands = addPreference("TraceCommands1", &Preferences::setTraceCommands);
    {
        const QSignalBlocker offByDefault(traceCommands);
        traceCommands->setChecked(false);
    }
    settingsMenu->addSeparator();
    ports = addWindowItem(settingsMenu, "Ports1");

    applyAddedCaptions();
}

void MainMenu::applyTexts(const TextTable &t)
{
    fileMenu->setTitle(t.text(txt::MenuFile));
    saveFile->setText(t.text(txt::MenuFileSave));
    loadFile->setText(t.text(txt::MenuFileLoad));
    programsMenu->setTitle(t.text(txt::MenuPrograms));
    openBank1->setText(t.text(txt::MenuProgramBank1));
    openBank2->setText(t.text(txt::MenuProgramBank2));
    deviceMenu->setTitle(t.text(txt::MenuDevice));
    setClock->setText(t.text(txt::MenuDeviceClock));
    upload->setText(t.text(txt::MenuDeviceUpload));
    download->setText(t.text(txt::MenuDeviceDownload));
    aboutMenu->setTitle(t.text(txt::MenuAbout));
    about->setText(t.text(txt::MenuAboutItem));
    settingsMenu->setTitle(t.text(txt::MenuSettings));
    language->setText(t.text(txt::MenuSettingsLanguage));
    applyAddedCaptions();
}

void MainMenu::applyAddedCaptions()
{
    print->setText(tr("&Print..."));
    exportReport->setText(tr("&Export..."));
    importTable->setText(tr("&Import a table..."));
    compareFile->setText(tr("&Compare with a file..."));
    restoreBackup->setText(tr("&Restore from a backup..."));
    weekView->setText(tr("&Week view"));
    sunTimes->setText(tr("&Sun times…"));
    sunAgain->setText(tr("Sun rows of this w&eek"));
    undo->setText(tr("&Undo"));
    redo->setText(tr("&Redo"));
    verify->setText(tr("&Verify programs"));
    devices->setText(tr("&Devices…"));
    verifyAfterUpload->setText(tr("Verify &after upload"));
    backupBeforeUpload->setText(tr("&Back up before upload"));
    traceCommands->setText(tr("Record a byte &trace of each command"));
    ports->setText(tr("&Ports…"));
}

void MainMenu::setMenusEnabled(bool enabled)
{
    // A disabled menu still lets its items' shortcut keys through, so the
    // items are switched with it.
    for (QMenu *menu : {fileMenu, programsMenu, deviceMenu, settingsMenu, aboutMenu}) {
        menu->menuAction()->setEnabled(enabled);
        for (QAction *action : menu->actions())
            action->setEnabled(enabled);
    }
}

bool MainMenu::menusEnabled() const
{
    return programsMenu->menuAction()->isEnabled();
}

void MainMenu::setUndoAvailable(bool canUndo, bool canRedo)
{
    undo->setEnabled(menusEnabled() && canUndo);
    redo->setEnabled(menusEnabled() && canRedo);
    undoKey->setEnabled(canUndo);
    redoKey->setEnabled(canRedo);
}

void MainMenu::showPreferences(const Preferences &preferences)
{
    const QSignalBlocker verifyBlocker(verifyAfterUpload);
    const QSignalBlocker backupBlocker(backupBeforeUpload);
    const QSignalBlocker traceBlocker(traceCommands);
    verifyAfterUpload->setChecked(preferences.verifyAfterUpload());
    backupBeforeUpload->setChecked(preferences.backupBeforeUpload());
    traceCommands->setChecked(preferences.traceCommands());
}

} // namespace vv
