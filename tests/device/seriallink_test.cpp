// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/appstate.h"
#include "device/devicecommands.h"
#include "device/forwardingbackend.h"
#include "device/seriallink.h"

#include "support/fakeserial.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace vv {
namespace {

// Drives SerialLink over a fake backend that logs each call, so the order of the port operations
// can be compared as a list of strings. An open logs the five steps below, the last being a short
// read that drops a stale byte; a close logs restore and then close. Failures are switched on in
// the backend and seen in the recorded messages or in openErrorText(). One test holds the
// backend's open on a semaphore to check the opening on another thread. The last tests run
// ChoosePort() over the same link and read the settings file it writes.
const QStringList kOpenCalls{QStringLiteral("open:/dev/ttyS0"), QStringLiteral("save"), QStringLiteral("apply"),
                             QStringLiteral("lines"), QStringLiteral("read:20")};

class SerialLinkTest : public ::testing::Test {
protected:
    // Points to a file that is not there, so that no port mapping changes the names: the default
    // COM1 becomes /dev/ttyS0, as kOpenCalls expects.
    SerialLinkTest() { link.setPortsFile(dir.path("none.ports")); }

    test::TempDir dir;
    // The order of these members matters: the backend is built on the clock, and the link on the
    // backend and the ui. They are destroyed in reverse, so the link goes while both still exist.
    test::VirtualClock clock;
    test::FakeBackend backend{clock};
    test::RecordingUi ui;
    SerialLink link{backend, ui};
};

TEST_F(SerialLinkTest, OpenConfiguresThePortAndDropsOneStaleByte)
{
    // The open's short read takes 0x37, which leaves 0x41 for the first ReceiveByte().
    backend.queue(QByteArray("\x37\x41", 2));
    link.OpenPort();
    ASSERT_TRUE(link.isOpen());
    EXPECT_EQ(backend.calls, kOpenCalls);
    EXPECT_EQ(link.ReceiveByte(), 0x41) << "the acknowledgement byte waiting at open is dropped";
    EXPECT_EQ(link.ReceiveByte(), NoByte);
    // An ordinary receive waits far longer than the read of 20 at open.
    EXPECT_EQ(backend.calls.last(), QStringLiteral("read:4520"));
    EXPECT_TRUE(ui.events.isEmpty());
}

TEST_F(SerialLinkTest, RepeatedOpenAndCloseDoNothing)
{
    link.ClosePort();
    EXPECT_TRUE(backend.calls.isEmpty());

    link.OpenPort();
    link.OpenPort();
    EXPECT_EQ(backend.calls, kOpenCalls);

    link.ClosePort();
    link.ClosePort();
    // mid() skips the calls of the open, so this also proves that the second ClosePort() added
    // nothing.
    EXPECT_EQ(backend.calls.mid(kOpenCalls.size()), QStringList({QStringLiteral("restore"), QStringLiteral("close")}));
    EXPECT_FALSE(link.isOpen());
    EXPECT_TRUE(ui.events.isEmpty());
}

TEST_F(SerialLinkTest, ClosedLinkCountsBytesButMovesNothing)
{
    link.RunningSum = 10;
    EXPECT_FALSE(link.SendByte(0xFF));
    // The sum takes the byte although it was not sent: 10 + 255 = 265.
    EXPECT_EQ(link.RunningSum, 10 + 255);
    EXPECT_EQ(link.ReceiveByte(), NoByte);
    EXPECT_TRUE(backend.written.isEmpty());
    EXPECT_EQ(clock.elapsedMs, 0) << "a closed link answers at once";

    link.OpenPort();
    EXPECT_TRUE(link.SendByte(0x80));
    // 0x80 counts as 128, not as -128, so the sum reaches 393.
    EXPECT_EQ(link.RunningSum, 10 + 255 + 128);
    EXPECT_EQ(backend.written, QByteArray("\x80", 1));
}

TEST_F(SerialLinkTest, RunningSumWrapsWithoutOverflow)
{
    link.RunningSum = INT32_MAX;
    link.SendByte(1);
    // Signed overflow is undefined in C++, so the link must not add with plain int arithmetic. The
    // result is 0x80000000, whose low 16 bits are 0, the same as an unsigned sum would give.
    EXPECT_EQ(link.RunningSum, INT32_MIN);
    EXPECT_EQ(uint32_t(link.RunningSum) & 0xFFFF, 0u);
}

TEST_F(SerialLinkTest, MissingPortIsSilentAndLaterOpensWork)
{
    backend.failOpen = true;
    link.OpenPort();
    EXPECT_FALSE(link.isOpen());
    EXPECT_TRUE(ui.events.isEmpty());
    EXPECT_EQ(link.openErrorText(), QStringLiteral("fake port refused"));
    // Nothing follows the failed open: with no port held there is nothing to save, restore or
    // close.
    EXPECT_EQ(backend.calls, QStringList({QStringLiteral("open:/dev/ttyS0")}));

    backend.failOpen = false;
    link.OpenPort();
    EXPECT_TRUE(link.isOpen());
    EXPECT_TRUE(link.openErrorText().isEmpty());
}

TEST_F(SerialLinkTest, LineStateFailuresReleaseThePortWithTheErrorNumber)
{
    // Each row makes one step fail and lists the calls up to there. Neither list has a restore: a
    // port given up during the open is only closed.
    struct Case {
        bool failSave;
        bool failApply;
        const char *message;
        QStringList calls;
    };
    const Case cases[] = {
        {true,
         false,
         "GetCommState Error! (31)",
         {QStringLiteral("open:/dev/ttyS0"), QStringLiteral("save"), QStringLiteral("close")}},
        {false,
         true,
         "SetCommState Error! (31)\n",
         {QStringLiteral("open:/dev/ttyS0"), QStringLiteral("save"), QStringLiteral("apply"), QStringLiteral("close")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // The previous row ended with a full open and close, which must not count for this one.
        backend.calls.clear();
        ui.messages.clear();
        backend.errorNumber = 31;
        backend.failSave = c.failSave;
        backend.failApply = c.failApply;
        link.OpenPort();
        EXPECT_FALSE(link.isOpen());
        EXPECT_EQ(ui.messages, QStringList({QString::fromUtf8(c.message)}));
        EXPECT_EQ(backend.calls, c.calls);
        EXPECT_FALSE(backend.open_) << "the port was released";

        backend.failSave = backend.failApply = false;
        link.OpenPort();
        EXPECT_TRUE(link.isOpen()) << "the same port opens again";
        link.ClosePort();
    }
}

TEST_F(SerialLinkTest, FailedCloseKeepsTheLinkOpen)
{
    link.OpenPort();
    backend.failClose = true;
    link.ClosePort();
    // The link stays open so that the caller can try ClosePort() again, although the settings were
    // already restored by then.
    EXPECT_TRUE(link.isOpen());
    EXPECT_EQ(ui.messages, QStringList({QStringLiteral("COM exit error !")}));
    EXPECT_EQ(backend.calls.mid(kOpenCalls.size()), QStringList({QStringLiteral("restore"), QStringLiteral("close")}));

    backend.failClose = false;
    link.ClosePort();
    EXPECT_FALSE(link.isOpen());
}

TEST_F(SerialLinkTest, ChangePortReopensOnlyAnOpenLink)
{
    link.ChangePort(QStringLiteral("COM4"));
    EXPECT_EQ(link.portName(), QStringLiteral("COM4"));
    EXPECT_TRUE(backend.calls.isEmpty()) << "a closed link only stores the name";

    link.OpenPort();
    backend.calls.clear();
    link.ChangePort(QStringLiteral("/dev/pts/7"));
    EXPECT_TRUE(link.isOpen());
    // The old port is let go before the new one is opened, and a device path reaches the backend
    // as it stands.
    EXPECT_EQ(backend.calls,
              QStringList({QStringLiteral("restore"), QStringLiteral("close"), QStringLiteral("open:/dev/pts/7"),
                           QStringLiteral("save"), QStringLiteral("apply"), QStringLiteral("lines"),
                           QStringLiteral("read:20")}));
}

TEST_F(SerialLinkTest, OpenAtStartUpDoesNotWaitForAStaleByte)
{
    link.OpenPortAtStartUpAside();
    // isOpen() waits for the opening thread, so it has to come before the look at the backend's
    // calls.
    EXPECT_TRUE(link.isOpen());
    EXPECT_EQ(backend.calls, kOpenCalls.mid(0, kOpenCalls.size() - 1));
}

// A port whose open waits until the test lets it go on, and that notes the
// thread it was opened on and the threads its objects were handed to.
class HeldOpenBackend : public ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    bool open(const QString &systemName) override
    {
        // Noted before the wait and without a lock; the test reads it only after a use of the link
        // has waited for the open to end.
        openedOn = QThread::currentThread();
        mayOpen.acquire();
        return ForwardingBackend::open(systemName);
    }
    // Only records the thread and does not pass the call on to the wrapped backend.
    void moveToThread(QThread *thread) override { handedTo.append(thread); }
    QSemaphore mayOpen;
    QThread *openedOn = nullptr;
    QList<QThread *> handedTo;
};

TEST_F(SerialLinkTest, OpenAsideEndsBeforeAnyOtherUseAndSpeaksOnlyOnTheCallersThread)
{
    // Whatever the caller does next with the link waits for the open, and
    // the open's failure is shown only then, on the caller's thread.
    const std::pair<const char *, std::function<void(SerialLink &)>> nextUses[] = {
        {"isOpen", [](SerialLink &l) { (void)l.isOpen(); }},
        {"ClosePort", [](SerialLink &l) { l.ClosePort(); }},
        {"ChangePort", [](SerialLink &l) { l.ChangePort(QStringLiteral("COM2")); }},
        {"moveToThread", [](SerialLink &l) { l.moveToThread(QThread::currentThread()); }},
        {"finishOpening", [](SerialLink &l) { l.finishOpening(); }},
    };
    // Each use gets its own backends and link, since a link's aside open can be waited for only
    // once.
    for (const auto &[name, use] : nextUses) {
        SCOPED_TRACE(name);
        test::FakeBackend fake{clock};
        fake.errorNumber = 31;
        // A failing save gives the open something to say, which shows when and how often it
        // speaks.
        fake.failSave = true;
        HeldOpenBackend held{fake};
        test::RecordingUi prompts;
        SerialLink aside{held, prompts};
        aside.setPortsFile(dir.path("none.ports"));
        aside.OpenPortAtStartUpAside();
        // The caller goes on while the open waits.
        EXPECT_TRUE(prompts.events.isEmpty());
        // Released before the use, because the use waits for the open and would otherwise never
        // return.
        held.mayOpen.release();
        use(aside);
        EXPECT_NE(held.openedOn, QThread::currentThread());
        // The first entry is the hand-over for the opening thread, the second the way back. The
        // check also guards the index below.
        ASSERT_GE(held.handedTo.size(), 2);
        EXPECT_EQ(held.handedTo[1], QThread::currentThread()) << "the port's objects came back";
        EXPECT_EQ(prompts.messages, QStringList({QStringLiteral("GetCommState Error! (31)")}));
        EXPECT_FALSE(aside.isOpen());
    }
    // A link that goes while its open is under way waits for it too.
    test::FakeBackend fake{clock};
    // Declared outside the block below, so that the backends outlive the link whose destructor
    // still waits for them.
    HeldOpenBackend held{fake};
    test::RecordingUi prompts;
    {
        SerialLink aside{held, prompts};
        aside.setPortsFile(dir.path("none.ports"));
        aside.OpenPortAtStartUpAside();
        held.mayOpen.release();
    }
    // The list ends with the line setup: the open ran to its end, and destroying the link logged
    // neither restore nor close.
    EXPECT_EQ(fake.calls, kOpenCalls.mid(0, kOpenCalls.size() - 1));
}

TEST_F(SerialLinkTest, PortsFileMapsTheName)
{
    // The mapping has to be in place before the open, where the name is turned into a device.
    link.setPortsFile(dir.write("map.ports", "COM2=/dev/ttyUSB7\n"));
    link.setPortName(QStringLiteral("COM2"));
    link.OpenPort();
    EXPECT_EQ(backend.calls.first(), QStringLiteral("open:/dev/ttyUSB7"));
}

class ChoosePortTest : public SerialLinkTest {
protected:
    // The language path is the second line of the settings file, so the tests can see that
    // choosing a port keeps it.
    ChoosePortTest() { state.LanguagePath = QStringLiteral("hu.lng"); }
    AppState state;
    QString cfg() const { return dir.path("vorevudoder.cfg"); }
};

TEST_F(ChoosePortTest, ClosedLinkStoresTheNameAndWritesSettings)
{
    // The index counts from 0, so 2 means COM3.
    ChoosePort(state, link, ui, 2, cfg());
    EXPECT_EQ(state.PortIndex, 2);
    EXPECT_EQ(link.portName(), QStringLiteral("COM3"));
    EXPECT_TRUE(backend.calls.isEmpty());
    EXPECT_EQ(dir.read("vorevudoder.cfg"), QByteArray("SP:COM3\r\nhu.lng"));
}

TEST_F(ChoosePortTest, OpenLinkSwitchesAndSettingsAreWrittenEvenWhenTheNewPortFails)
{
    link.OpenPort();
    backend.calls.clear();
    backend.failOpen = true;
    // Index 8 is COM9, which opens as /dev/ttyS8.
    ChoosePort(state, link, ui, 8, cfg());
    EXPECT_EQ(backend.calls,
              QStringList({QStringLiteral("restore"), QStringLiteral("close"), QStringLiteral("open:/dev/ttyS8")}));
    EXPECT_FALSE(link.isOpen());
    // The file names the port that was chosen, not one that is known to open.
    EXPECT_EQ(dir.read("vorevudoder.cfg"), QByteArray("SP:COM9\r\nhu.lng"));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(ChoosePortTest, IndexOutsideTheListChangesNothing)
{
    // 9 is the first index past the end, as 8 was still accepted above. The state, the link and
    // the file are all checked, since a valid choice changes each of them.
    ChoosePort(state, link, ui, 9, cfg());
    EXPECT_EQ(state.PortIndex, 0);
    EXPECT_EQ(link.portName(), QStringLiteral("COM1"));
    EXPECT_FALSE(dir.exists("vorevudoder.cfg"));
}

} // namespace
} // namespace vv
