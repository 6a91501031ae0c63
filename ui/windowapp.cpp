#include "ui/windowapp.h"

#include "base/systemclock.h"
#include "device/anyportbackend.h"
#include "ui/dialogs.h"
#include "ui/mainwindow.h"
#include "ui/windowicon.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>
#include <QSocketNotifier>

#include <exception>
#include <memory>

#ifndef Q_OS_WIN
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace vv {
namespace {

#ifndef Q_OS_WIN
// SIGINT, SIGTERM and SIGHUP reach the window through a pipe: the handler
// only writes the signal's number, and the window's thread ends the
// program in order (transfer stopped, port put back, recovery file).
int g_signalPipe[2] = {-1, -1};

void OnWindowStopSignal(int signal)
{
    const char number = char(signal);
    ssize_t ignored = ::write(g_signalPipe[1], &number, 1);
    (void)ignored;
}

class WindowStopSignals {
public:
    explicit WindowStopSignals(TMyForm &window)
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
            return;
        ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
        m_notifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, &window, [&window] {
            char number = 0;
            ssize_t ignored = ::read(g_signalPipe[0], &number, 1);
            (void)ignored;
            window.endFromOutside();
        });
        struct sigaction action{};
        action.sa_handler = OnWindowStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
            ::sigaction(signal, &action, nullptr);
    }
    ~WindowStopSignals()
    {
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
            ::signal(signal, SIG_DFL);
        m_notifier.reset();
        for (int &fd : g_signalPipe) {
            if (fd != -1)
                ::close(fd);
            fd = -1;
        }
    }
    WindowStopSignals(const WindowStopSignals &) = delete;
    WindowStopSignals &operator=(const WindowStopSignals &) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};
#endif

// The last resort for an error that escapes the start-up or the message
// loop: its text in a message box, then an orderly end.
void ShowFatal(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vorevudoder"), text, QMessageBox::Ok);
    box.exec();
}

} // namespace

int RunWindow(int &argc, char **argv, const std::function<void(QWidget &)> &beforeShow)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorevudoder"));
    QApplication::setDesktopFileName(QStringLiteral("vorevudoder"));
    QApplication::setWindowIcon(WindowIcon());

    try {
        AnyPortBackend backend; // a serial port or a network port
        RealClock clock;
        QtDialogs dialogs;
        TMyForm window(backend, clock, dialogs);
#ifndef Q_OS_WIN
        const WindowStopSignals stopSignals(window);
#endif
        // The desktop session ends: the changes are kept and the port put back.
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                         [&window](QSessionManager &) { window.endFromOutside(false); });
        window.startUp();
        window.centreOnScreen();
        if (beforeShow)
            beforeShow(window);
        window.show();
        QApplication::exec();
    } catch (const std::exception &error) {
        ShowFatal(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowFatal(QStringLiteral("Unknown error"));
    }
    return 0;
}

} // namespace vv
