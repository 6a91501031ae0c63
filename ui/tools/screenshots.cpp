// Takes the pictures of the documentation from the running window: the
// window after start-up, the list of bank 1 holding a few programs, and the
// clock prompt. Run it in a folder that holds the settings file and the
// ports file (scripts/screenshots.sh prepares one, with the emulator behind
// COM1); the pictures go to the folder named by the only argument.

#include "core/systemclock.h"
#include "device/qtserialbackend.h"
#include "programs/programtable.h"
#include "ui/dialogs.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

// Nothing modal may stop the pictures: messages go to standard error and
// every question is answered No or cancelled.
class UnattendedDialogs final : public vv::Dialogs {
public:
    void message(QWidget *, const QString &title, const QString &text) override
    {
        std::fprintf(stderr, "message [%s]: %s\n", qPrintable(title), qPrintable(text));
    }
    bool question(QWidget *, const QString &, const QString &) override { return false; }
    std::optional<QString> saveFile(QWidget *, const QString &) override { return std::nullopt; }
    std::optional<QString> openFile(QWidget *, const QString &) override { return std::nullopt; }
};

void SetProgram(vv::ProgramSlot &slot, int hour, int minute, int days, int outputs, int duration)
{
    slot.OnHour = slot.OffHour = hour;
    slot.OnMinute = slot.OffMinute = minute;
    slot.OnSecond = slot.OffSecond = 0;
    slot.OnDays = slot.OffDays = days;
    slot.Outputs = outputs;
    slot.Duration = duration;
    vv::PrintSlotTexts(slot);
    slot.Mode = vv::ModeRule(slot);
}

bool Save(QWidget &window, const QString &file)
{
    const bool ok = window.grab().save(file);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));

    vv::QtSerialBackend backend;
    vv::RealClock clock;
    UnattendedDialogs dialogs;
    vv::TMyForm window(backend, clock, dialogs);
    window.startUp();
    window.centreOnScreen();
    window.show();

    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();

    bool ok = Save(window, out.filePath(QStringLiteral("main-window.png")));

    vv::ProgramTable &table = window.state().Programs;
    SetProgram(table[0], 6, 30, 31, 1, 900);    // weekdays, output 1
    SetProgram(table[1], 7, 15, 127, 5, 60);    // every day, outputs 1 and 3
    SetProgram(table[2], 12, 0, 31, 2, 30);     // weekdays, output 2
    SetProgram(table[3], 18, 45, 96, 136, 600); // weekend, outputs 4 and 8
    SetProgram(table[4], 22, 0, 127, 1, 5);     // every day, output 1

    auto click = [&window](const char *name) {
        if (auto *button = window.findChild<QPushButton *>(QLatin1String(name)))
            button->click();
    };

    QTimer::singleShot(300, &window, [&] {
        ok = Save(window, out.filePath(QStringLiteral("program-list.png"))) && ok;
        click("ListaButton3");
    });
    window.Program11Click();

    QTimer::singleShot(300, &window, [&] {
        ok = Save(window, out.filePath(QStringLiteral("clock-prompt.png"))) && ok;
        click("InfoCancelButton");
    });
    window.DtumldLetltse1Click();

    return ok ? 0 : 1;
}
