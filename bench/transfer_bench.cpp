// SPDX-License-Identifier: GPL-3.0-or-later
// Wall time of a program upload and a program download on the real serial
// link, against the emulator paced at the line's 960 bytes per second both ways,
// next to what the line itself allows; and of an upload with its read-back,
// and with a backup before it as well.
//
//   vorevudoder-transfer-bench [--runs N] [--emulator PATH]

#include "benchoptions.h"
#include "emulator/emulatorprocess.h"

#include "base/systemclock.h"
#include "core/appstate.h"
#include "device/checkedupload.h"
#include "device/devicecommands.h"
#include "device/qtserialbackend.h"
#include "device/seriallink.h"

#include "support/recordingui.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// The line: 9600 baud with a start and a stop bit per byte.
constexpr double kLineBytesPerSecond = 960.0;
constexpr int kUploadBytes = 2 + 400 + 2 + 400 + 2;   // frame, two blocks with their sums
constexpr int kUploadPausesMs = 20 + 20;              // before each block
constexpr int kDownloadBytes = 1 + 800 + 2;           // acknowledgement, image, sum
constexpr int kStaleReadMs = vv::kStaleReadTimeoutMs; // the read that drops a stale byte at open


// Times `runs` calls of `command`; empty when one of them failed.
std::vector<double> timeRuns(int runs, const std::function<bool()> &command)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!command())
            return {};
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return ms;
}

void report(const char *name, const std::vector<double> &ms, int bytes, int pausesMs, const char *formula)
{
    const double wireMs = bytes * 1000.0 / kLineBytesPerSecond + pausesMs + kStaleReadMs;
    std::printf("%-9s median %7.1f ms  (min %7.1f, max %7.1f, %zu runs)\n", name, vv::bench::Median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()), ms.size());
    std::printf("%-9s line     %7.1f ms  = %s\n", "", wireMs, formula);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<vv::bench::EmulatorBenchOptions> given =
        vv::bench::ParseEmulatorBenchOptions(argc, argv, 7, VV_EMULATOR_PATH);
    if (!given)
        return 2;
    const int runs = given->runs;
    const std::string &emulatorPath = given->emulator;
    QTemporaryDir dir;
    vv::emu::EmulatorProcess emulator;
    if (!dir.isValid()
        || !emulator.start(emulatorPath,
                           {"--pace", "--state", dir.filePath(QStringLiteral("device.state")).toStdString()})) {
        // The emulator ends with 3 where the system has no pseudo-terminals.
        if (emulator.stop() == 3)
            std::fprintf(stderr, "no pseudo-terminal available\n");
        else
            std::fprintf(stderr, "cannot start the emulator %s\n", emulatorPath.c_str());
        return 1;
    }

    vv::AppState state;
    for (int s = 0; s < vv::kSlotCount; ++s) {
        vv::ResetSlot(state.Programs, s);
        state.Programs[size_t(s)].Outputs = s % 256;
        state.Programs[size_t(s)].Duration = s * 600;
    }
    vv::QtSerialBackend backend;
    // The benchmark watches the results, not what the operator would see.
    vv::test::RecordingUi ui;
    vv::RealClock clock;
    vv::SerialLink link(backend, ui);
    link.setPortName(QString::fromStdString(emulator.path()));
    vv::DeviceContext ctx{state, link, ui, clock};

    // Each command reopens the port, as it does for the operator.
    const std::vector<double> upload = timeRuns(runs, [&] { return vv::UploadPrograms(ctx); });
    const std::vector<double> download = timeRuns(runs, [&] { return vv::DownloadPrograms(ctx); });
    const auto checked = [&](bool backup) {
        const vv::CheckedUploadOptions options{backup, dir.filePath(QStringLiteral("backups")),
                                               vv::BackupFailurePolicy::Stop, true};
        const vv::CheckedUploadResult result = vv::CheckedUpload(ctx, options);
        return result.uploaded && result.verify && result.verify->outcome == vv::VerifyOutcome::Identical
               && (!backup || (result.backup && result.backup->outcome == vv::BackupOutcome::Saved));
    };
    const std::vector<double> verified = timeRuns(runs, [&] { return checked(false); });
    const std::vector<double> guarded = timeRuns(runs, [&] { return checked(true); });
    link.ClosePort();
    if (upload.empty() || download.empty() || verified.empty() || guarded.empty()) {
        std::fprintf(stderr, "a transfer failed\n");
        return 1;
    }

    std::printf("Program transfer over a pseudo-terminal, emulator paced at %.0f bytes/s each way\n",
                kLineBytesPerSecond);
    report("upload", upload, kUploadBytes, kUploadPausesMs,
           "806 bytes / 960 B/s + 20 ms + 20 ms pauses + 20 ms stale read");
    report("download", download, kDownloadBytes, 0, "803 bytes / 960 B/s + 20 ms stale read");
    report("+verify", verified, kUploadBytes + 2 + kDownloadBytes, kUploadPausesMs + kStaleReadMs,
           "upload + 805 bytes of read-back + its stale read");
    report("+backup", guarded, kUploadBytes + 2 * (2 + kDownloadBytes), kUploadPausesMs + 2 * kStaleReadMs,
           "upload + two reads (backup, read-back) with their stale reads");
    return 0;
}
