// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommon.h"

#include "consoleui.h"

#include "base/csvwriter.h"
#include "base/terminaltext.h"
#include "core/appstate.h"
#include "programs/schedulereport.h"
#include "core/programfilecommands.h"

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vv {
namespace {

// -q/--quiet: notes (what was done on the side, such as a backup's name)
// and progress stay silent; results and errors are still told.
bool g_notesShown = true;

// Used by printCsv alone, to choose between escaped text for a reader and plain bytes for a pipe
// or file.
bool standardOutputIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdout)) != 0;
#else
    return ::isatty(STDOUT_FILENO) == 1;
#endif
}

} // namespace

void printError(const QString &text)
{
    const QByteArray bytes = (QStringLiteral("vorevudoder: ") + EscapedForTerminal(text) + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

void printNote(const QString &text)
{
    // Goes through printError, so a note has the same prefix and stays off standard output, where
    // a script reads results.
    if (g_notesShown)
        printError(text);
}

void setNotesShown(bool on)
{
    g_notesShown = on;
}

int usageError(const QString &text)
{
    printError(text);
    // Written directly and not as a note, so -q/--quiet does not hide the hint.
    const QByteArray hint = (CliText::tr("Try 'vorevudoder --help'.") + QLatin1Char('\n')).toUtf8();
    std::fwrite(hint.constData(), 1, size_t(hint.size()), stderr);
    return ExitUsage;
}

void printOut(const QString &text)
{
    const QByteArray bytes = EscapedForTerminal(text).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void printBytes(const std::string &bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void printCsv(const std::string &csv)
{
    // Escaping comes before WithCrLf, so the CR it adds is not escaped in turn. Off a terminal the
    // bytes skip QString, whose UTF-8 decoding would replace bytes that are not valid UTF-8.
    printBytes(
        WithCrLf(standardOutputIsTerminal() ? EscapedForTerminal(QString::fromStdString(csv)).toStdString() : csv));
}

bool loadPrograms(Invocation &in)
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        ResetSlot(in.state.Programs, slot);
    // The slots are already reset here, so on false the former table is gone too.
    return LoadProgramFileFrom(in.state, in.ui, in.file) == LoadOutcome::Loaded;
}

} // namespace vv
