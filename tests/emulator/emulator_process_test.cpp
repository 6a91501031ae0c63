// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the real emulator program and talks to it through its pseudo-terminal
// with plain POSIX calls, the way a serial port client would.

#include "emulator/statefile.h"
#include "emulator/timeswitch.h"

#include "support/bytes.h"
#include "support/emulatorprocess.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace vv::emu {
namespace {

using test::EmulatorProcess;
using Bytes = std::vector<uint8_t>;
using test::WithSum;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto IoLimit = 5s;

int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return int(std::max<long long>(0, left.count()));
}

// The PC's end of the line, opened afresh for each command.
class Port {
public:
    explicit Port(const std::string &path)
        : m_fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC))
    {
        termios tio{};
        if (m_fd >= 0 && ::tcgetattr(m_fd, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(m_fd, TCSANOW, &tio);
        }
    }
    ~Port()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    bool send(const Bytes &bytes) { return ::write(m_fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()); }

    // Reads until `n` bytes came or nothing more arrives in time.
    Bytes receive(std::size_t n)
    {
        Bytes got;
        const auto deadline = Clock::now() + IoLimit;
        while (got.size() < n) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, remainingMs(deadline)) <= 0)
                break;
            uint8_t buf[1024];
            const ssize_t r = ::read(m_fd, buf, std::min(sizeof buf, n - got.size()));
            if (r <= 0)
                break;
            got.insert(got.end(), buf, buf + r);
        }
        return got;
    }

    // Waits until exactly `n` bytes wait to be read, without reading them.
    bool waitUnread(int n)
    {
        const auto deadline = Clock::now() + IoLimit;
        int unread = -1;
        while (::ioctl(m_fd, FIONREAD, &unread) == 0 && unread != n && Clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        return unread == n;
    }

private:
    int m_fd;
};

// Waits until a client that opens the terminal finds it unclaimed. Each
// look opens and closes the terminal anew, since the emulator keeps a
// claim while any other process, this test included, has it open.
bool waitClaimReleased(const std::string &path)
{
    const auto deadline = Clock::now() + IoLimit;
    while (Clock::now() < deadline) {
        {
            Port look(path);
            int exclusive = 1;
            if (look.isOpen() && ::ioctl(look.fd(), TIOCGEXCL, &exclusive) == 0 && exclusive == 0)
                return true;
        }
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

Bytes programBlock(uint8_t first)
{
    Bytes b(ProgramBlockBytes);
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = uint8_t(first + i * 11);
    return b;
}

Bytes readImage(const std::string &path)
{
    Port port(path);
    EXPECT_TRUE(port.isOpen());
    EXPECT_TRUE(port.send({FrameStart, CmdReadPrograms}));
    Bytes reply = port.receive(1 + ImageReplyBytes);
    EXPECT_EQ(reply.size(), 1 + ImageReplyBytes);
    if (reply.empty() || reply[0] != AckByte) {
        ADD_FAILURE() << "read not acknowledged";
        return {};
    }
    return Bytes(reply.begin() + 1, reply.end());
}

TEST(EmulatorProcess, ServesClientsThatReopenThePortAndKeepsItsState)
{
    if (!test::ptyAvailable())
        GTEST_SKIP() << "no pseudo-terminal available";
    test::TempDir dir;
    const std::string link = dir.path("ttyTS").toStdString();
    const std::string state = dir.path("state.bin").toStdString();

    Bytes expectedImage = programBlock(1);
    const Bytes second = programBlock(77);
    expectedImage.insert(expectedImage.end(), second.begin(), second.end());

    {
        EmulatorProcess emu;
        ASSERT_TRUE(emu.start(VV_EMULATOR_PATH, {"--link", link, "--state", state}));
        char target[256] = {};
        ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
        EXPECT_EQ(std::string(target), emu.path());

        {
            Port port(link);
            ASSERT_TRUE(port.isOpen());
            ASSERT_TRUE(port.send({FrameStart, CmdSetClock}));
            EXPECT_EQ(port.receive(1), Bytes{AckByte});
            ASSERT_TRUE(port.send({0x03, 0x0E, 0x02, 0x09, 0x05, 0x1E, 0x00, 0x3F}));
            EXPECT_EQ(port.receive(1), Bytes{AckByte});
        }
        {
            Port port(emu.path());
            ASSERT_TRUE(port.send({FrameStart, CmdWritePrograms}));
            EXPECT_EQ(port.receive(1), Bytes{AckByte});
            ASSERT_TRUE(port.send(WithSum(programBlock(1))));
            EXPECT_EQ(port.receive(1), Bytes{AckByte});
            ASSERT_TRUE(port.send(WithSum(second)));
            EXPECT_EQ(port.receive(1), Bytes{AckByte});
        }
        {
            // A client that asks for the image and leaves without reading it:
            // like a real port, closing loses what was not read.
            Port port(emu.path());
            ASSERT_TRUE(port.send({FrameStart, CmdReadPrograms}));
            ASSERT_TRUE(port.waitUnread(1 + ImageReplyBytes));
        }
        {
            // A client that claimed the port for itself and left without
            // giving it back must not lock out the next one.
            Port port(emu.path());
            EXPECT_EQ(::ioctl(port.fd(), TIOCEXCL), 0);
        }
        EXPECT_TRUE(waitClaimReleased(emu.path()));
        {
            Port port(emu.path());
            EXPECT_TRUE(port.waitUnread(0));
            ASSERT_TRUE(port.send({FrameStart, CmdSetClock}));
            EXPECT_EQ(port.receive(1), Bytes{AckByte});
            ASSERT_TRUE(port.send({0x03, 0x0E, 0x02, 0x09, 0x05, 0x1E, 0x00, 0x3F}));
            EXPECT_EQ(port.receive(1), Bytes{AckByte});
        }

        const Bytes reply = readImage(link);
        ASSERT_EQ(reply.size(), ImageReplyBytes);
        EXPECT_EQ(Bytes(reply.begin(), reply.begin() + ImageBytes), expectedImage);
        const uint16_t sum = BlockSum(expectedImage);
        EXPECT_EQ(reply[ImageBytes], sum >> 8);
        EXPECT_EQ(reply[ImageBytes + 1], sum & 0xFF);

        EXPECT_EQ(emu.stop(), 0);
        EXPECT_EQ(::access(link.c_str(), F_OK), -1) << "link removed at exit";
    }

    DeviceMemory saved;
    std::string error;
    ASSERT_EQ(LoadDeviceMemory(state, saved, error), StateLoad::Loaded) << error;
    EXPECT_EQ(saved.clock, (std::array<uint8_t, 6>{3, 14, 2, 9, 5, 30}));
    EXPECT_EQ(Bytes(saved.image.begin(), saved.image.end()), expectedImage);

    // A second run starts from the saved memory; paced output arrives whole.
    EmulatorProcess again;
    ASSERT_TRUE(again.start(VV_EMULATOR_PATH, {"--state", state, "--pace"}));
    const Bytes reply = readImage(again.path());
    ASSERT_EQ(reply.size(), ImageReplyBytes);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + ImageBytes), expectedImage);
    EXPECT_EQ(again.stop(), 0);
}

// A serial port client opens the port twice (one descriptor to read its
// settings, one to use it), claims it and closes the first: the claim
// stays while the client has the port open, so no second program gets in
// mid-transfer, and goes when the client leaves.
TEST(EmulatorProcess, KeepsAClientsClaimWhileItHasThePortOpen)
{
    if (!test::ptyAvailable())
        GTEST_SKIP() << "no pseudo-terminal available";
    EmulatorProcess emu;
    ASSERT_TRUE(emu.start(VV_EMULATOR_PATH, {}));
    {
        auto probe = std::make_unique<Port>(emu.path());
        Port client(emu.path());
        ASSERT_EQ(::ioctl(client.fd(), TIOCEXCL), 0);
        probe.reset();
        // A command answered shows that the emulator has seen the close.
        ASSERT_TRUE(client.send({FrameStart, CmdSetClock}));
        EXPECT_EQ(client.receive(1), Bytes{AckByte});
        int exclusive = 0;
        ASSERT_EQ(::ioctl(client.fd(), TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, 1) << "the claim outlived the client's other descriptor";
    }
    EXPECT_TRUE(waitClaimReleased(emu.path())) << "released once the client left";
    EXPECT_EQ(emu.stop(), 0);
}

// A block that the state file cannot take is not acknowledged.
TEST(EmulatorProcess, RefusesABlockItCannotSave)
{
    if (!test::ptyAvailable())
        GTEST_SKIP() << "no pseudo-terminal available";
    test::TempDir dir;
    const std::string state = dir.path("no-such-folder/state.bin").toStdString();
    EmulatorProcess emu;
    ASSERT_TRUE(emu.start(VV_EMULATOR_PATH, {"--state", state}));
    Port port(emu.path());
    ASSERT_TRUE(port.send({FrameStart, CmdWritePrograms}));
    EXPECT_EQ(port.receive(1), Bytes{AckByte});
    ASSERT_TRUE(port.send(WithSum(programBlock(1))));
    EXPECT_EQ(port.receive(1), Bytes{NakByte});
    const Bytes image = readImage(emu.path());
    EXPECT_EQ(image.at(2), 0xFF) << "nothing was stored";
    EXPECT_EQ(emu.stop(), 0);
}

TEST(EmulatorProcess, MisbehavesAsToldOnTheCommandLine)
{
    if (!test::ptyAvailable())
        GTEST_SKIP() << "no pseudo-terminal available";
    EmulatorProcess emu;
    ASSERT_TRUE(emu.start(VV_EMULATOR_PATH, {"--refuse-command=0x00"}));
    Port port(emu.path());
    ASSERT_TRUE(port.send({FrameStart, CmdReadPrograms}));
    EXPECT_EQ(port.receive(1), Bytes{0x00});
    EXPECT_EQ(emu.stop(), 0);
}

TEST(EmulatorProcess, RejectsBadArgumentsAndForeignStateFiles)
{
    test::TempDir dir;
    const std::string foreign = dir.write("notes.txt", "not a device memory").toStdString();
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"--cut-image=9999"}, 2},
        {{"--state", foreign}, 1},
    };
    for (const auto &c : cases) {
        EmulatorProcess emu;
        EXPECT_FALSE(emu.start(VV_EMULATOR_PATH, c.args)) << c.args[0];
        EXPECT_EQ(emu.stop(), c.status) << c.args[0];
    }
    EXPECT_EQ(dir.read("notes.txt"), QByteArray("not a device memory"));
}

} // namespace
} // namespace vv::emu
