// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driven as the operator drives it: menu items, keys and
// clicks arrive while a command waits in the window's own modal wait, with a
// scripted device behind the serial port and scripted dialogs.

#include "base/codepage.h"
#include "core/journal.h"
#include "device/devicecommands.h"
#include "programs/programtable.h"
#include "ui/dialogs.h"
#include "ui/framedgroupbox.h"
#include "ui/infopanel.h"
#include "ui/mainwindow.h"
#include "ui/programlistscreen.h"
#include "ui/staleclocklookup.h"

#include "support/bytes.h"
#include "support/deviceanswers.h"
#include "support/fakeserial.h"
#include "support/localzone.h"
#include "support/slothelpers.h"
#include "support/tempdir.h"
#include "support/widgetdriver.h"
#include "support/windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vv {
namespace {

using test::Bytes;

// Answers for the window's dialogs, and a record of what was shown.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        QString title;
        QString text;
    };
    QList<Shown> messages;
    QList<Shown> questions;
    QStringList fileDialogs; // "save:FILTER" / "open:FILTER"
    std::deque<bool> answers;
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<QString>> openAnswers;
    std::function<void()> onQuestion;
    bool cancelQuestions = false; // a question that offers Cancel gets it

    void message(QWidget *, const QString &title, const QString &text) override { messages << Shown{title, text}; }
    bool question(QWidget *, const QString &title, const QString &text) override
    {
        questions << Shown{title, text};
        if (onQuestion)
            onQuestion();
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<bool> questionOrCancel(QWidget *parent, const QString &title, const QString &text) override
    {
        if (!cancelQuestions)
            return question(parent, title, text);
        questions << Shown{title, text};
        if (onQuestion)
            onQuestion();
        return std::nullopt;
    }
    std::optional<QString> saveFile(QWidget *, const QString &filter) override
    {
        fileDialogs << QStringLiteral("save:") + filter;
        return take(saveAnswers);
    }
    std::optional<QString> openFile(QWidget *, const QString &filter) override
    {
        fileDialogs << QStringLiteral("open:") + filter;
        return take(openAnswers);
    }

    QStringList messageTexts() const
    {
        QStringList out;
        for (const Shown &m : messages)
            out << m.text;
        return out;
    }

private:
    static std::optional<QString> take(std::deque<std::optional<QString>> &queue)
    {
        std::optional<QString> answer;
        if (!queue.empty()) {
            answer.swap(queue.front());
            queue.pop_front();
        }
        return answer;
    }
};

// A language file whose text N is `prefix` and N, with a Hungarian letter
// that only shows right when the file's code page is decoded. The weekday
// and clock words get names of their own.
std::string LanguageFile(const QString &prefix)
{
    std::string file = "ZentavoraQuorvelmplng\r\n";
    for (int n = 0; n < 160; ++n)
        file += "K" + std::to_string(n) + " " + ToCp1250(prefix + QString::number(n) + QStringLiteral("ő")) + "\r\n";
    for (int block = 0; block < 4; ++block)
        file += std::string(65, char('A' + block)) + "\r\n";
    return file;
}

QString LangText(const QString &prefix, int n)
{
    return prefix + QString::number(n) + QStringLiteral("ő");
}

// The menu items and the caption each shows before a language is loaded.
struct MenuCaption {
    const char *name;
    int text;
    const char *builtIn;
};
const MenuCaption kMenuCaptions[] = {
    {"File1", 1, "&File"},
    {"Filements1", 2, "&File mentés"},
    {"FileBeolvass1", 3, "&File Beolvasás"},
    {"Programok1", 4, "&Programok"},
    {"Program11", 5, "Program 1"},
    {"Program21", 6, "Program 2"},
    {"Letltes1", 7, "&Letöltés"},
    {"DtumldLetltse1", 8, "Dátum / ldö Letöltése"},
    {"ProgramokLetltse1", 9, "Programok Letöltése"},
    {"ProgramokBeolvassa1", 10, "Programok Beolvasása"},
    {"Kszito1", 11, "&Készítö"},
    {"About1", 12, "&Készítö"},
    {"Belltsok1", 13, "&Beállítások"},
    {"Nyelv1", 14, "&Nyelv"},
};

} // namespace

class MainWindowTest : public QObject, protected test::WindowFixture<ScriptedDialogs> {
    Q_OBJECT

private:
    test::OperatorSteps steps{[this] { window->commands().waitCode() = WaitEnd::Exit; }};

    QAction *action(const char *name) const { return child<QAction>(name); }
    QMenu *menu(const char *name) const { return child<QMenu>(name); }
    QString caption(const MenuCaption &item) const
    {
        if (QMenu *m = window->findChild<QMenu *>(QLatin1String(item.name)))
            return m->title();
        return action(item.name)->text();
    }
    ProgramListScreen *list() const { return child<ProgramListScreen>("ListaPanel"); }
    QWidget *infoPanel() const { return window->infoPanel(); }

    void createWindow()
    {
        window = std::make_unique<TMyForm>(*backend, clock, *dialogs);
        window->startUp();
        window->programList(); // built on first use; these tests look at it from the start
    }
    void showWindow()
    {
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // Operator actions that run inside the window's waits.
    void play(std::initializer_list<test::OperatorSteps::Step> list) { steps.play(list); }
    void press(const char *button) const { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }

    // The device acknowledges the clock command and its data.
    void deviceAcceptsClock()
    {
        backend->script.push_back({2, Bytes({AckByte})});
        backend->script.push_back({8, Bytes({AckByte})});
    }

private slots:
    void init()
    {
        QVERIFY(setUpFixture());
        steps.reset();
        // Operator steps go to the waits, not to the event loop beside a transfer.
        steps.ready = [this] { return !window || !window->transferRunning(); };
    }

    void cleanup()
    {
        const QString verdict = steps.takeVerdict();
        QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
        tearDownFixture();
    }

    // ---- file dialogs ----

    void fileFilterForTheToolkit_data()
    {
        QTest::addColumn<QString>("pipes");
        QTest::addColumn<QString>("toolkit");
        QTest::newRow("program files") << "Data files (*.dat)|*.dat|All files (*.*)|*.*"
                                       << "Data files (*.dat);;All files (*)";
        QTest::newRow("language files") << "LNG files (*.lng)|*.lng|All files (*.*)|*.*"
                                        << "LNG files (*.lng);;All files (*)";
        QTest::newRow("description without patterns") << "Texts|*.txt;*.lng"
                                                      << "Texts (*.txt *.lng)";
    }

    // "All files" must also show names without a dot, as the platform's
    // own "*.*" does.
    void fileFilterForTheToolkit()
    {
        QFETCH(QString, pipes);
        QFETCH(QString, toolkit);
        QCOMPARE(QtFileFilter(pipes), toolkit);
    }

    // ---- start-up ----

    void startUpWithoutFilesUsesDefaults()
    {
        createWindow();

        // Made in the configuration folder: the working folder (the home
        // folder, started from a menu) gets nothing.
        QCOMPARE(dir->read(QStringLiteral("user-config/vorevudoder/vorevudoder.cfg")),
                 QByteArray("SP:COM1\r\nqrvllnghun.lng"));
        QVERIFY(!dir->exists(QStringLiteral("vorevudoder.cfg")));
        // The missing language file is reported while no text is loaded.
        QCOMPARE(dialogs->messageTexts(), QStringList{QString()});
        for (const MenuCaption &item : kMenuCaptions)
            QCOMPARE(caption(item), QString::fromUtf8(item.builtIn));

        auto *ports = child<QComboBox>("CB_COM");
        QCOMPARE(ports->count(), 9);
        for (int k = 0; k < 9; ++k)
            QCOMPARE(ports->itemText(k), QStringLiteral("COM%1").arg(k + 1));
        QCOMPARE(ports->currentIndex(), 0);
        QCOMPARE(backend->calls.first(), QStringLiteral("open:/dev/ttyS0"));
        QVERIFY(window->link().isOpen());

        for (int slot = 0; slot < kSlotCount; ++slot) {
            const ProgramSlot &s = window->state().Programs[size_t(slot)];
            QVERIFY(s.Mode == 'n' && s.OnHourText == "12" && s.DurationText == "001");
        }
        QCOMPARE(window->state().CurrentSlot, 0);
    }

    void startUpSelectsSavedPortAndAppliesLanguage()
    {
        dir->write(QStringLiteral("vorevudoder.cfg"), "SP:COM3\r\nmagyar.lng");
        dir->write(QStringLiteral("magyar.lng"), LanguageFile(QStringLiteral("hu")));
        dir->write(QStringLiteral("vorevudoder.ports"), "COM3=/dev/pts/77\n");

        createWindow();

        QVERIFY(dialogs->messages.isEmpty());
        for (const MenuCaption &item : kMenuCaptions)
            QCOMPARE(caption(item), LangText(QStringLiteral("hu"), item.text));
        auto *days = child<QListWidget>("CLBweekbe");
        QCOMPARE(days->count(), 7);
        for (int k = 0; k < 7; ++k)
            QCOMPARE(days->item(k)->text(), LangText(QStringLiteral("hu"), 30 + k));
        QCOMPARE(child<QPushButton>("ListaButton2")->text(), LangText(QStringLiteral("hu"), 112));

        // Selecting the saved port is not the operator's choice: the port is
        // opened once and the settings file stays as it was.
        auto *ports = child<QComboBox>("CB_COM");
        QCOMPARE(ports->currentIndex(), 2);
        // The ports are looked at off the window's thread, once the window
        // has been painted.
        window->show();
        QTRY_VERIFY(ports->toolTip().contains(QStringLiteral("/dev/pts/77")));
        QCOMPARE(backend->calls.filter(QStringLiteral("open:")), QStringList{QStringLiteral("open:/dev/pts/77")});
        QCOMPARE(dir->read(QStringLiteral("vorevudoder.cfg")), QByteArray("SP:COM3\r\nmagyar.lng"));
    }

    void windowLayout()
    {
        createWindow();
        showWindow();
        QVERIFY(!window->findChild<QWidget *>(QStringLiteral("InfoPanel"))); // made when first shown

        QCOMPARE(window->windowTitle(), QStringLiteral("Vorevudoder"));
        QVERIFY(!window->windowIcon().isNull());
        QCOMPARE(window->centralWidget()->size(), QSize(722, 612));
        QVERIFY(window->minimumSize() != window->maximumSize()); // the window manager lets it maximise
        QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(window->windowFlags() & Qt::WindowMaximizeButtonHint);

        QCOMPARE(child<QWidget>("Panel1")->geometry(), QRect(0, 0, 722, 612));
        QCOMPARE(child<FramedGroupBox>("GroupBox2")->geometry(), QRect(546, 500, 100, 50));
        QCOMPARE(child<FramedGroupBox>("GroupBox2")->title(), QStringLiteral("Serial Port:"));
        QCOMPARE(infoPanel()->geometry(), QRect(200, 46, 330, 150));
        QCOMPARE(list()->geometry(), QRect(1, 1, 720, 610));
        QVERIFY(child<QWidget>("GroupBox2")->isVisible());
        QVERIFY(!infoPanel()->isVisible());
        QVERIFY(!list()->isVisible());

        // The list lies above the info panel and the port frame, though it
        // was made first here.
        const QObjectList order = child<QWidget>("Panel1")->children();
        QVERIFY(order.indexOf(list()) > order.indexOf(infoPanel()));
        QVERIFY(order.indexOf(list()) > order.indexOf(child<QWidget>("GroupBox2")));

        const QStringList menus = {QStringLiteral("File1"), QStringLiteral("Programok1"), QStringLiteral("Letltes1"),
                                   QStringLiteral("Belltsok1"), QStringLiteral("Kszito1")};
        QStringList bar;
        for (QAction *a : window->menuBar()->actions())
            bar << QMenu::menuInAction(a)->objectName();
        QCOMPARE(bar, menus);
        QCOMPARE(action("Filements1")->shortcut(), QKeySequence(Qt::Key_F2));
        QCOMPARE(action("FileBeolvass1")->shortcut(), QKeySequence(Qt::Key_F3));
        QCOMPARE(action("Program11")->shortcut(), QKeySequence(Qt::Key_F4));
        QCOMPARE(action("Program21")->shortcut(), QKeySequence(Qt::Key_F5));
    }

    // ---- info panel ----

    void infoPanelStatesRepaintAtOnce()
    {
        createWindow();
        showWindow();
        int paints = 0;
        struct PaintCounter : QObject {
            int &count;
            explicit PaintCounter(int &c)
                : count(c)
            {
            }
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    ++count;
                return false;
            }
        } counter(paints);
        infoPanel()->installEventFilter(&counter);
        list()->show();

        // The transfer state is painted by the window's event loop, which
        // runs during a transfer; a line change is painted at once.
        window->showInfoTransfer(true, QStringLiteral("label"), QStringLiteral("first"));
        QTRY_VERIFY(paints > 0);
        QVERIFY(infoPanel()->isVisible());
        QVERIFY(!list()->isVisible());
        QCOMPARE(infoPanel()->height(), 133);
        QVERIFY(!child<QPushButton>("InfoOKButton")->isVisible());
        QVERIFY(child<QPushButton>("InfoStopButton")->isVisible()); // the transfer's Cancel
        QCOMPARE(child<QLabel>("InfoLabel")->text(), QStringLiteral("label"));

        const int before = paints;
        window->setInfoLine(QStringLiteral("second"));
        QVERIFY(paints > before);
        QCOMPARE(child<QLineEdit>("InfoEdit")->text(), QStringLiteral("second"));

        window->showInfoEnd();
        QVERIFY(!infoPanel()->isVisible());
        QCOMPARE(infoPanel()->height(), 150);

        window->showInfoQuestion(QStringLiteral("q"), QStringLiteral("a line much longer than five"));
        QCOMPARE(infoPanel()->height(), 150);
        QVERIFY(child<QPushButton>("InfoOKButton")->isVisible());
        QVERIFY(child<QPushButton>("InfoCancelButton")->isVisible());
        QCOMPARE(window->focusWidget(), child<QWidget>("InfoOKButton"));
        infoPanel()->removeEventFilter(&counter);
    }

    void infoEditLimitsTypingOnly()
    {
        createWindow();
        showWindow();
        const QString longLine = QStringLiteral(" Dátum 03/14    Idő 09:05    Szerda");

        window->showInfoQuestion(QStringLiteral("q"), longLine);
        auto *edit = child<QLineEdit>("InfoEdit");
        QCOMPARE(edit->text(), longLine); // the system's text is not cut
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("x"));
        QCOMPARE(edit->text(), longLine);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), longLine.chopped(1));

        window->showInfoQuestion(QStringLiteral("q"), QString());
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("abcdefg"));
        QCOMPARE(edit->text(), QStringLiteral("abcde"));
    }

    // ---- clock ----

    void clockPrompt_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("sends");
        QTest::newRow("Enter on OK") << "enter-ok" << true;
        QTest::newRow("Enter in the line") << "enter-edit" << true;
        QTest::newRow("Escape, then Cancel") << "escape-cancel" << false;
    }

    void clockPrompt()
    {
        QFETCH(QString, answer);
        QFETCH(bool, sends);
        dir->write(QStringLiteral("vorevudoder.cfg"), "SP:COM1\r\nmagyar.lng");
        dir->write(QStringLiteral("magyar.lng"), LanguageFile(QStringLiteral("hu")));
        createWindow();
        showWindow();
        deviceAcceptsClock();
        const int callsBefore = int(backend->calls.size());

        QString label, line;
        bool focusOnOk = false;
        auto look = [&] {
            label = child<QLabel>("InfoLabel")->text();
            line = child<QLineEdit>("InfoEdit")->text();
            focusOnOk = window->focusWidget() == child<QWidget>("InfoOKButton");
        };
        if (answer == QLatin1String("enter-ok")) {
            play({[&] {
                look();
                QTest::keyClick(window->focusWidget(), Qt::Key_Return);
            }});
        } else if (answer == QLatin1String("enter-edit")) {
            play({[&] {
                look();
                QTest::keyClick(child<QWidget>("InfoEdit"), Qt::Key_Return);
            }});
        } else {
            play({[&] {
                      look();
                      QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
                  },
                  [&] {
                      QVERIFY(infoPanel()->isVisible()); // Escape did nothing
                      press("InfoCancelButton");
                  }});
        }
        action("DtumldLetltse1")->trigger();

        QCOMPARE(label, LangText(QStringLiteral("hu"), 99));
        QCOMPARE(line, QStringLiteral(" hu100ő 03/14    hu101ő 09:05    hu32ő"));
        QVERIFY(focusOnOk);
        QVERIFY(!infoPanel()->isVisible());
        const JournalRead journal = ReadJournal(DefaultJournalPath());
        if (sends) {
            QCOMPARE(backend->written, Bytes({0xAA, 0xED, 3, 14, 2, 9, 5, 30, 0x00, 0x3F}));
            QCOMPARE(dialogs->messageTexts(), QStringList{LangText(QStringLiteral("hu"), 54)});
            // The setting is journalled for the next start-up's look at daylight saving time.
            QCOMPARE(journal.entries.size(), size_t(1));
            QCOMPARE(journal.entries[0].port, QStringLiteral("COM1"));
            QVERIFY(IsClockSetting(journal.entries[0]));
        } else {
            QVERIFY(backend->written.isEmpty());
            QCOMPARE(backend->calls.size(), callsBefore); // the port was not reopened
            QVERIFY(dialogs->messages.isEmpty());
            QVERIFY(journal.entries.empty());
        }
    }

    // A clock the journal shows set under another offset from UTC than the
    // PC's now is named after start-up, and the operator is offered to set it.
    void startUpOffersToSetAClockLeftOffByDaylightSavingTime_data()
    {
        QTest::addColumn<bool>("stale");
        QTest::newRow("set under another offset") << true;
        QTest::newRow("set under today's offset") << false;
    }

    void startUpOffersToSetAClockLeftOffByDaylightSavingTime()
    {
        QFETCH(bool, stale);
        const test::LocalZone zone("Europe/Budapest");
        JournalEntry entry;
        entry.time = zone.weeksBack(stale);
        entry.port = QStringLiteral("COM1");
        entry.command = QStringLiteral("set-clock");
        entry.result = QStringLiteral("set");
        QVERIFY(AppendJournal(DefaultJournalPath(), entry));

        createWindow();
        showWindow();
        dialogs->answers.push_back(false);
        std::optional<QString> why;
        LookUpStaleClock(window.get(), DefaultJournalPath(), window->link().portName(),
                         [&](const QString &text) { why = text; });
        QTRY_VERIFY(why.has_value());
        QCOMPARE(why->isEmpty(), !stale);
        if (stale) {
            OfferClockSetting(*window, *why);
            QCOMPARE(dialogs->questions.size(), 1);
            QVERIFY(dialogs->questions[0].text.contains(QStringLiteral("COM1")));
            QVERIFY(dialogs->questions[0].text.contains(*why));
            QVERIFY(backend->written.isEmpty()); // declined: nothing sent
        }
    }

    // The prompt's time runs with the PC clock while the operator reads it,
    // and OK sends the PC's time of that moment; a time typed into the line
    // stops it, and that time is sent. The keys go through the window.
    void clockPromptFollowsThePcClockUntilEdited_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QByteArray>("sent"); // month, day, weekday, hour, minute, second
        QTest::newRow("left as shown") << false << Bytes({3, 14, 2, 9, 6, 31});
        QTest::newRow("minutes typed") << true << Bytes({3, 14, 2, 9, 40, 0});
    }

    void clockPromptFollowsThePcClockUntilEdited()
    {
        QFETCH(bool, edit);
        QFETCH(QByteArray, sent);
        dir->write(QStringLiteral("vorevudoder.cfg"), "SP:COM1\r\nmagyar.lng");
        dir->write(QStringLiteral("magyar.lng"), LanguageFile(QStringLiteral("hu")));
        createWindow();
        showWindow();
        deviceAcceptsClock();
        QWindow *handle = window->windowHandle();
        const QString opened = QStringLiteral(" hu100ő 03/14    hu101ő 09:05    hu32ő");
        QString shownBeforeOk;
        play({[&] {
            auto *line = child<QLineEdit>("InfoEdit"); // the panel is made with the first question
            QCOMPARE(line->text(), opened);
            if (edit) {
                // The line takes five typed characters: a time over all of it.
                QTest::mouseClick(handle, Qt::LeftButton, {}, line->mapTo(window.get(), QPoint(5, 5)));
                QTest::keyClick(handle, Qt::Key_A, Qt::ControlModifier);
                for (const char key : {'0', '9', ':', '4', '0'})
                    QTest::keyClick(handle, key);
            }
            clock.elapsedMs += 61000; // the operator reads for a minute
            if (edit)
                QTest::qWait(1500); // a tick of the line would come meanwhile
            else
                QTRY_VERIFY(line->text().contains(QStringLiteral("09:06")));
            shownBeforeOk = line->text();
            QTest::keyClick(handle, Qt::Key_Return);
        }});
        action("DtumldLetltse1")->trigger();

        QCOMPARE(shownBeforeOk,
                 edit ? QStringLiteral("09:40") : QStringLiteral(" hu100ő 03/14    hu101ő 09:06    hu32ő"));
        QCOMPARE(backend->written.mid(2, 6), sent);
    }

    // ---- menus and the list screen ----

    void menusAndKeysAreOffWhileTheListIsOpen()
    {
        createWindow();
        showWindow();
        QSignalSpy opened(list(), &ProgramListScreen::menusEnabledChanged);
        QList<bool> menusOn;
        const char *names[] = {"File1", "Programok1", "Letltes1", "Belltsok1", "Kszito1"};

        play({[&] {
                  for (const char *n : names) {
                      menusOn << menu(n)->menuAction()->isEnabled();
                      for (QAction *item : menu(n)->actions())
                          menusOn << item->isEnabled();
                  }
                  for (Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5})
                      QTest::keyClick(window.get(), key);
              },
              [&] { press("ListaButton3"); }});
        QTest::keyClick(window.get(), Qt::Key_F4);

        QVERIFY(!menusOn.contains(true));
        QCOMPARE(opened.size(), 2); // the keys opened no second list
        QVERIFY(dialogs->fileDialogs.isEmpty());
        for (const char *n : names)
            QVERIFY(menu(n)->menuAction()->isEnabled());
        QVERIFY(action("Program21")->isEnabled());
        QVERIFY(!list()->isVisible());

        // Once the list is left, the keys work again: F5 opens bank 2.
        play({[&] { press("ListaButton3"); }});
        QTest::keyClick(window.get(), Qt::Key_F5);
        QCOMPARE(opened.size(), 4);
        QVERIFY(child<QLabel>("ListaLabel1")->text().endsWith(QLatin1String(" 2")));
    }

    void commandsThatOpenTheList_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("opensList");
        QTest::newRow("load, dialog cancelled") << "FileBeolvass1"
                                                << "cancel" << true;
        QTest::newRow("load, not a number") << "FileBeolvass1"
                                            << "bad-word" << false;
        QTest::newRow("load, wrong header") << "FileBeolvass1"
                                            << "bad-header" << true;
        QTest::newRow("download, no device") << "ProgramokBeolvassa1"
                                             << "silent" << false;
        QTest::newRow("download, image accepted") << "ProgramokBeolvassa1"
                                                  << "image" << true;
    }

    void commandsThatOpenTheList()
    {
        QFETCH(QString, item);
        QFETCH(QString, setup);
        QFETCH(bool, opensList);
        createWindow();
        showWindow();
        dialogs->messages.clear();

        if (setup == QLatin1String("cancel")) {
            dialogs->openAnswers.push_back(std::nullopt);
        } else if (setup == QLatin1String("bad-word") || setup == QLatin1String("bad-header")) {
            std::string file = setup == QLatin1String("bad-word") ? "ZentavoraVorevudoder\r\n" : "Other\r\n";
            file += "12 00 zz 12 00 00 0 0 0 001 n\r\n";
            dir->write(QStringLiteral("p.dat"), file);
            dialogs->openAnswers.push_back(path(QStringLiteral("p.dat")));
        } else if (setup == QLatin1String("image")) {
            ProgramTable table{};
            test::ResetAll(table);
            table[3].OnHour = 7;
            table[3].Outputs = 5;
            backend->script.push_back({2, test::ReadAnswer(table)});
        }

        QSignalSpy menus(list(), &ProgramListScreen::menusEnabledChanged);
        if (opensList)
            play({[&] { press("ListaButton3"); }});
        action(item.toLatin1().constData())->trigger();

        QCOMPARE(menus.size(), opensList ? 2 : 0);
        if (setup == QLatin1String("bad-word"))
            QCOMPARE(dialogs->messageTexts(), QStringList{QStringLiteral("'zz' is not a valid integer value")});
        if (setup == QLatin1String("image"))
            QCOMPARE(window->state().Programs[3].Outputs, 5);
        QVERIFY(!infoPanel()->isVisible());
    }

    // ---- language ----

    void languageMenuReplacesCaptionsAndSendsDeviceTexts()
    {
        dir->write(QStringLiteral("vorevudoder.cfg"), "SP:COM2\r\nmagyar.lng");
        dir->write(QStringLiteral("magyar.lng"), LanguageFile(QStringLiteral("hu")));
        dir->write(QStringLiteral("english.lng"), LanguageFile(QStringLiteral("en")));
        createWindow();
        dialogs->openAnswers.push_back(path(QStringLiteral("english.lng")));

        action("Nyelv1")->trigger();

        QCOMPARE(dialogs->fileDialogs, QStringList{QStringLiteral("open:LNG files (*.lng)|*.lng|All files (*.*)|*.*")});
        for (const MenuCaption &item : kMenuCaptions)
            QCOMPARE(caption(item), LangText(QStringLiteral("en"), item.text));
        auto *days = child<QListWidget>("CLBweekbe");
        QCOMPARE(days->count(), 7);
        QCOMPARE(days->item(0)->text(), LangText(QStringLiteral("en"), 30));
        QCOMPARE(days->item(6)->text(), LangText(QStringLiteral("en"), 36));
        QCOMPARE(child<QPushButton>("ListaButton3")->text(), LangText(QStringLiteral("en"), 114));
        QCOMPARE(dir->read(QStringLiteral("vorevudoder.cfg")),
                 QByteArray("SP:COM2\r\n") + path(QStringLiteral("english.lng")).toLocal8Bit());
        // The device did not answer the text upload: reported in the new language.
        QCOMPARE(backend->written.left(2), Bytes({0xAA, 0xEC}));
        QCOMPARE(dialogs->messageTexts(), QStringList{LangText(QStringLiteral("en"), 56)});
        QVERIFY(!infoPanel()->isVisible());

        // The about box does not follow the language.
        action("About1")->trigger();
        QCOMPARE(dialogs->messages.last().title, QStringLiteral("About"));
        const QStringList lines = dialogs->messages.last().text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 9); // eight lines, each ended by a line feed
        QCOMPARE(lines[1], QStringLiteral("            Version 2.3"));
        QVERIFY(lines[8].isEmpty());
    }

    void operatorPortChoiceSwitchesAndSaves()
    {
        createWindow();
        auto *ports = child<QComboBox>("CB_COM");
        const int callsBefore = int(backend->calls.size());

        ports->setCurrentIndex(3);
        emit ports->activated(3);

        QCOMPARE(window->state().PortIndex, 3);
        QCOMPARE(dir->read(QStringLiteral("user-config/vorevudoder/vorevudoder.cfg")),
                 QByteArray("SP:COM4\r\nqrvllnghun.lng"));
        QVERIFY(backend->calls.mid(callsBefore).contains(QStringLiteral("open:/dev/ttyS3")));
        QVERIFY(ports->toolTip().contains(QStringLiteral("/dev/ttyS3")));
    }

    // ---- closing ----

    // The close question has a way back, and Yes closes only once the
    // programs are in a file: a cancelled or failed save returns to the
    // window with the edits and the port as they were.
    void closeQuestion_data()
    {
        QTest::addColumn<int>("modified");
        QTest::addColumn<QString>("answer"); // yes, no, cancel
        QTest::addColumn<QString>("saveAs"); // empty: the save dialog is cancelled
        QTest::addColumn<bool>("closes");
        QTest::newRow("nothing stored") << 0 << "no" << QString() << true;
        QTest::newRow("stored, No") << 1 << "no" << QString() << true;
        QTest::newRow("stored, Cancel") << 1 << "cancel" << QString() << false;
        QTest::newRow("stored, Yes, dialog cancelled") << 1 << "yes" << QString() << false;
        QTest::newRow("stored, Yes, file cannot be written") << 1 << "yes" << "no such folder/prog" << false;
        QTest::newRow("stored, Yes, saved") << 1 << "yes" << "prog" << true;
    }

    void closeQuestion()
    {
        QFETCH(int, modified);
        QFETCH(QString, answer);
        QFETCH(QString, saveAs);
        QFETCH(bool, closes);
        dir->write(QStringLiteral("vorevudoder.cfg"), "SP:COM1\r\nmagyar.lng");
        dir->write(QStringLiteral("magyar.lng"), LanguageFile(QStringLiteral("hu")));
        createWindow();
        showWindow();
        window->state().ModifiedFlag = modified;
        window->state().Programs[4].Outputs = 5;
        const ProgramTable edited = window->state().Programs;
        dialogs->cancelQuestions = answer == QLatin1String("cancel");
        dialogs->answers.push_back(answer == QLatin1String("yes"));
        dialogs->saveAnswers.push_back(saveAs.isEmpty() ? std::nullopt : std::optional<QString>(path(saveAs)));

        QCOMPARE(window->close(), closes);

        QCOMPARE(window->isVisible(), !closes);
        if (modified) {
            QCOMPARE(dialogs->questions.size(), 1);
            QCOMPARE(dialogs->questions[0].text, LangText(QStringLiteral("hu"), 97));
            QCOMPARE(dialogs->questions[0].title, LangText(QStringLiteral("hu"), 98));
        } else {
            QVERIFY(dialogs->questions.isEmpty());
        }
        QCOMPARE(dialogs->fileDialogs.size(), answer == QLatin1String("yes") ? 1 : 0);
        QCOMPARE(QFile::exists(path(QStringLiteral("prog.dat"))), closes && answer == QLatin1String("yes"));
        if (closes) {
            QCOMPARE(backend->calls.mid(backend->calls.size() - 2),
                     (QStringList{QStringLiteral("restore"), QStringLiteral("close")}));
            QVERIFY(!window->link().isOpen());
            return;
        }
        // Back in the window with nothing lost; asked again on the next close.
        QVERIFY(window->state().Programs == edited);
        QCOMPARE(window->state().ModifiedFlag, 1);
        QVERIFY(window->link().isOpen());
        QVERIFY(!window->commands().closing());
        dialogs->cancelQuestions = false;
        dialogs->answers.push_back(false);
        QVERIFY(window->close());
        QCOMPARE(dialogs->questions.size(), 2);
    }

    // A close asked for during a wait, taken back at the question: the
    // window stays, asks nothing more, and takes commands again.
    void closeDuringAWaitTakenBack()
    {
        createWindow();
        showWindow();
        dialogs->cancelQuestions = true;
        play({[&] {
            window->state().ModifiedFlag = 1;
            window->close();
        }});
        action("Program11")->trigger();

        QTRY_COMPARE(dialogs->questions.size(), 1);
        QTest::qWait(50); // a close queued again would ask again meanwhile
        QCOMPARE(dialogs->questions.size(), 1);
        QVERIFY(window->isVisible());
        QVERIFY(!window->commands().closing());
        bool listOpened = false;
        play({[&] {
            listOpened = list()->isVisible();
            press("ListaButton3");
        }});
        action("Program11")->trigger();
        QVERIFY(listOpened);
        QVERIFY(!list()->isVisible());
    }

    void closeDuringAWaitEndsItFirst_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("program list") << "list";
        QTest::newRow("clock prompt") << "clock";
        QTest::newRow("list opened from the clock prompt") << "nested";
    }

    void closeDuringAWaitEndsItFirst()
    {
        QFETCH(QString, where);
        createWindow();
        showWindow();
        deviceAcceptsClock();

        bool closedAtOnce = true;
        bool listShownAtQuestion = true;
        WaitEnd codeAtQuestion = WaitEnd::Pending;
        dialogs->answers.push_back(false);
        dialogs->onQuestion = [&] {
            listShownAtQuestion = list()->isVisible();
            codeAtQuestion = window->commands().waitCode();
        };
        auto requestClose = [&] {
            window->state().ModifiedFlag = 1;
            closedAtOnce = window->close();
        };

        if (where == QLatin1String("list")) {
            play({requestClose});
            action("Program11")->trigger();
        } else if (where == QLatin1String("clock")) {
            play({requestClose});
            action("DtumldLetltse1")->trigger();
        } else {
            // The menus stay usable during the clock prompt: F4 opens the
            // list inside it, and the close ends both waits.
            play({[&] { QTest::keyClick(window.get(), Qt::Key_F4); }, requestClose});
            action("DtumldLetltse1")->trigger();
        }

        QVERIFY(!closedAtOnce);
        QVERIFY(dialogs->questions.isEmpty()); // asked only once the command has returned
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(dialogs->questions.size(), 1);
        QVERIFY(!listShownAtQuestion);
        QCOMPARE(codeAtQuestion, WaitEnd::Exit); // the wait was ended as by the exit button
        QVERIFY(backend->written.isEmpty());     // the clock was not sent
        QVERIFY(!window->link().isOpen());
        // Nothing more runs after the close.
        action("Program11")->trigger();
        QVERIFY(!list()->isVisible());
    }
};

} // namespace vv

QTEST_MAIN(vv::MainWindowTest)
#include "mainwindow_test.moc"
