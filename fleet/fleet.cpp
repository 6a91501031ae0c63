// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet/fleet.h"

#include "base/operatorui.h"
#include "base/systemclock.h"
#include "core/appstate.h"
#include "core/backups.h"
#include "core/programfilecommands.h"
#include "device/anyportbackend.h"
#include "device/bytetrace.h"
#include "device/devicecommands.h"
#include "device/seriallink.h"
#include "programs/programcompare.h"
#include "sun/sunrule.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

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
class AnswerCounter final : public SerialBackend {
public:
    explicit AnswerCounter(SerialBackend &inner)
        : m_inner(inner)
    {
    }
    bool open(const QString &name) override { return m_inner.open(name); }
    bool saveState() override { return m_inner.saveState(); }
    bool applyLineSettings() override { return m_inner.applyLineSettings(); }
    void clearRtsSetDtr() override { m_inner.clearRtsSetDtr(); }
    void restoreState() override { m_inner.restoreState(); }
    bool close() override { return m_inner.close(); }
    bool writeByte(uint8_t byte) override { return m_inner.writeByte(byte); }
    int readByte(int timeoutMs) override
    {
        const int byte = m_inner.readByte(timeoutMs);
        if (byte == AckByte)
            ++acknowledgements;
        return byte;
    }
    int lastError() const override { return m_inner.lastError(); }
    QString errorString() const override { return m_inner.errorString(); }

    int acknowledgements = 0; // 0x37 bytes received (the stale read's too)

private:
    SerialBackend &m_inner;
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
        , ctx{state, m_link, ui, m_clock}
    {
        if (run.watchPort)
            run.watchPort(m_port.serial());
        m_link.setPortName(device.port);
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

    AppState state;
    CollectingUi ui;

private:
    AnyPortBackend m_port;
    AnswerCounter m_counter;
    std::optional<TracingBackend> m_traced;
    RealClock m_clock;
    SerialLink m_link;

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
    if (!run.backupFolder.isEmpty() && read == DownloadResult::Loaded) {
        const QString folder = QDir(run.backupFolder).filePath(w.device->name);
        if (const std::optional<QString> path = SaveBackup(device, folder, QDateTime::currentDateTime())) {
            w.notes << Texts::tr("device programs backed up to %1").arg(*path);
        } else {
            w.notes << Texts::tr("cannot write a backup into %1; nothing uploaded").arg(folder);
            return;
        }
    }
    if (!UploadPrograms(session.ctx)) {
        w.notes << Texts::tr("upload failed");
        return;
    }
    ProgramTable back{};
    const int before = w.differing;
    Compare(session, w, back);
    if (w.state == FleetDeviceState::Agree) {
        w.action = FleetSyncAction::Uploaded;
    } else {
        w.notes << (w.state == FleetDeviceState::Unreachable
                        ? Texts::tr("uploaded, but the programs could not be read back")
                        : Texts::tr("uploaded, but the device kept other programs"));
    }
    // The state reported is the one found before the upload.
    w.state = FleetDeviceState::Differ;
    w.differing = before;
}

// Serves every device whose file could be read with serve(), side by side,
// and hands each device's work to report() in the file's order.
void ServeDevices(const AppState &state, const FleetRun &run, std::vector<FleetDeviceWork> &work,
                  const std::function<void(DeviceSession &, FleetDeviceWork &)> &serve,
                  const std::function<void(const FleetDeviceWork &)> &report)
{
    ServeSideBySide(
        work.size(), run.jobs,
        [&](size_t i) {
            FleetDeviceWork &w = work[i];
            if (!w.fileRead)
                return;
            DeviceSession session(state, *w.device, run);
            serve(session, w);
            KeepNotes(session, *w.device, w.notes);
        },
        [&](size_t i) { report(work[i]); });
}

} // namespace

void ServeSideBySide(size_t count, int jobs, const std::function<void(size_t)> &work,
                     const std::function<void(size_t)> &report)
{
    std::mutex mutex;
    std::condition_variable doneChanged;
    std::vector<bool> done(count, false);
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < count; i = next++) {
            work(i);
            const std::lock_guard<std::mutex> lock(mutex);
            done[i] = true;
            doneChanged.notify_one();
        }
    };
    std::vector<std::thread> threads;
    const size_t threadCount = std::min(count, size_t(std::max(1, jobs)));
    for (size_t t = 0; t < threadCount; ++t)
        threads.emplace_back(worker);
    for (size_t i = 0; i < count; ++i) {
        std::unique_lock<std::mutex> lock(mutex);
        doneChanged.wait(lock, [&] { return done[i]; });
        lock.unlock();
        report(i);
    }
    for (std::thread &thread : threads)
        thread.join();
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

void ServeFleetStatus(const AppState &state, const FleetRun &run, std::vector<FleetDeviceWork> &work,
                      const std::function<void(const FleetDeviceWork &)> &report)
{
    ServeDevices(
        state, run, work,
        [](DeviceSession &session, FleetDeviceWork &w) {
            ProgramTable device{};
            Compare(session, w, device);
        },
        report);
}

void ServeFleetSync(const AppState &state, const FleetRun &run, std::vector<FleetDeviceWork> &work,
                    const std::function<void(const FleetDeviceWork &)> &report)
{
    ServeDevices(
        state, run, work, [&run](DeviceSession &session, FleetDeviceWork &w) { Sync(session, w, run); }, report);
}

void ServeFleetSetClock(const AppState &state, const DevicesFile &file, const FleetRun &run,
                        const std::function<void(const FleetClockWork &)> &report)
{
    std::vector<FleetClockWork> work(file.devices.size());
    ServeSideBySide(
        work.size(), run.jobs,
        [&](size_t i) {
            FleetClockWork &w = work[i];
            w.device = &file.devices[i];
            DeviceSession session(state, *w.device, run);
            // Each device gets the time at which it is served.
            const bool set = SendClock(session.ctx, ReadClockValues(QDateTime::currentDateTime()));
            w.state = set                        ? FleetClockState::Set
                      : session.deviceAnswered() ? FleetClockState::Failed
                                                 : FleetClockState::Unreachable;
            KeepNotes(session, *w.device, w.notes);
        },
        [&](size_t i) { report(work[i]); });
}

} // namespace vv
