// SPDX-License-Identifier: GPL-3.0-or-later
// The settings reader: any file gives a port of COM1..COM9 and a bounded
// language path, and the two lines written back read the same.

#include "base/codepage.h"
#include "base/textreader.h"
#include "core/appstate.h"
#include "core/settings.h"

#include "fuzzcheck.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vv::AppState state;
    state.PortIndex = 5;
    vv::TextReader reader(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    vv::ReadSettingsFrom(state, reader);
    FUZZ_CHECK(state.PortIndex >= 0 && state.PortIndex <= 8);
    const std::string path = vv::ToCp1250(state.LanguagePath);
    FUZZ_CHECK(path.size() <= 4096);
    FUZZ_CHECK(path.find('\n') == std::string::npos);

    // What WriteSettings writes.
    const std::string written = "SP:COM" + std::string(1, char('1' + state.PortIndex)) + "\r\n" + path;
    vv::AppState back;
    vv::TextReader again(QByteArray::fromStdString(written));
    vv::ReadSettingsFrom(back, again);
    FUZZ_CHECK(back.PortIndex == state.PortIndex);
    // A path that begins with white space loses it, as the reader skips
    // white space after line 1; everything else comes back.
    if (path.empty() || !vv::TextReader::isWhite(static_cast<unsigned char>(path.front())))
        FUZZ_CHECK(back.LanguagePath == state.LanguagePath);
    return 0;
}
