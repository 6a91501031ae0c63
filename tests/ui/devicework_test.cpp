// SPDX-License-Identifier: GPL-3.0-or-later
// The window while a device command holds the serial port: what the
// operator sees before the thread blocks, how far a transfer has got, and
// what becomes of a close request meanwhile. A scripted device answers
// behind the port; every pause and time-out runs in virtual time.

#include "base/codepage.h"
#include "device/devicecommands.h"
#include "programs/programtable.h"
#include "ui/dialogs.h"
#include "ui/mainwindow.h"
#include "ui/programlistscreen.h"
#include "ui/windowsignals.h"
#include "core/backups.h"
#include "core/preferences.h"
#include "core/settings.h"
#include "device/checkedupload.h"
#include "device/frame.h"

#include "support/fakeserial.h"
#include "support/languagefiles.h"
#include "support/queueddialogs.h"
#include "support/tempdir.h"
#include "support/widgetdriver.h"
#include "support/windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <numeric>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace vv {
namespace {

// A text of the window, in the language the window shows it.
QString WindowText(const char *source)
{
    return QCoreApplication::translate("vv::TMyForm", source);
}

// A text of the window's end, in the same language.
QString ShutdownText(const char *source)
{
    return QCoreApplication::translate("vv::WindowShutdown", source);
}

// A text of the window's device commands, in the same language.
QString DeviceText(const char *source)
{
    return QCoreApplication::translate("vv::DeviceCommandController", source);
}

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

const QByteArray kAck = Bytes({AckByte});

// The fake port, with a look at the window each time the PC writes a byte.
// The device command runs off the window's thread: the look is taken on
// the window's thread while the command waits.
class WatchedBackend : public test::FakeBackend {
public:
    using test::FakeBackend::FakeBackend;
    std::function<void(int index)> onWrite; // index: bytes written before this one
    std::function<void(int reads)> onRead;  // reads: reads done before this one
    std::function<void()> onOpen;
    std::function<void()> onClose;
    int reads = 0;
    bool open(const QString &systemName) override
    {
        if (onOpen)
            onOpen();
        return FakeBackend::open(systemName);
    }
    bool close() override
    {
        if (onClose)
            onClose();
        return FakeBackend::close();
    }
    int readByte(int timeoutMs) override
    {
        if (onRead) {
            const int done = reads;
            if (QThread::currentThread() == qApp->thread())
                onRead(done);
            else
                QMetaObject::invokeMethod(
                    qApp, [this, done] { onRead(done); }, Qt::BlockingQueuedConnection);
        }
        ++reads;
        return FakeBackend::readByte(timeoutMs);
    }
    bool writeByte(uint8_t byte) override
    {
        if (onWrite) {
            const int index = int(written.size());
            if (QThread::currentThread() == qApp->thread())
                onWrite(index);
            else
                QMetaObject::invokeMethod(
                    qApp, [this, index] { onWrite(index); }, Qt::BlockingQueuedConnection);
        }
        return FakeBackend::writeByte(byte);
    }
};

// Answers for the window's dialogs. A message box is modal: a close
// request that the window has not taken when the box opens is lost, as the
// toolkit drops a window manager's close request for a window that a modal
// box blocks.
class ScriptedDialogs : public test::RecordingDialogs {
public:
    std::function<void(const QString &)> onMessage;
    std::function<void(const QString &)> onQuestion;
    QWindow *closeTarget = nullptr; // whose pending close requests a box drops

    bool question(QWidget *parent, const QString &title, const QString &text) override
    {
        if (onQuestion)
            onQuestion(text);
        return RecordingDialogs::question(parent, title, text);
    }

    void message(QWidget *parent, const QString &title, const QString &text) override
    {
        RecordingDialogs::message(parent, title, text);
        if (closeTarget)
            QCoreApplication::removePostedEvents(closeTarget, QEvent::Close);
        if (onMessage)
            onMessage(text);
    }
};

// The 802 bytes a device sends for a program read: the image of an empty
// table except slot 0, and its sum.
QByteArray ProgramImage()
{
    ProgramTable table{};
    for (int s = 0; s < kSlotCount; ++s)
        ResetSlot(table, s);
    table[0].Outputs = 1;
    QByteArray image;
    int sum = 0;
    for (int s = 0; s < kSlotCount; ++s)
        for (uint8_t b : EncodeSlotRecord(table[size_t(s)])) {
            image.append(char(b));
            sum += b;
        }
    return image.append(char((sum >> 8) & 0xFF)).append(char(sum & 0xFF));
}

// Called by the backend from a port operation: whether it runs off the
// window's thread, and whether that thread handles its events meanwhile.
struct OffThreadProbe {
    bool offThread = false;
    bool windowWentOn = false;

    void look()
    {
        offThread = QThread::currentThread() != qApp->thread();
        if (!offThread)
            return;
        std::promise<void> handled;
        QTimer::singleShot(0, qApp, [&handled] { handled.set_value(); });
        windowWentOn = handled.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    }
};

// What the info panel showed at one moment.
struct PanelShot {
    bool shown = false;
    int value = -1;
    int maximum = -1;
    QString attempt; // empty while the attempt label is hidden
};

} // namespace

class DeviceWorkTest : public QObject, protected test::WindowFixture<ScriptedDialogs, WatchedBackend> {
    Q_OBJECT

private:
    void createWindow()
    {
        window = std::make_unique<TMyForm>(*backend, clock, *dialogs);
        window->startUp();
        // The upload alone, as the operator can choose it: no backup before
        // it and no read-back after it, whose own tests are elsewhere.
        for (const char *safeguard : {"BackupBeforeUpload1", "VerifyAfterUpload1"})
            child<QAction>(safeguard)->setChecked(false);
        window->centreOnScreen();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        dialogs->messages.clear();
    }

    PanelShot panel() const
    {
        PanelShot shot;
        shot.shown = child<QWidget>("InfoPanel")->isVisible();
        auto *bar = child<QProgressBar>("InfoProgress");
        shot.value = bar->value();
        shot.maximum = bar->maximum();
        auto *attempt = child<QLabel>("InfoAttempt");
        shot.attempt = attempt->isVisible() ? attempt->text() : QString();
        return shot;
    }

private slots:
    void init() { QVERIFY(setUpFixture()); }

    void cleanup() { tearDownFixture(); }

    // ---- nothing stale while the device work runs ----

    // The upload chosen from its menu with the mouse: the menu has closed
    // before the first byte leaves, and a second command cannot start
    // while the port is busy.
    void menuClosedBeforeTheFirstByte()
    {
        createWindow();
        auto *menu = child<QMenu>("Letltes1");
        auto *upload = child<QAction>("ProgramokLetltse1");
        QSignalSpy listOpened(window->programList(), &ProgramListScreen::menusEnabledChanged);

        QTest::mouseClick(window->menuBar(), Qt::LeftButton, {},
                          window->menuBar()->actionGeometry(menu->menuAction()).center());
        QTRY_VERIFY(menu->isVisible());

        bool menuOpen = true;
        backend->onWrite = [&](int index) {
            if (index != 0)
                return;
            menuOpen = menu->isVisible() || QApplication::activePopupWidget() != nullptr;
            // The operator tries another command while the port is busy.
            QTest::keyClick(window.get(), Qt::Key_F4);
            window->Program21Click();
        };
        // A silent device: the command byte is never acknowledged.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(upload).center());

        QCOMPARE(backend->written.left(2), Bytes({0xAA, 0xEF}));
        QVERIFY(!menuOpen);
        QCOMPARE(dialogs->messages, QStringList{QString()}); // text 56 of no language
        QCOMPARE(listOpened.size(), 0);
    }

    // The language command: the new captions are on the screen, not only in
    // the controls, before the device texts go out.
    void newCaptionsPaintedBeforeTheDeviceTexts()
    {
        test::WriteBytes(path(QStringLiteral("english.lng")),
                         test::LanguageFileWith({{7, QStringLiteral("&Device")}, {14, QStringLiteral("&Language")}}));
        createWindow();
        dialogs->openAnswers.append(path(QStringLiteral("english.lng")));

        QImage onScreen, current;
        backend->onWrite = [&](int index) {
            if (index != 0)
                return;
            onScreen = window->screen()->grabWindow(window->winId()).toImage();
            current = window->grab().toImage();
        };
        child<QAction>("Nyelv1")->trigger();

        QCOMPARE(backend->written.left(2), Bytes({0xAA, 0xEC}));
        QCOMPARE(child<QMenu>("Letltes1")->title(), QStringLiteral("&Device"));
        QVERIFY(!current.isNull());
        QCOMPARE(onScreen.convertToFormat(QImage::Format_RGB32).copy(current.rect()),
                 current.convertToFormat(QImage::Format_RGB32));
    }

    // ---- progress on the wire ----

    void progressAndAttempt_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QList<QByteArray>>("answers"); // one after each step of `after`
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<int>("retryAt");   // bytes written when the second attempt begins; 0 without
        QTest::addColumn<int>("valueThen"); // progress then, out of the total
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("attemptAtEnd");

        // Upload: the frame (2 bytes), then two blocks of 400 records and a
        // sum (402 bytes each).
        QTest::newRow("upload at once") << "upload" << QList<QByteArray>{kAck, kAck, kAck} << QList<int>{2, 402, 402}
                                        << 0 << 0 << 800 << "";
        QTest::newRow("upload, first half refused once")
            << "upload" << QList<QByteArray>{kAck, Bytes({0x00}), kAck, kAck, kAck} << QList<int>{2, 402, 2, 402, 402}
            << 404 << 0 << 800 << "2/4";
        // Its end is seen in the list that opens, with the panel back in its
        // end state.
        QTest::newRow("download, image cut once")
            << "download" << QList<QByteArray>{kAck + ProgramImage().left(500), kAck + ProgramImage()}
            << QList<int>{2, 2} << 2 << 0 << 802 << "";
        // Device texts: the frame, then 256 bytes and a sum.
        QTest::newRow("device texts, silent once") << "texts" << QList<QByteArray>{kAck, QByteArray(), kAck, kAck}
                                                   << QList<int>{2, 258, 2, 258} << 260 << 0 << 256 << "2/4";
    }

    void progressAndAttempt()
    {
        QFETCH(QString, command);
        QFETCH(QList<QByteArray>, answers);
        QFETCH(QList<int>, after);
        QFETCH(int, retryAt);
        QFETCH(int, valueThen);
        QFETCH(int, total);
        QFETCH(QString, attemptAtEnd);
        test::WriteBytes(path(QStringLiteral("english.lng")), test::LanguageFileWith({}));
        createWindow();
        for (int i = 0; i < answers.size(); ++i)
            backend->script.push_back({after[i], answers[i]});

        PanelShot atRetry, atEnd;
        backend->onWrite = [&](int index) {
            if (retryAt != 0 && index == retryAt)
                atRetry = panel();
        };
        dialogs->onMessage = [&](const QString &) { atEnd = panel(); };

        if (command == QLatin1String("upload")) {
            child<QAction>("ProgramokLetltse1")->trigger();
        } else if (command == QLatin1String("download")) {
            // The image is accepted: the list of bank 1 opens; leave it. The
            // window's events run during the transfer too: look until it is open.
            std::function<void()> leaveList = [&] {
                auto *list = window->findChild<QWidget *>(QStringLiteral("ListaPanel"));
                if (!list || !list->isVisible()) {
                    QTimer::singleShot(1, this, leaveList);
                    return;
                }
                atEnd = panel();
                QTest::mouseClick(child<QPushButton>("ListaButton3"), Qt::LeftButton);
            };
            QTimer::singleShot(0, this, leaveList);
            child<QAction>("ProgramokBeolvassa1")->trigger();
        } else {
            dialogs->openAnswers.append(path(QStringLiteral("english.lng")));
            child<QAction>("Nyelv1")->trigger();
        }

        QVERIFY(backend->script.empty());
        if (retryAt != 0) {
            // The retry is under way: its number shows, and the bar is back
            // at the start rather than left full over the pause.
            QVERIFY(atRetry.shown);
            QCOMPARE(atRetry.attempt, QStringLiteral("2/4"));
            QCOMPARE(atRetry.value, valueThen);
            QCOMPARE(atRetry.maximum, total);
        }
        // At the end every byte of the command's total has been counted.
        QCOMPARE(atEnd.value, total);
        QCOMPARE(atEnd.maximum, total);
        QCOMPARE(atEnd.attempt, attemptAtEnd);
        QVERIFY(!panel().shown);
    }

    // An upload with its backup and read-back is one command: one bar over
    // the three exchanges, never going back, full only at the end, and the
    // title saying which phase runs.
    void oneBarOverTheWholeUpload()
    {
        createWindow();
        child<QAction>("BackupBeforeUpload1")->setChecked(true);
        child<QAction>("VerifyAfterUpload1")->setChecked(true);
        backend->script.push_back({2, kAck + ProgramImage()});
        backend->script.push_back({2, kAck});
        backend->script.push_back({402, kAck});
        backend->script.push_back({402, kAck});
        backend->script.push_back({2, kAck + ProgramImage()});
        QList<PanelShot> shots;
        QStringList titles;
        const auto look = [&] {
            const PanelShot shot = panel();
            if (!shot.shown)
                return;
            shots << shot;
            const QString title = child<QLabel>("InfoLabel")->text();
            if (titles.isEmpty() || titles.last() != title)
                titles << title;
        };
        backend->onWrite = [&](int) { look(); };
        backend->onRead = [&](int) { look(); };
        child<QAction>("ProgramokLetltse1")->trigger();

        QVERIFY2(backend->script.empty(), qPrintable(QString::number(backend->written.size()) + QLatin1Char(' ')
                                                      + dialogs->messages.join(QLatin1Char('|'))));
        QVERIFY(shots.size() > 100);
        const auto phase = [](const char *name, int n) {
            return QStringLiteral("%1/3 ").arg(n) + QCoreApplication::translate("CheckedUpload", name);
        };
        QCOMPARE(titles.size(), 3);
        QVERIFY2(titles[0].endsWith(phase("backup", 1)), qPrintable(titles[0]));
        QVERIFY2(titles[1].endsWith(phase("upload", 2)), qPrintable(titles[1]));
        QVERIFY2(titles[2].endsWith(phase("read-back", 3)), qPrintable(titles[2]));
        for (int i = 1; i < shots.size(); ++i) {
            QCOMPARE(shots[i].maximum, shots[0].maximum);
            QVERIFY2(shots[i].value >= shots[i - 1].value, qPrintable(QString::number(i)));
        }
        QVERIFY(shots.first().value < shots.first().maximum / 3);
        QVERIFY(shots.last().value > 2 * shots.last().maximum / 3);
        QVERIFY(!panel().shown);
        QTRY_VERIFY(!child<QLabel>("InfoLabel")->text().contains(QStringLiteral("/3 ")));
    }

    // ---- a close request during a transfer ----

    // Asked at once: yes stops the transfer where it is, puts the port back
    // and then closes with the usual question; no lets the transfer go on.
    void closeDuringATransferAsksAtOnce_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("stop and close") << true;
        QTest::newRow("go on") << false;
    }

    void closeDuringATransferAsksAtOnce()
    {
        QFETCH(bool, stop);
        test::WriteBytes(path(QStringLiteral("qrvllnghun.lng")), test::LanguageFileWith({}));
        createWindow();
        window->state().ModifiedFlag = 1; // closing asks to save
        // The device refuses the first half on every attempt.
        for (int attempt = 0; attempt < 4; ++attempt) {
            backend->script.push_back({2, kAck});
            backend->script.push_back({402, Bytes({0x00})});
        }
        dialogs->answers = {stop};
        QStringList questionsThen;
        backend->onWrite = [&](int index) {
            if (index != 404) // the second attempt begins
                return;
            window->close();
            questionsThen = dialogs->questions;
        };

        child<QAction>("ProgramokLetltse1")->trigger();

        const QString question = ShutdownText("A transfer is running. Stop it and close the window?");
        QCOMPARE(questionsThen, QStringList{question});
        if (!stop) {
            QCOMPARE(backend->written.count(Bytes({0xAA, 0xEF})), 4); // the command ran to its end
            QCOMPARE(dialogs->messages, QStringList{QStringLiteral("x53")});
            QVERIFY(window->isVisible());
            return;
        }
        // Nothing after the byte under way: the second frame's first byte.
        QCOMPARE(backend->written.size(), 405);
        QCOMPARE(backend->calls.mid(backend->calls.size() - 2),
                 (QStringList{QStringLiteral("restore"), QStringLiteral("close")}));
        QCOMPARE(dialogs->messages,
                 QStringList{
                     DeviceText("The upload was stopped before the device took any programs: they are as they were.")});
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(dialogs->questions, (QStringList{question, QStringLiteral("x97")}));
        QVERIFY(!window->link().isOpen());
    }

    // ---- Cancel ----

    // The transfer's Cancel button (or Escape) in every phase: the exchange
    // ends at the byte or read under way, the port is put back as found,
    // and the operator is told what the device may now hold.
    void cancelInEachPhase_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("backup");
        QTest::addColumn<int>("stopAtWrite"); // bytes written when Cancel is pressed; -1: at a read
        QTest::addColumn<int>("stopAtRead");  // reads done when Cancel is pressed
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("message"); // the one message; empty or "may hold": a question
        QTest::addColumn<int>("written");     // bytes on the wire in all

        const QString nothingTaken =
            DeviceText("The upload was stopped before the device took any programs: they are as they were.");
        const QString unchanged = DeviceText("The transfer was stopped: the table and the files are as they were.");
        // The frame's acknowledgement is the first read after the stale one.
        QTest::newRow("upload, first half") << "upload" << false << 100 << -1 << false << nothingTaken << 101;
        QTest::newRow("upload, second half") << "upload" << false << 600 << -1 << true << QString() << 601;
        // The first half went out whole and its answer was awaited: the
        // device may have stored it.
        QTest::newRow("upload, first half's answer awaited")
            << "upload" << false << -1 << 2 << false << QStringLiteral("may hold") << 404;
        QTest::newRow("download") << "download" << false << -1 << 200 << false << unchanged << 2;
        QTest::newRow("verify") << "verify" << false << -1 << 300 << true << unchanged << 2;
        QTest::newRow("backup before upload") << "upload" << true << -1 << 100 << false << nothingTaken << 2;
    }

    void cancelInEachPhase()
    {
        QFETCH(QString, command);
        QFETCH(bool, backup);
        QFETCH(int, stopAtWrite);
        QFETCH(int, stopAtRead);
        QFETCH(bool, escape);
        QFETCH(QString, message);
        QFETCH(int, written);
        createWindow();
        child<QAction>("BackupBeforeUpload1")->setChecked(backup);
        window->state().Programs[5].Outputs = 3;
        const ProgramTable before = window->state().Programs;
        if (command == QLatin1String("upload") && !backup) {
            backend->script.push_back({2, kAck});
            backend->script.push_back({402, kAck});
        } else {
            backend->script.push_back({2, kAck + ProgramImage()});
        }
        // Through the window system's path, as the operator's pointer and
        // keyboard arrive: at the top-level window first.
        auto pressCancel = [&] {
            auto *stopButton = child<QPushButton>("InfoStopButton");
            QVERIFY(stopButton->isVisible());
            if (escape)
                QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
            else
                QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                                  stopButton->mapTo(window.get(), stopButton->rect().center()));
        };
        backend->onWrite = [&](int index) {
            if (index == stopAtWrite)
                pressCancel();
        };
        backend->onRead = [&](int reads) {
            if (reads == stopAtRead)
                pressCancel();
        };

        const char *item = command == QLatin1String("upload")     ? "ProgramokLetltse1"
                           : command == QLatin1String("download") ? "ProgramokBeolvassa1"
                                                                  : "VerifyPrograms1";
        child<QAction>(item)->trigger();

        QCOMPARE(backend->written.size(), written);
        QCOMPARE(backend->calls.mid(backend->calls.size() - 2),
                 (QStringList{QStringLiteral("restore"), QStringLiteral("close")}));
        QVERIFY(!window->link().isOpen());
        QVERIFY(!child<QWidget>("InfoPanel")->isVisible());
        QVERIFY(window->state().Programs == before);
        QCOMPARE(QDir(QStringLiteral("backups")).entryList(QDir::Files), QStringList());
        if (message.isEmpty() || message == QLatin1String("may hold")) {
            // After the first half: a mix, or one the device never
            // confirmed, and the upload offered again (No).
            QCOMPARE(dialogs->questions.size(), 1);
            QVERIFY(dialogs->questions[0].startsWith(MixedDeviceText(QString(), message.isEmpty())));
            QVERIFY(dialogs->questions[0].endsWith(DeviceText("Upload the programs again?")));
            QVERIFY(dialogs->messages.isEmpty());
        } else {
            QCOMPARE(dialogs->messages, QStringList{message});
        }
    }

    // An upload stopped after the device took the first half, answered
    // "not again" and then "send back the backup": the device gets the
    // backup, and the window's table stays the operator's, so that a save
    // or an upload afterwards sends the operator's programs.
    void restoreAfterStopKeepsTheTable()
    {
        createWindow();
        child<QAction>("BackupBeforeUpload1")->setChecked(true);
        window->state().Programs[5].Outputs = 3;
        const ProgramTable before = window->state().Programs;
        const QByteArray image = ProgramImage();
        backend->script.push_back({2, kAck + image}); // the backup's read
        backend->script.push_back({2, kAck});
        backend->script.push_back({402, kAck}); // the first half taken
        const int stopAt = 2 + 2 + 402 + 100;   // in the second half
        backend->onWrite = [&](int index) {
            if (index == stopAt)
                QTest::mouseClick(child<QPushButton>("InfoStopButton"), Qt::LeftButton);
        };
        dialogs->answers = {false, true}; // not again; the backup back
        dialogs->onQuestion = [&](const QString &text) {
            const QString restoreQuestion =
                DeviceText("Send the device back the programs backed up before the upload (%1)?");
            if (!text.startsWith(restoreQuestion.left(restoreQuestion.indexOf(QLatin1Char('(')))))
                return;
            // The restore's upload: the frame and both halves taken.
            backend->script.push_back({2, kAck});
            backend->script.push_back({402, kAck});
            backend->script.push_back({402, kAck});
        };
        child<QAction>("ProgramokLetltse1")->trigger();

        QCOMPARE(dialogs->questions.size(), 2);
        QVERIFY(window->state().Programs == before);
        // What went out last is the backup's records, both halves.
        const QByteArray restore = backend->written.mid(stopAt + 1);
        QCOMPARE(restore.size(), 806);
        QCOMPARE(restore.mid(2, 400), image.left(400));
        QCOMPARE(restore.mid(404, 400), image.mid(400, 400));
    }

    // A port change closes the old port and opens the new one on the
    // worker: a network port's name lookup and connect leave the window's
    // thread free, which handles its events meanwhile.
    void portChangeOpensOffTheWindowThread()
    {
        createWindow();
        QVERIFY(window->link().isOpen());
        OffThreadProbe opened;
        backend->onOpen = [&opened] { opened.look(); };
        window->CB_COMChange(2);
        QVERIFY(opened.offThread);
        QVERIFY(opened.windowWentOn);
        QCOMPARE(window->state().PortIndex, 2);
        QVERIFY(window->link().isOpen());
        QCOMPARE(window->link().portName(), QStringLiteral("COM3"));
    }

    // Closing the window closes its port on the worker as well: a network
    // port's close may wait for its peer while the window goes on.
    void windowCloseClosesThePortOffTheWindowThread()
    {
        createWindow();
        QVERIFY(window->link().isOpen());
        OffThreadProbe closed;
        backend->onClose = [&closed] { closed.look(); };
        QVERIFY(window->close());
        backend->onClose = nullptr;
        QVERIFY(closed.offThread);
        QVERIFY(closed.windowWentOn);
        QVERIFY(!window->link().isOpen());
    }

    // ---- an upload that ends with the device holding a mix ----

    // The device takes the first half and refuses the second, or takes it
    // without its answer ever arriving: the window names the mix (or that
    // there may be one) and the backup taken before, offers the upload again
    // (No) and then the backup, which goes back to the device (Yes).
    void mixedUploadNamesTheMixAndSendsTheBackupBack_data()
    {
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<QList<QByteArray>>("answers");
        QTest::addColumn<bool>("confirmed");
        // After the backup's read: command, first half, and a wrong answer
        // to the second half.
        QTest::newRow("second half refused") << QList<int>{2, 402, 402} << QList<QByteArray>{kAck, kAck, Bytes({0x00})}
                                             << true;
        // Every attempt's first half goes out whole and is never answered.
        QList<int> after;
        QList<QByteArray> answers;
        for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
            after << 2 << 402;
            answers << kAck << QByteArray();
        }
        QTest::newRow("first half never confirmed") << after << answers << false;
    }

    void mixedUploadNamesTheMixAndSendsTheBackupBack()
    {
        QFETCH(QList<int>, after);
        QFETCH(QList<QByteArray>, answers);
        QFETCH(bool, confirmed);
        createWindow();
        child<QAction>("BackupBeforeUpload1")->setChecked(true);
        window->state().Programs[5].Outputs = 3;
        const QByteArray image = ProgramImage();
        backend->script.push_back({2, kAck + image});
        for (qsizetype i = 0; i < after.size(); ++i)
            backend->script.push_back({after[i], answers[i]});
        // The backup sent back: command and both halves acknowledged.
        backend->script.push_back({2, kAck});
        backend->script.push_back({402, kAck});
        backend->script.push_back({402, kAck});
        dialogs->answers = {false, true};
        child<QAction>("ProgramokLetltse1")->trigger();

        const QStringList backups =
            QDir(DefaultBackupFolder()).entryList({QStringLiteral("backup-*.dat")}, QDir::Files);
        QCOMPARE(backups.size(), 1);
        const QString backup = QDir(DefaultBackupFolder()).filePath(backups[0]);
        QTRY_VERIFY2(dialogs->questions.size() == 2,
                     qPrintable(QString::number(backend->written.size()) + QLatin1Char(' ')
                                + dialogs->messages.join(QLatin1Char('|')) + dialogs->questions.join(QLatin1Char('|'))));
        QVERIFY2(dialogs->questions[0].startsWith(MixedDeviceText(backup, confirmed)),
                 qPrintable(dialogs->questions[0]));
        QVERIFY(MixedDeviceText(backup, confirmed) != MixedDeviceText(backup, !confirmed));
        QVERIFY(dialogs->questions[0].contains(QDir::toNativeSeparators(backup)));
        QVERIFY(dialogs->questions[0].endsWith(DeviceText("Upload the programs again?")));
        QVERIFY(dialogs->questions[1].contains(QDir::toNativeSeparators(backup)));
        // What went out last is the device's own image, as backed up.
        const qsizetype uploaded = std::accumulate(after.begin(), after.end(), qsizetype(0));
        QTRY_COMPARE(backend->written.size(), 2 + uploaded + 806);
        const QByteArray restore = backend->written.right(806);
        QCOMPARE(restore.mid(2, 400), image.left(400));
        QCOMPARE(restore.mid(404, 400), image.mid(400, 400));
        QCOMPARE(window->state().Programs[5].Outputs, 3); // the table stays the operator's
        QFile::remove(backup);
    }

    // ---- a port that does not open ----

    // The system's reason, not the device's silence.
    void portThatDoesNotOpenIsReportedWithItsReason()
    {
        createWindow();
        backend->failOpen = true;
        child<QAction>("ProgramokBeolvassa1")->trigger();
        QCOMPARE(dialogs->messages, QStringList{WindowText("The port %1 cannot be opened: %2")
                                                    .arg(QStringLiteral("COM1"), QStringLiteral("fake port refused"))});
        QVERIFY(backend->written.isEmpty());
    }

    // ---- ended from outside ----

    // A stop signal during a transfer: the transfer stops at once, the port
    // is put back, the changed programs go to the recovery file beside the
    // settings file, and the window closes without asking. The next start
    // offers them.
    void stopSignalKeepsChangesForTheNextStart()
    {
        createWindow();
        const WindowStopSignals signalsHere(window->shutdown());
        window->state().Programs[7].Outputs = 9;
        PrintSlotTexts(window->state().Programs[7]);
        window->state().ModifiedFlag = 1;
        backend->script.push_back({2, kAck});
        backend->onWrite = [&](int index) {
            if (index == 50)
                ::raise(SIGTERM);
        };
        child<QAction>("ProgramokLetltse1")->trigger();

        QTRY_VERIFY(!window->isVisible());
        QVERIFY(backend->written.size() < 806); // stopped part-way
        QCOMPARE(backend->calls.last(), QStringLiteral("close"));
        QVERIFY(!window->link().isOpen());
        QVERIFY(dialogs->questions.isEmpty());
        const QString recovery = WindowShutdown::RecoveryPath();
        QCOMPARE(QFileInfo(recovery).absolutePath(), QFileInfo(SettingsPath()).absolutePath());
        QVERIFY(QFileInfo::exists(recovery));

        window.reset();
        dialogs->answers = {true};
        window = std::make_unique<TMyForm>(*backend, clock, *dialogs);
        window->startUp();
        QCOMPARE(dialogs->questions.size(), 1);
        QVERIFY(dialogs->questions[0].contains(QDir::toNativeSeparators(recovery)));
        QCOMPARE(window->state().Programs[7].Outputs, 9);
        QCOMPARE(window->state().ModifiedFlag, 1); // closing will ask to save them
        QVERIFY(!QFileInfo::exists(recovery));
    }

    // The recovery file is the program's own: a link found under its name
    // is replaced, and the operator's file it led to keeps its content. It
    // has CR LF like every program file, and after loading it the title
    // names the program file its programs came from, or "recovered".
    void recoveryFileIsAFileOfItsOwn()
    {
        test::TempDir folder;
        const QString operatorsFile = folder.write("own.dat", "the operator's own file\r\n");
        for (const bool fromAFile : {true, false}) {
            createWindow();
            const QString recovery = WindowShutdown::RecoveryPath();
            QFile::remove(recovery);
            QVERIFY(QFile::link(operatorsFile, recovery));
            window->state().Programs[7].Outputs = 9;
            PrintSlotTexts(window->state().Programs[7]);
            window->state().ModifiedFlag = 1;
            window->state().FilePath = fromAFile ? folder.path("week.dat") : QString();
            window->shutdown().endFromOutside(true, SIGTERM);
            QCOMPARE(window->shutdown().stopSignal(), SIGTERM);
            QCOMPARE(folder.read("own.dat"), QByteArray("the operator's own file\r\n"));
            QVERIFY(!QFileInfo(recovery).isSymLink());
            QFile written(recovery);
            QVERIFY(written.open(QIODevice::ReadOnly));
            const QByteArray bytes = written.readAll();
            QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
            QVERIFY(bytes.count('\n') > 100);

            window.reset();
            dialogs->answers = {true};
            window = std::make_unique<TMyForm>(*backend, clock, *dialogs);
            window->startUp();
            QCOMPARE(window->state().Programs[7].Outputs, 9);
            if (fromAFile) {
                QVERIFY2(window->windowTitle().contains(QStringLiteral("week.dat")), qPrintable(window->windowTitle()));
                QCOMPARE(window->state().FilePath, folder.path("week.dat"));
            } else {
                QVERIFY2(window->windowTitle().contains(ShutdownText("recovered")), qPrintable(window->windowTitle()));
            }
            QVERIFY(!window->windowTitle().contains(QStringLiteral("recovery")));
            QVERIFY(!QFileInfo::exists(recovery));
            QVERIFY(!QFileInfo::exists(WindowShutdown::RecoveryOriginPath()));
            window.reset();
        }
    }

    // A stop signal while the start-up asks about the recovery file: the
    // file is kept for the next start, and the window reports the signal so
    // that the program ends with 128 + its number.
    void stopSignalDuringTheRecoveryQuestionKeepsTheFile()
    {
        createWindow();
        const QString recovery = WindowShutdown::RecoveryPath();
        window->state().ModifiedFlag = 1;
        window->shutdown().endFromOutside(false);
        QVERIFY(QFileInfo::exists(recovery));
        QCOMPARE(window->shutdown().stopSignal(), 0);
        window.reset();

        window = std::make_unique<TMyForm>(*backend, clock, *dialogs);
        const WindowStopSignals signalsHere(window->shutdown());
        dialogs->answers = {true};
        dialogs->duringQuestion = [] {
            ::raise(SIGTERM);
            QCoreApplication::processEvents();
        };
        window->startUp();
        dialogs->duringQuestion = nullptr;
        QCOMPARE(window->shutdown().stopSignal(), SIGTERM);
        QVERIFY(QFileInfo::exists(recovery));
        QFile::remove(recovery);
        QFile::remove(WindowShutdown::RecoveryOriginPath());
    }

    // The handler keeps errno for the code it interrupted, and a signal that
    // was ignored when the window started (SIGHUP under nohup) stays
    // ignored: the window stays open.
    void stopSignalsAsTheCommandLineHandlesThem()
    {
        createWindow();
        window->show();
        ::signal(SIGHUP, SIG_IGN);
        {
            const WindowStopSignals signalsHere(window->shutdown());
            ::raise(SIGHUP);
            QTest::qWait(50);
            QVERIFY(window->isVisible());
            QCOMPARE(window->shutdown().stopSignal(), 0);

            errno = EDOM;
            ::raise(SIGINT);
            QCOMPARE(errno, EDOM);
            QTRY_VERIFY(!window->isVisible());
            QCOMPARE(window->shutdown().stopSignal(), SIGINT);
        }
        struct sigaction now {};
        ::sigaction(SIGHUP, nullptr, &now);
        QVERIFY(now.sa_handler == SIG_IGN);
        ::signal(SIGHUP, SIG_DFL);
    }

    // ---- byte traces ----

    // The settings menu's trace item: one trace file per device command in
    // the data folder, and the choice kept for the next run.
    void traceItemWritesOneFilePerCommand()
    {
        QStandardPaths::setTestModeEnabled(true);
        QDir(DeviceCommandController::TraceFolder()).removeRecursively();
        createWindow();
        auto *item = child<QAction>("TraceCommands1");
        QVERIFY(!item->isChecked());
        item->setChecked(true);
        QVERIFY(Preferences().traceCommands());
        backend->script.push_back({2, kAck + ProgramImage()});
        QTimer::singleShot(0, this, [this] { leaveListWhenOpen(); });
        child<QAction>("ProgramokBeolvassa1")->trigger();

        const QStringList traces = QDir(DeviceCommandController::TraceFolder()).entryList(QDir::Files);
        QCOMPARE(traces.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{8}-\\d{6}-download\\.txt$")).match(traces[0]).hasMatch(),
                 qPrintable(traces[0]));
        QFile trace(QDir(DeviceCommandController::TraceFolder()).filePath(traces[0]));
        QVERIFY(trace.open(QIODevice::ReadOnly));
        const QByteArray text = trace.readAll();
        QVERIFY2(text.contains("sent      aa ee"), text.constData());
        QVERIFY(text.contains("received  37"));
        item->setChecked(false);
        QDir(DeviceCommandController::TraceFolder()).removeRecursively();
    }

private:
    void leaveListWhenOpen()
    {
        auto *list = window->findChild<QWidget *>(QStringLiteral("ListaPanel"));
        if (!list || !list->isVisible()) {
            QTimer::singleShot(1, this, [this] { leaveListWhenOpen(); });
            return;
        }
        QTest::mouseClick(child<QPushButton>("ListaButton3"), Qt::LeftButton);
    }
};

} // namespace vv

QTEST_MAIN(vv::DeviceWorkTest)
#include "devicework_test.moc"
