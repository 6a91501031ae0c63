// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet/fleet.h"

#include "base/operatorui.h"
#include "base/systemclock.h"
#include "base/workerthread.h"
#include "core/appstate.h"
#include "core/backups.h"
#include "core/programfilecommands.h"
#include "device/anyportbackend.h"
#include "device/bytetrace.h"
#include "device/cancel.h"
#include "device/devicecommands.h"
#include "device/forwardingbackend.h"
#include "device/seriallink.h"
#include "programs/programcompare.h"
#include "sun/sunrule.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

namespace vv {
namespace {

// The texts of this file, under one translation context.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(vv::Fleet)
};

// The operator of one device's work: nobody answers, and what the device
// commands say is kept for standard error, where it is written in the
// file's order once the device is done. Attempts go to the trace.
class CollectingUi final : public OperatorUi {
public:
    void showMessage(const QString &text) override
    {
        if (!text.isEmpty())
            messages << text;
    }
    bool askYesNo(const QString &, const QString &) override { return false; }
    std::optional<QString> chooseSaveFile(const QString &) override { return std::nullopt; }
    std::optional<QString> chooseOpenFile(const QString &) override { return std::nullopt; }
    void setWindowTitle(const QString &) override {}
    void showInfoQuestion(const QString &, const QString &) override {}
    void showInfoTransfer(bool, const QString &, const QString &) override {}
    void setInfoLine(const QString &) override {}
    void showInfoEnd() override {}
    void transferAttempt(int attempt, int of) override
    {
        if (onAttempt)
            onAttempt(attempt, of);
    }
    WaitEnd modalWait() override { return WaitEnd::Cancel; }

    QStringList messages;
    std::function<void(int, int)> onAttempt;
};

// Counts the bytes the device sent, so that a device that never answered
// can be told from one that answered and then failed.
class AnswerCounter final : public ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    int readByte(int timeoutMs) override
    {
        const int byte = inner().readByte(timeoutMs);
        if (byte == AckByte)
            ++acknowledgements;
        return byte;
    }

    int acknowledgements = 0; // 0x37 bytes received (the stale read's too)
};

// The port of one device with everything a device command needs, built on
// the thread that serves the device.
class DeviceSession {
public:
    DeviceSession(const AppState &base, const FleetDevice &device, const FleetRun &run)
        : state(base)
        , m_counter(m_port)
        , m_link(run.trace ? static_cast<SerialBackend &>(m_traced.emplace(m_counter, *run.trace, device.name))
                           : static_cast<SerialBackend &>(m_counter),
                 ui)
        , m_clock(m_realClock, m_cancel)
        , ctx{state, m_link, ui, m_clock}
    {
        if (run.watchPort)
            run.watchPort(m_port.serial());
        m_link.setPortName(device.port);
        m_link.setCancelSignal(&m_cancel);
        if (m_traced)
            ui.onAttempt = [this](int attempt, int of) { m_traced->attempt(attempt, of); };
    }

    // Closes the port; the reason it would not open, if it did not.
    QString finish()
    {
        QString problem = m_link.isOpen() ? QString() : m_link.openErrorText();
        m_link.ClosePort();
        return problem;
    }

    bool deviceAnswered() const { return m_counter.acknowledgements > 0; }

    // Ends the device's work at its next byte, read or pause; any thread.
    void stop() { m_link.cancel(); }

    AppState state;
    CollectingUi ui;

private:
    AnyPortBackend m_port;
    AnswerCounter m_counter;
    std::optional<TracingBackend> m_traced;
    CancelSignal m_cancel;
    RealClock m_realClock;
    SerialLink m_link;
    CancellableClock m_clock;

public:
    DeviceContext ctx;
};

// Reads the device's programs and compares them with the due file; the
// device's table is left in *device.
DownloadResult Compare(DeviceSession &session, FleetDeviceWork &w, ProgramTable &device)
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        ResetSlot(device, slot);
    const DownloadResult read = DownloadProgramsInto(session.ctx, device);
    if (read == DownloadResult::Failed) {
        w.state = FleetDeviceState::Unreachable;
        return read;
    }
    w.differing = int(CompareTables(w.programs, device).size());
    w.state = w.differing == 0 ? FleetDeviceState::Agree : FleetDeviceState::Differ;
    return read;
}

// Closes the device's port and keeps what was said on the way, and why the
// port would not open, if it did not.
void KeepNotes(DeviceSession &session, const FleetDevice &device, QStringList &notes)
{
    const QString problem = session.finish();
    notes << session.ui.messages;
    if (!problem.isEmpty())
        notes << Texts::tr("cannot open %1: %2").arg(device.port, problem);
}

void Sync(DeviceSession &session, FleetDeviceWork &w, const FleetRun &run)
{
    ProgramTable device{};
    const DownloadResult read = Compare(session, w, device);
    if (w.state == FleetDeviceState::Unreachable) {
        w.action = FleetSyncAction::Skipped;
        return;
    }
    if (w.state == FleetDeviceState::Agree) {
        w.action = FleetSyncAction::None;
        return;
    }
    if (run.dryRun) {
        w.action = FleetSyncAction::WouldUpload;
        return;
    }
    w.action = FleetSyncAction::Failed;
    session.state.Programs = w.programs;
    if (!CheckProgramsFitDevice(session.state, session.ui))
        return;
    // The programs just read are the backup: the device is not read twice.
    // A device that holds none needs no backup.
    // These notes join the device commands' own messages, so that all keep
    // the order in which things happened.
    QStringList &notes = session.ui.messages;
    w.heldNothing = read == DownloadResult::DeviceEmpty;
    if (!run.backupFolder.isEmpty() && read == DownloadResult::Loaded) {
        const QString folder = QDir(run.backupFolder).filePath(w.device->name);
        if (const std::optional<QString> path = SaveBackup(device, folder, QDateTime::currentDateTime())) {
            w.backup = *path;
            notes << Texts::tr("device programs backed up to %1").arg(*path);
        } else {
            notes << Texts::tr("cannot write a backup into %1; nothing uploaded").arg(folder);
            return;
        }
    }
    w.uploadBegun = true;
    if (const UploadEnd end = UploadProgramsEnd(session.ctx); end != UploadEnd::Sent) {
        notes << Texts::tr("upload failed");
        if (end != UploadEnd::NothingTaken)
            w.action = FleetSyncAction::Partial;
        return;
    }
    ProgramTable back{};
    const int before = w.differing;
    Compare(session, w, back);
    if (w.state == FleetDeviceState::Agree) {
        w.action = FleetSyncAction::Uploaded;
    } else {
        notes << (w.state == FleetDeviceState::Unreachable
                      ? Texts::tr("uploaded, but the programs could not be read back")
                      : Texts::tr("uploaded, but the device kept other programs"));
    }
    // The state reported is the one found before the upload.
    w.state = FleetDeviceState::Differ;
    w.differing = before;
}

// The devices being served, so that a stop reaches each one.
class ActiveSessions {
public:
    void add(DeviceSession *session)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped)
            session->stop();
        m_sessions.push_back(session);
    }
    void remove(DeviceSession *session)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_sessions.erase(std::remove(m_sessions.begin(), m_sessions.end(), session), m_sessions.end());
    }
    void stopAll()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        for (DeviceSession *session : m_sessions)
            session->stop();
    }

private:
    std::mutex m_mutex;
    std::vector<DeviceSession *> m_sessions;
    bool m_stopped = false;
};

// Serves one device with serve(), then keeps its notes; false when a stop
// ended the work before its end.
bool ServeOne(const AppState &state, const FleetDevice &device, const FleetRun &run, ActiveSessions &active,
              const std::function<void(DeviceSession &)> &serve, QStringList &notes)
{
    DeviceSession session(state, device, run);
    active.add(&session);
    bool finished = true;
    try {
        serve(session);
    } catch (const TransferCancelled &) {
        finished = false;
    }
    active.remove(&session);
    KeepNotes(session, device, notes);
    return finished;
}

// Serves every device whose file could be read with serve(), side by side,
// and hands each device's work to report() in the file's order; one that a
// stop left unfinished as interrupted.
int ServeDevices(const AppState &state, const FleetRun &run, std::vector<FleetDeviceWork> &work,
                 const std::function<void(DeviceSession &, FleetDeviceWork &)> &serve,
                 const std::function<void(const FleetDeviceWork &)> &report)
{
    std::vector<char> finished(work.size(), 0);
    ActiveSessions active;
    return ServeSideBySide(
        work.size(), run.jobs,
        [&](size_t i) {
            FleetDeviceWork &w = work[i];
            finished[i] = !w.fileRead
                          || ServeOne(
                              state, *w.device, run, active, [&](DeviceSession &session) { serve(session, w); },
                              w.notes);
        },
        [&](size_t i) {
            FleetDeviceWork &w = work[i];
            if (!finished[i] && w.fileRead) {
                w.state = FleetDeviceState::Interrupted;
                w.action = w.uploadBegun ? FleetSyncAction::Partial : FleetSyncAction::Skipped;
            }
            report(w);
        },
        run.stopRequested, [&active] { active.stopAll(); });
}

} // namespace

int ServeSideBySide(size_t count, int jobs, const std::function<void(size_t)> &work,
                    const std::function<void(size_t)> &report, const std::function<int()> &stopRequested,
                    const std::function<void()> &stop)
{
    std::mutex mutex; // guards what follows
    std::condition_variable doneChanged;
    std::vector<bool> done(count, false);
    std::exception_ptr failure; // the first work that failed; no work starts after it
    std::atomic<size_t> next{0};
    std::atomic<bool> stopping{false};
    auto serve = [&] {
        for (size_t i = next++; i < count && !stopping; i = next++) {
            std::exception_ptr failed;
            try {
                work(i);
            } catch (...) {
                failed = std::current_exception();
            }
            const std::lock_guard<std::mutex> lock(mutex);
            if (!failed)
                done[i] = true;
            else if (!failure) {
                failure = failed;
                stopping = true;
            }
            doneChanged.notify_one();
        }
    };
    // Threads of Qt's own: the ports made on them need one.
    std::vector<std::unique_ptr<WorkerThread>> threads;
    const size_t threadCount = std::min(count, size_t(jobs > 0 ? std::min(jobs, kMaxFleetJobs) : kMaxFleetJobs));
    for (size_t t = 0; t < threadCount; ++t) {
        threads.push_back(std::make_unique<WorkerThread>(serve, QStringLiteral("fleet %1").arg(t + 1)));
        threads.back()->start();
    }
    // A stop is looked for this often while a device is awaited.
    constexpr auto kStopCheck = std::chrono::milliseconds(25);
    size_t reported = 0;
    int stopped = 0;
    while (reported < count) {
        std::unique_lock<std::mutex> lock(mutex);
        const auto settled = [&] { return done[reported] || failure; };
        const bool ready = stopRequested ? doneChanged.wait_for(lock, kStopCheck, settled)
                                         : (doneChanged.wait(lock, settled), true);
        if (ready && !done[reported])
            break; // a work failed: its failure is thrown below
        lock.unlock();
        if (ready) {
            report(reported++);
            continue;
        }
        stopped = stopRequested();
        if (stopped)
            break;
    }
    if (stopped) {
        stopping = true;
        if (stop)
            stop();
    }
    for (const std::unique_ptr<WorkerThread> &thread : threads)
        thread->join();
    if (failure)
        std::rethrow_exception(failure);
    for (; reported < count; ++reported)
        report(reported);
    return stopped;
}

namespace {

// The due file's sun rows computed for the week of the day, in the PC's
// zone, so that the daily run keeps them within a day of the sun; rules that
// cannot be computed together make the file an error, as an unreadable one.
void addSunRows(FleetDeviceWork &w, const QDate &day)
{
    if (w.device->sunRules.empty())
        return;
    const SunApplied applied = ApplySunRules(w.programs, w.device->sunRules, day, QTimeZone::systemTimeZone());
    if (!applied.ok) {
        w.fileRead = false;
        w.notes << applied.problem;
        w.state = FleetDeviceState::Error;
        return;
    }
    w.sunRows = applied.rows;
    for (const SunWeek &week : applied.weeks)
        w.notes << SunWeekNotes(week);
}

} // namespace

std::vector<FleetDeviceWork> PrepareFleetWork(const AppState &base, const DevicesFile &file, const QDate &day)
{
    std::vector<FleetDeviceWork> work(file.devices.size());
    for (size_t i = 0; i < work.size(); ++i) {
        FleetDeviceWork &w = work[i];
        w.device = &file.devices[i];
        w.file = DueProgramFile(*w.device, day);
        AppState state = base;
        for (int slot = 0; slot < kSlotCount; ++slot)
            ResetSlot(state.Programs, slot);
        CollectingUi ui;
        w.fileRead = LoadProgramFileFrom(state, ui, ProgramFilePath(file, w.file)) == LoadOutcome::Loaded;
        if (w.fileRead) {
            w.programs = state.Programs;
            addSunRows(w, day);
        } else {
            w.notes << ui.messages << Texts::tr("cannot read %1").arg(w.file);
            w.state = FleetDeviceState::Error;
        }
    }
    return work;
}

int ServeFleetStatus(const AppState &state, const FleetRun &run, std::vector<FleetDeviceWork> &work,
                     const std::function<void(const FleetDeviceWork &)> &report)
{
    return ServeDevices(
        state, run, work,
        [](DeviceSession &session, FleetDeviceWork &w) {
            ProgramTable device{};
            Compare(session, w, device);
        },
        report);
}

int ServeFleetSync(const AppState &state, const FleetRun &run, std::vector<FleetDeviceWork> &work,
                   const std::function<void(const FleetDeviceWork &)> &report)
{
    return ServeDevices(
        state, run, work, [&run](DeviceSession &session, FleetDeviceWork &w) { Sync(session, w, run); }, report);
}

int ServeFleetSetClock(const AppState &state, const DevicesFile &file, const FleetRun &run,
                       const std::function<void(const FleetClockWork &)> &report)
{
    std::vector<FleetClockWork> work(file.devices.size());
    for (size_t i = 0; i < work.size(); ++i)
        work[i].device = &file.devices[i];
    std::vector<char> finished(work.size(), 0);
    ActiveSessions active;
    return ServeSideBySide(
        work.size(), run.jobs,
        [&](size_t i) {
            FleetClockWork &w = work[i];
            finished[i] = ServeOne(
                state, *w.device, run, active,
                [&](DeviceSession &session) {
                    // Each device gets the time at which it is served.
                    const bool set = SendClock(session.ctx, ReadClockValues(QDateTime::currentDateTime()));
                    w.state = set                        ? FleetClockState::Set
                              : session.deviceAnswered() ? FleetClockState::Failed
                                                         : FleetClockState::Unreachable;
                },
                w.notes);
        },
        [&](size_t i) {
            if (!finished[i])
                work[i].state = FleetClockState::Interrupted;
            report(work[i]);
        },
        run.stopRequested, [&active] { active.stopAll(); });
}

} // namespace vv
