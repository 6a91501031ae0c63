// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Starts the time-switch emulator program for a test or a benchmark, reads
// the pseudo-terminal path it prints, and stops it again. POSIX only.

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vv::emu {

class EmulatorProcess {
public:
    EmulatorProcess() = default;
    EmulatorProcess(const EmulatorProcess &) = delete;
    EmulatorProcess &operator=(const EmulatorProcess &) = delete;

    ~EmulatorProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0)
            ::close(m_out);
    }

    // Starts `program` with `args` and waits (at most five seconds) for the
    // terminal path that it prints once it serves. False when it did not;
    // stop() then still reports how the program ended.
    bool start(const std::string &program, const std::vector<std::string> &args)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char *> argv;
        argv.reserve(all.size() + 1);
        for (std::string &a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_out = fds[0];
        if (rc != 0) {
            m_pid = -1;
            return false;
        }
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        for (char c = 0;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{m_out, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0 || ::read(m_out, &c, 1) != 1)
                return false;
            if (c == '\n')
                return !m_path.empty();
            m_path += c;
        }
    }

    // The pseudo-terminal that the emulator serves.
    const std::string &path() const { return m_path; }

    // Asks the emulator to stop with SIGTERM; its exit status (128 + the
    // signal when a signal ended it), or -1 when it did not stop within five
    // seconds or never started.
    int stop()
    {
        if (m_pid <= 0)
            return -1;
        ::kill(m_pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    static constexpr std::chrono::seconds kWait{5};

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_path;
};

} // namespace vv::emu
