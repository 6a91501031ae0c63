// SPDX-License-Identifier: GPL-3.0-or-later
// A bare Qt window of the configurator's size with a one-item menu bar, for
// comparison with the configurator's start-up.

#include "firstshown.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("Quit"));
    auto *client = new QWidget(&window);
    client->setFixedSize(722, 612);
    window.setCentralWidget(client);
    vv::bench::FirstShown probe(window, sinceStart);
    window.show();
    return QApplication::exec();
}
