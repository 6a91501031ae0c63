// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The options of the benchmarks that run the emulator, and their median.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace vv::bench {

struct EmulatorBenchOptions {
    int runs = 1;
    std::string emulator;
};

// [--runs N] [--emulator PATH]; nullopt (with the usage on standard error)
// for anything else.
inline std::optional<EmulatorBenchOptions> ParseEmulatorBenchOptions(int argc, char **argv, int defaultRuns,
                                                                     const char *defaultEmulator)
{
    EmulatorBenchOptions options{defaultRuns, defaultEmulator};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            options.runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--emulator" && i + 1 < argc) {
            options.emulator = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--emulator PATH]\n", argv[0]);
            return std::nullopt;
        }
    }
    return options;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

} // namespace vv::bench
