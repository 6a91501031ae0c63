// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet.h"

#include "interruption.h"

#include "base/operatorui.h"
#include "base/systemclock.h"
#include "core/appstate.h"
#include "core/backups.h"
#include "core/devicesfile.h"
#include "core/programfilecommands.h"
#include "device/anyportbackend.h"
#include "device/bytetrace.h"
#include "device/devicecommands.h"
#include "device/seriallink.h"
#include "programs/programcompare.h"
#include "programs/schedulereport.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vv {
namespace {

// Runs three commands over the devices of a devices file: comparing each device's programs with
// the file due on a day, uploading where they differ, and setting the clocks. Status and sync
// first read the due files on the calling thread, then ServeDevices gives each device its own
// DeviceSession on a worker thread; the clock run needs no program files and goes straight to
// ServeSideBySide. A worker puts its results and notes into its own element of the work vector.
// Printing and the flags behind the exit code stay on the calling thread, which reports in the
// file's order, so neither needs a lock. An InterruptGuard lives around the workers from their
// start until they are joined.
enum ExitCode { ExitOk = 0, ExitDevice = 1, ExitFile = 2, ExitFound = 3 };

// The texts of this file, under one translation context.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(vv::Fleet)
};

void PrintError(const QString &text)
{
    // The line is built whole and written with one call, in UTF-8.
    const QByteArray bytes = (QStringLiteral("vorevudoder: ") + text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// A line of the result on standard output; CSV lines end in CR LF.
void PrintOut(const QString &text, bool csv)
{
    const std::string bytes = csv ? WithCrLf(text.toStdString()) : text.toStdString();
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    // Output to a pipe or file is buffered in blocks, so without the flush a reader would not see
    // a device's line when that device is done.
    std::fflush(stdout);
}

// Quotes a value only when it holds a comma, a quote or a line break; others, the empty one
// included, pass unchanged.
QString CsvField(const QString &value)
{
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n'))
        && !value.contains(QLatin1Char('\r')))
        return value;
    QString quoted = value;
    // Inner quotes are doubled before the outer ones are added, or the outer ones would be doubled
    // too: a,"b" becomes "a,""b""".
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CsvLine(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &field : fields)
        quoted << CsvField(field);
    // The line ends in a bare LF here; PrintOut makes it CR LF when called with csv set.
    return quoted.join(QLatin1Char(',')) + QLatin1Char('\n');
}

// The operator of one device's work: nobody answers, and what the device
// commands say is kept for standard error, where it is written in the
// file's order once the device is done. Attempts go to the trace.
class CollectingUi final : public OperatorUi {
public:
    // Empty texts are dropped, since each message kept is later printed as a line of its own after
    // the device's name.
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
        // The callback is set only when the session is traced; calling an empty std::function
        // would throw.
        if (onAttempt)
            onAttempt(attempt, of);
    }
    // Returns at once, so a device command that waits for the operator cannot hold up its worker
    // thread.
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
        // Only AckByte raises the count. A timeout or any other byte is passed on uncounted, so
        // stray bytes on the line do not make a device count as having answered.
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
    // Copies the base state, so that threads serving other devices never share it; the trace, if
    // there is one, is shared by all sessions. Members refer to one another and the attempt
    // callback captures this, so a session must stay where it was built.
    DeviceSession(const AppState &base, const FleetDevice &device, ByteTrace *trace)
        : state(base)
        , m_counter(m_port)
        , m_link(trace ? static_cast<SerialBackend &>(m_traced.emplace(m_counter, *trace, device.name))
                       : static_cast<SerialBackend &>(m_counter),
                 ui)
        , ctx{state, m_link, ui, m_clock}
    {
        // A stop signal puts this port back too.
        InterruptGuard::watch(m_port.serial());
        // Only names the port; nothing in the constructor opens it. That is why finish() has to
        // ask whether the link ever got open.
        m_link.setPortName(device.port);
        if (m_traced)
            ui.onAttempt = [this](int attempt, int of) { m_traced->attempt(attempt, of); };
    }

    // Closes the port; the reason it would not open, if it did not.
    QString finish()
    {
        // The open error is fetched before ClosePort, while the link still stands as the command
        // left it.
        QString problem = m_link.isOpen() ? QString() : m_link.openErrorText();
        m_link.ClosePort();
        return problem;
    }

    // Tells a refused clock from a silent device: one acknowledgement is enough to count as an
    // answer, even if the command failed later.
    bool deviceAnswered() const { return m_counter.acknowledgements > 0; }

    AppState state;
    CollectingUi ui;

private:
    // The order of these members matters, as they are built in it. Bytes pass from m_link through
    // m_traced, when tracing, to m_counter and m_port, and each layer refers to the one below.
    // m_traced must stand before m_link, whose initializer fills it; declared after, it would be
    // filled before its own construction.
    AnyPortBackend m_port;
    AnswerCounter m_counter;
    std::optional<TracingBackend> m_traced;
    RealClock m_clock;
    SerialLink m_link;

public:
    DeviceContext ctx;
};

// Runs work(i) for i in 0..count-1 on at most `jobs` threads at once, and
// report(i) on the calling thread in the order of i, each as soon as it
// and all before it are done.
void ServeSideBySide(size_t count, int jobs, const std::function<void(size_t)> &work,
                     const std::function<void(size_t)> &report)
{
    std::mutex mutex;
    std::condition_variable doneChanged;
    // vector<bool> packs its flags into shared words, so even writes to different indexes need the
    // mutex.
    std::vector<bool> done(count, false);
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // The atomic increment gives each index to exactly one worker. A worker that finishes a
        // quick device takes the next free index, so a slow device holds up only its own thread.
        for (size_t i = next++; i < count; i = next++) {
            work(i);
            // The lock is taken after the work, so devices are served in parallel. Setting the
            // flag under it also makes everything work(i) wrote visible to the calling thread
            // before report(i) reads it.
            const std::lock_guard<std::mutex> lock(mutex);
            done[i] = true;
            // One wake-up is enough, because only the calling thread waits.
            doneChanged.notify_one();
        }
    };
    std::vector<std::thread> threads;
    // No more threads than devices, and at least one if there is a device: 3 devices with 8 jobs
    // start 3 threads, 20 devices with 0 jobs start 1, and no devices start none.
    const size_t threadCount = std::min(count, size_t(std::max(1, jobs)));
    for (size_t t = 0; t < threadCount; ++t)
        threads.emplace_back(worker);
    for (size_t i = 0; i < count; ++i) {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is tested before sleeping, so a device that finished while an earlier one
        // was being reported is not missed.
        doneChanged.wait(lock, [&] { return done[i]; });
        // Released before reporting, so that workers can mark their devices done while this thread
        // prints.
        lock.unlock();
        report(i);
    }
    // The workers use this function's locals by reference, and destroying a thread that was not
    // joined ends the program.
    for (std::thread &thread : threads)
        thread.join();
}

// Error means only that the due file could not be read; a failed download from the device is
// Unreachable.
enum class DeviceState { Agree, Differ, Unreachable, Error };

const char *StateWord(DeviceState state)
{
    switch (state) {
    case DeviceState::Agree:
        return "agree";
    case DeviceState::Differ:
        return "differ";
    case DeviceState::Unreachable:
        return "unreachable";
    case DeviceState::Error:
        return "error";
    }
    return "";
}

// Skipped covers devices that were never compared, for want of a file or an answer. Failed covers
// each way a sync can end between the fit check and the verify.
enum class SyncAction { None, Uploaded, WouldUpload, Failed, Skipped };

// These words go into the CSV column and are not translated, unlike the sentences.
const char *ActionWord(SyncAction action)
{
    switch (action) {
    case SyncAction::None:
        return "none";
    case SyncAction::Uploaded:
        return "uploaded";
    case SyncAction::WouldUpload:
        return "would-upload";
    case SyncAction::Failed:
        return "failed";
    case SyncAction::Skipped:
        return "skipped";
    }
    return "";
}

// One device's part of a status or a sync.
struct DeviceWork {
    // Points into the DevicesFile, which must outlive the work and keep its device list unchanged.
    const FleetDevice *device = nullptr;
    QString file; // the due program file as the devices file names it
    ProgramTable programs{};
    bool fileRead = false;
    QStringList notes; // for standard error
    DeviceState state = DeviceState::Error;
    // Means something only in the states Agree and Differ.
    int differing = 0;
    SyncAction action = SyncAction::Skipped;
};

std::optional<DevicesFile> LoadDevices(const FleetOptions &options)
{
    DevicesFileError error;
    std::optional<DevicesFile> file = ReadDevicesFile(options.devicesFile, &error);
    if (!file) {
        // With a line number the message reads FILE:12: text; without one the error concerns the
        // file as a whole.
        PrintError(error.line > 0
                       ? QStringLiteral("%1:%2: %3").arg(options.devicesFile).arg(error.line).arg(error.message)
                       : QStringLiteral("%1: %2").arg(options.devicesFile, error.message));
    }
    return file;
}

// The due program file of every device, read on this thread before any
// device is served (the reader's messages are kept with the device).
std::vector<DeviceWork> PrepareWork(const AppState &base, const DevicesFile &file, const QDate &day)
{
    // Element i belongs to device i of the file; the workers and the reports rely on the same
    // index.
    std::vector<DeviceWork> work(file.devices.size());
    for (size_t i = 0; i < work.size(); ++i) {
        DeviceWork &w = work[i];
        w.device = &file.devices[i];
        w.file = DueProgramFile(*w.device, day);
        AppState state = base;
        // The slots are cleared before the read, so that no program already in the base state can
        // pass for one from the file.
        for (int slot = 0; slot < kSlotCount; ++slot)
            ResetSlot(state.Programs, slot);
        CollectingUi ui;
        w.fileRead = LoadProgramFileFrom(state, ui, ProgramFilePath(file, w.file)) == LoadOutcome::Loaded;
        if (w.fileRead) {
            w.programs = state.Programs;
        } else {
            w.notes << ui.messages << Texts::tr("cannot read %1").arg(w.file);
            w.state = DeviceState::Error;
        }
    }
    return work;
}

// Reads the device's programs and compares them with the due file; the
// device's table is left in *device.
DownloadResult Compare(DeviceSession &session, DeviceWork &w, ProgramTable &device)
{
    // Cleared first, so that slots the download does not fill compare as reset ones. Any result
    // but Failed goes on to the comparison, a device without programs included.
    for (int slot = 0; slot < kSlotCount; ++slot)
        ResetSlot(device, slot);
    const DownloadResult read = DownloadProgramsInto(session.ctx, device);
    if (read == DownloadResult::Failed) {
        w.state = DeviceState::Unreachable;
        return read;
    }
    w.differing = int(CompareTables(w.programs, device).size());
    w.state = w.differing == 0 ? DeviceState::Agree : DeviceState::Differ;
    return read;
}

void KeepNotes(DeviceSession &session, DeviceWork &w)
{
    // finish() comes before the messages are collected, so anything said while the port closes is
    // kept as well.
    const QString problem = session.finish();
    w.notes << session.ui.messages;
    if (!problem.isEmpty())
        w.notes << Texts::tr("cannot open %1: %2").arg(w.device->port, problem);
}

QString StatusSentence(const DeviceWork &w)
{
    const QString &name = w.device->name;
    switch (w.state) {
    case DeviceState::Agree:
        return Texts::tr("%1: the programs agree with %2").arg(name, w.file);
    case DeviceState::Differ:
        return Texts::tr("%1: %n program(s) differ from %2", nullptr, w.differing).arg(name, w.file);
    case DeviceState::Unreachable:
        return Texts::tr("%1: unreachable on %2").arg(name, w.device->port);
    case DeviceState::Error:
        return Texts::tr("%1: %2 cannot be read").arg(name, w.file);
    }
    return {};
}

void PrintNotes(const DeviceWork &w)
{
    for (const QString &note : w.notes)
        PrintError(w.device->name + QStringLiteral(": ") + note);
}

void Sync(DeviceSession &session, DeviceWork &w, const FleetOptions &options)
{
    ProgramTable device{};
    const DownloadResult read = Compare(session, w, device);
    // Without a successful read there is neither a comparison nor a table to back up, so nothing
    // is uploaded.
    if (w.state == DeviceState::Unreachable) {
        w.action = SyncAction::Skipped;
        return;
    }
    if (w.state == DeviceState::Agree) {
        w.action = SyncAction::None;
        return;
    }
    if (options.dryRun) {
        w.action = SyncAction::WouldUpload;
        return;
    }
    // Set in advance: every early return below leaves Failed standing, and only a read-back that
    // agrees replaces it.
    w.action = SyncAction::Failed;
    // The due programs go into this session's own state, and must be there before the fit check
    // and the upload.
    session.state.Programs = w.programs;
    if (!CheckProgramsFitDevice(session.state, session.ui))
        return;
    // The programs just read are the backup: the device is not read twice.
    // A device that holds none needs no backup.
    if (!options.backupFolder.isEmpty() && read == DownloadResult::Loaded) {
        const QString folder = QDir(options.backupFolder).filePath(w.device->name);
        if (const std::optional<QString> path = SaveBackup(device, folder, QDateTime::currentDateTime())) {
            w.notes << Texts::tr("device programs backed up to %1").arg(*path);
        } else {
            // A backup that was asked for and could not be written stops the upload, which would
            // otherwise overwrite the only copy of the device's programs.
            w.notes << Texts::tr("cannot write a backup into %1; nothing uploaded").arg(folder);
            return;
        }
    }
    if (!UploadPrograms(session.ctx)) {
        w.notes << Texts::tr("upload failed");
        return;
    }
    ProgramTable back{};
    // Saved because the second Compare overwrites both the count and the state.
    const int before = w.differing;
    Compare(session, w, back);
    if (w.state == DeviceState::Agree) {
        w.action = SyncAction::Uploaded;
    } else {
        w.notes << (w.state == DeviceState::Unreachable ? Texts::tr("uploaded, but the programs could not be read back")
                                                        : Texts::tr("uploaded, but the device kept other programs"));
    }
    // The state reported is the one found before the upload.
    w.state = DeviceState::Differ;
    // With 3 programs differing, an upload and a read-back that agrees, the report says that 3
    // differ, then that they were uploaded and verified. A failed read-back loses its Unreachable
    // state here, but the action stays Failed and still decides the exit code.
    w.differing = before;
}

// Serves every device whose file could be read with serve(), side by side
// with a stop signal guarded, and hands each device's work to report() in
// the file's order, with its notes printed first.
void ServeDevices(const AppState &state, const FleetOptions &options, std::vector<DeviceWork> &work,
                  const std::function<void(DeviceSession &, DeviceWork &)> &serve,
                  const std::function<void(const DeviceWork &)> &report)
{
    // A stop signal puts every open port back before the program ends.
    const InterruptGuard interrupts;
    ServeSideBySide(
        work.size(), options.jobs,
        [&](size_t i) {
            DeviceWork &w = work[i];
            // A device without a readable file is never opened; it keeps Error and Skipped and is
            // still reported in its place.
            if (!w.fileRead)
                return;
            DeviceSession session(state, *w.device, options.trace);
            serve(session, w);
            // Must run while the session exists, since it closes the port and takes the messages
            // out of the session.
            KeepNotes(session, w);
        },
        [&](size_t i) {
            PrintNotes(work[i]);
            report(work[i]);
        });
}

} // namespace

int RunFleetStatus(const AppState &state, const FleetOptions &options)
{
    const std::optional<DevicesFile> file = LoadDevices(options);
    if (!file)
        return ExitFile;
    std::vector<DeviceWork> work = PrepareWork(state, *file, options.day);
    if (options.csv)
        PrintOut(QStringLiteral("device,port,file,state,differing\n"), true);
    bool unreachable = false, fileError = false, differs = false;
    ServeDevices(
        state, options, work,
        [](DeviceSession &session, DeviceWork &w) {
            ProgramTable device{};
            Compare(session, w, device);
        },
        [&](const DeviceWork &w) {
            unreachable |= w.state == DeviceState::Unreachable;
            fileError |= w.state == DeviceState::Error;
            differs |= w.state == DeviceState::Differ;
            if (options.csv) {
                // Unread and unreachable devices get an empty field, since a 0 would look like
                // agreement.
                const bool counted = w.state == DeviceState::Agree || w.state == DeviceState::Differ;
                PrintOut(CsvLine({w.device->name, w.device->port, w.file, QLatin1String(StateWord(w.state)),
                                  counted ? QString::number(w.differing) : QString()}),
                         true);
            } else {
                PrintOut(StatusSentence(w) + QLatin1Char('\n'), false);
            }
        });
    // The first match wins: one unreachable device and five that differ give 1, not 3.
    return unreachable ? ExitDevice : fileError ? ExitFile : differs ? ExitFound : ExitOk;
}

int RunFleetSync(const AppState &state, const FleetOptions &options)
{
    const std::optional<DevicesFile> file = LoadDevices(options);
    if (!file)
        return ExitFile;
    std::vector<DeviceWork> work = PrepareWork(state, *file, options.day);
    if (options.csv)
        PrintOut(QStringLiteral("device,port,file,state,action\n"), true);
    bool failed = false, fileError = false, wouldUpload = false;
    ServeDevices(
        state, options, work, [&](DeviceSession &session, DeviceWork &w) { Sync(session, w, options); },
        [&](const DeviceWork &w) {
            // The state Differ alone does not count, because a device uploaded and verified still
            // carries it.
            failed |= w.state == DeviceState::Unreachable || w.action == SyncAction::Failed;
            fileError |= w.state == DeviceState::Error;
            wouldUpload |= w.action == SyncAction::WouldUpload;
            if (options.csv) {
                PrintOut(CsvLine({w.device->name, w.device->port, w.file, QLatin1String(StateWord(w.state)),
                                  QLatin1String(ActionWord(w.action))}),
                         true);
                return;
            }
            QString line = StatusSentence(w);
            switch (w.action) {
            case SyncAction::Uploaded:
                line += Texts::tr("; uploaded and verified");
                break;
            case SyncAction::WouldUpload:
                line += Texts::tr("; would upload");
                break;
            case SyncAction::Failed:
                line += Texts::tr("; not brought into agreement");
                break;
            // Nothing is added for these, as the status sentence already says why nothing was
            // done.
            case SyncAction::None:
            case SyncAction::Skipped:
                break;
            }
            PrintOut(line + QLatin1Char('\n'), false);
        });
    return failed ? ExitDevice : fileError ? ExitFile : wouldUpload ? ExitFound : ExitOk;
}

int RunFleetSetClock(const AppState &state, const FleetOptions &options)
{
    const std::optional<DevicesFile> file = LoadDevices(options);
    if (!file)
        return ExitFile;
    enum class ClockState { Set, Unreachable, Failed };
    struct ClockWork {
        ClockState state = ClockState::Failed;
        QStringList notes;
    };
    std::vector<ClockWork> work(file->devices.size());
    if (options.csv)
        PrintOut(QStringLiteral("device,port,state\n"), true);
    bool allSet = true;
    // A stop signal puts every open port back before the program ends.
    const InterruptGuard interrupts;
    ServeSideBySide(
        work.size(), options.jobs,
        [&](size_t i) {
            DeviceSession session(state, file->devices[i], options.trace);
            // Each device gets the time at which it is served.
            const bool set = SendClock(session.ctx, ReadClockValues(QDateTime::currentDateTime()));
            // Evaluated after SendClock, when the acknowledgements have been counted: success is
            // Set, failure after at least one acknowledgement is Failed, and failure without any
            // is Unreachable.
            work[i].state = set                        ? ClockState::Set
                            : session.deviceAnswered() ? ClockState::Failed
                                                       : ClockState::Unreachable;
            const QString problem = session.finish();
            work[i].notes << session.ui.messages;
            if (!problem.isEmpty())
                work[i].notes << Texts::tr("cannot open %1: %2").arg(file->devices[i].port, problem);
        },
        [&](size_t i) {
            const FleetDevice &device = file->devices[i];
            for (const QString &note : work[i].notes)
                PrintError(device.name + QStringLiteral(": ") + note);
            // One device that is not Set makes the flag false for good; with no devices it stays
            // true and the exit code is 0.
            allSet &= work[i].state == ClockState::Set;
            const char *word = work[i].state == ClockState::Set           ? "set"
                               : work[i].state == ClockState::Unreachable ? "unreachable"
                                                                          : "failed";
            if (options.csv) {
                PrintOut(CsvLine({device.name, device.port, QLatin1String(word)}), true);
                return;
            }
            const QString line = work[i].state == ClockState::Set ? Texts::tr("%1: clock set").arg(device.name)
                                 : work[i].state == ClockState::Unreachable
                                     ? Texts::tr("%1: unreachable on %2").arg(device.name, device.port)
                                     : Texts::tr("%1: the clock was not taken").arg(device.name);
            PrintOut(line + QLatin1Char('\n'), false);
        });
    return allSet ? ExitOk : ExitDevice;
}

} // namespace vv
