// SPDX-License-Identifier: GPL-3.0-or-later
#include "consoleui.h"

#include "base/terminaltext.h"

#include <cstdio>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vv {

namespace {

bool StandardErrorIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) == 1;
#endif
}

} // namespace

// The terminal test is made once, here; a later redirection of standard error is not noticed.
ConsoleUi::ConsoleUi(Verbosity verbosity)
    : m_verbosity(verbosity)
    , m_terminal(StandardErrorIsTerminal())
{
}

void ConsoleUi::printLine(const QString &text)
{
    if (m_verbosity == Quiet || text.isEmpty())
        return;
    // Without this the text would be stuck to the end of an open count, as in "12/400 bytesDone".
    endProgressLine();
    // Messages carry words of files and language texts: never raw control
    // characters.
    const QByteArray bytes = EscapedForTerminal(text).toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

void ConsoleUi::showMessage(const QString &text)
{
    printLine(text);
}

bool ConsoleUi::askYesNo(const QString &, const QString &)
{
    // Answers no at once and does not print the question, so an unattended run cannot hang on it.
    return false;
}

std::optional<QString> ConsoleUi::chooseSaveFile(const QString &)
{
    return std::nullopt;
}

std::optional<QString> ConsoleUi::chooseOpenFile(const QString &)
{
    return std::nullopt;
}

void ConsoleUi::setWindowTitle(const QString &) {}

void ConsoleUi::showInfoQuestion(const QString &label, const QString &line)
{
    // Tests neither m_terminal nor m_notes: unlike the transfer lines below, this one also reaches
    // a redirected standard error.
    printLine(label + QLatin1Char(' ') + line);
}

void ConsoleUi::showInfoTransfer(bool, const QString &label, const QString &line)
{
    // With an empty label the line stands alone, without a leading ": ".
    if (m_terminal && m_notes)
        printLine(label.isEmpty() ? line : label + QStringLiteral(": ") + line);
}

void ConsoleUi::setInfoLine(const QString &line)
{
    if (m_terminal && m_notes)
        printLine(line);
}

void ConsoleUi::showInfoEnd()
{
    endProgressLine();
}

void ConsoleUi::endProgressLine()
{
    // The flag makes a second call harmless: showInfoEnd after a printed message adds no blank
    // line.
    if (m_progressShown) {
        std::fputc('\n', stderr);
        m_progressShown = false;
    }
}

void ConsoleUi::transferProgress(int done, int total)
{
    if (!m_terminal || m_verbosity == Quiet || !m_notes)
        return;
    // The carriage return makes each count overwrite the last. No line end is written, so the flag
    // below must record that the line is still open.
    std::fprintf(stderr, "\r%d/%d bytes", done, total);
    std::fflush(stderr);
    m_progressShown = true;
}

void ConsoleUi::transferAttempt(int attempt, int of)
{
    // Calling an empty std::function throws, and the hook is set only while a traced command runs.
    if (onAttempt)
        onAttempt(attempt, of);
}

WaitEnd ConsoleUi::modalWait()
{
    return WaitEnd::Cancel;
}

} // namespace vv
