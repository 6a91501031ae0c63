// The week view, undo and redo driven through the main window as the
// operator drives them: the list's store, the file load, keys and clicks,
// with a scripted device and scripted dialogs.

#include "core/preferences.h"
#include "programs/programfile.h"
#include "programs/programtable.h"
#include "programs/schedule.h"
#include "ui/dialogs.h"
#include "ui/mainwindow.h"
#include "chart/report.h"
#include "ui/programlistscreen.h"
#include "ui/reportprinter.h"
#include "ui/weekview.h"

#include "support/fakeserial.h"
#include "support/slothelpers.h"
#include "support/queueddialogs.h"
#include "support/tempdir.h"
#include "support/widgetdriver.h"
#include "support/windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <optional>

namespace vv {
namespace {

} // namespace

class WeekViewTest : public QObject, protected test::WindowFixture<test::RecordingDialogs> {
    Q_OBJECT

private:
    test::OperatorSteps steps{[this] { window->state().WaitCode = WaitEnd::Exit; }};

    void press(const char *button) const { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    ProgramListScreen *list() const { return child<ProgramListScreen>("ListaPanel"); }
    WeekView *openWeekView() const
    {
        QTest::keyClick(window.get(), Qt::Key_F6);
        return window->weekView();
    }

    // Operator actions that run inside the window's waits.
    void play(std::initializer_list<test::OperatorSteps::Step> list) { steps.play(list); }

    // In the open list: types a program into the editor and stores it.
    void storeProgram(const char *hour, int day, int output)
    {
        child<QLineEdit>("Editbeora")->setText(QLatin1String(hour));
        child<QLineEdit>("Editbeperc")->setText(QStringLiteral("30"));
        child<QLineEdit>("Editbemp")->setText(QStringLiteral("00"));
        child<QLineEdit>("Editidozites")->setText(QStringLiteral("10"));
        child<QListWidget>("CLBweekbe")->item(day)->setCheckState(Qt::Checked);
        child<QListWidget>("CLBrele")->item(output - 1)->setCheckState(Qt::Checked);
        press("ListaButton2");
    }

    bool firesAt(const WeekView *view, int slot, int start) const
    {
        for (const Firing &f : view->chartWidget()->chart().firings()) {
            if (f.slot == slot && f.start == start)
                return true;
        }
        return false;
    }

private slots:
    void init()
    {
        QVERIFY(setUpFixture());
        window = std::make_unique<TMyForm>(*backend, clock, *dialogs);
        window->startUp();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        steps.reset();
        // Operator steps go to the waits, not to the event loop beside a transfer.
        steps.ready = [this] { return !window || !window->transferRunning(); };
    }

    void cleanup()
    {
        const QString verdict = steps.takeVerdict();
        QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
        tearDownFixture();
    }

    void isBuiltWhenFirstOpenedAndFollowsAStore()
    {
        QVERIFY(!window->weekView());
        WeekView *view = openWeekView();
        QVERIFY(view && view->isVisible());
        QVERIFY(view->windowTitle().startsWith(QLatin1String("Vorevudoder")));
        QVERIFY(view->chartWidget()->chart().firings().empty());
        QCOMPARE(child<QListWidget>("FindingsList")->count(), 1); // "no findings"

        // A program in row 6 that the store below collides with.
        test::StoreUsed(window->state().Programs, 5, 7, 30, 0, 0b101, 4, 60);
        window->tableNotifier().noteChanges();
        QCOMPARE(view->chartWidget()->chart().firings().size(), size_t(1));

        // The list's keys belong to the main window.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        bool shownAtOnce = false;
        QStringList findings;
        play({[&] { storeProgram("07", 2, 3); },
              [&] {
                  // Still inside the list: the view already shows the store
                  // (sorted to row 1) and its finding.
                  shownAtOnce = firesAt(view, 0, 2 * kSecondsPerDay + 7 * 3600 + 1800);
                  QListWidget *list = child<QListWidget>("FindingsList");
                  for (int i = 0; i < list->count(); ++i)
                      findings << list->item(i)->text();
              },
              [&] { press("ListaButton3"); }});
        QTest::keyClick(window.get(), Qt::Key_F4);
        QVERIFY(shownAtOnce);
        QCOMPARE(findings, QStringList{QStringLiteral("1-02: egy időben kapcsol ezzel: 1-01")});
    }

    void undoAndRedoAcrossAStoreAndALoad()
    {
        ProgramTable fileTable{};
        test::ResetAll(fileTable);
        test::StoreUsed(fileTable, 10, 6, 0, 0, 2, 31, 5);
        const QString file = dir->path(QStringLiteral("week.dat"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray::fromStdString(ComposeProgramFile(fileTable)).replace("\n", "\r\n"));
        }
        const ProgramTable start = window->state().Programs;

        play({[&] { storeProgram("08", 0, 1); }, [&] { press("ListaButton3"); }});
        QTest::keyClick(window.get(), Qt::Key_F4);
        const ProgramTable stored = window->state().Programs;
        QCOMPARE(window->state().ModifiedFlag, 1);
        QVERIFY(stored != start);

        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(window->state().Programs == start);
        QCOMPARE(window->state().ModifiedFlag, 0); // back to the state start-up made
        QVERIFY(child<QAction>("Redo1")->isEnabled());
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(window->state().Programs == stored);
        QCOMPARE(window->state().ModifiedFlag, 1);

        dialogs->openAnswers << file;
        play({[&] { press("ListaButton3"); }});
        QTest::keyClick(window.get(), Qt::Key_F3);
        QCOMPARE(window->state().Programs[10].OnHour, 6);
        QCOMPARE(window->state().ModifiedFlag, 0);

        WeekView *view = openWeekView();
        child<QAction>("Undo1")->trigger();
        QVERIFY(window->state().Programs == stored);
        QCOMPARE(window->state().ModifiedFlag, 1);
        QVERIFY(firesAt(view, 0, 8 * 3600 + 1800)); // the view follows the undo too
        child<QAction>("Redo1")->trigger();
        QCOMPARE(window->state().Programs[10].OnHour, 6);
        QCOMPARE(window->state().ModifiedFlag, 0);

        // Undone back to the loaded file: closing asks nothing.
        child<QAction>("Undo1")->trigger();
        child<QAction>("Redo1")->trigger();
        window->close();
        QVERIFY(dialogs->questions.isEmpty());
    }

    // A command records its change and shows it just by making it: the
    // window notes the table at the end of every command and before every
    // wait, so no handler tells the history or the week view.
    void aCommandsChangeReachesHistoryAndWeekViewByItself()
    {
        WeekView *view = openWeekView();
        const ProgramTable start = window->state().Programs;
        QVERIFY(!child<QAction>("Undo1")->isEnabled());

        window->commands().run([&] { test::StoreUsed(window->state().Programs, 7, 9, 30, 0, 0b1, 1, 10); });
        QVERIFY(firesAt(view, 7, 9 * 3600 + 1800));
        QCOMPARE(window->undoStack()->index(), 1);
        QVERIFY(child<QAction>("Undo1")->isEnabled());
        child<QAction>("Undo1")->trigger();
        QVERIFY(window->state().Programs == start);
        QVERIFY(view->chartWidget()->chart().firings().empty());

        // Within a command: the change is shown while the operator looks.
        bool shownInWait = false;
        play({[&] {
            shownInWait = firesAt(view, 8, kSecondsPerDay + 10 * 3600);
            window->state().WaitCode = WaitEnd::Exit;
        }});
        window->commands().run([&] {
            test::StoreUsed(window->state().Programs, 8, 10, 0, 0, 0b10, 2, 10);
            window->modalWait();
        });
        QVERIFY(shownInWait);
        QCOMPARE(window->undoStack()->index(), 1); // the redo above is gone, the new change is kept
        QVERIFY(!child<QAction>("Redo1")->isEnabled());
    }

    void typingKeepsItsOwnUndoInTheEditor()
    {
        play({[&] { storeProgram("09", 1, 2); },
              [&] {
                  QLineEdit *hour = child<QLineEdit>("Editbeora");
                  hour->setFocus();
                  hour->selectAll();
                  QTest::keyClicks(hour, QStringLiteral("11"));
                  QTest::keyClick(hour, Qt::Key_Z, Qt::ControlModifier);
                  QCOMPARE(window->undoStack()->index(), 1); // the store is still there
                  QVERIFY(hour->text() != QLatin1String("11"));
                  // Away from the edit fields the key undoes the store, and
                  // the open list shows the table as it was.
                  child<QListWidget>("ListaBox1")->setFocus();
                  QTest::keyClick(child<QListWidget>("ListaBox1"), Qt::Key_Z, Qt::ControlModifier);
                  QCOMPARE(window->undoStack()->index(), 0);
                  QCOMPARE(window->state().Programs[0].Outputs, 0);
                  QVERIFY(child<QListWidget>("ListaBox1")->item(0)->text().startsWith(QLatin1String("01.:    ")));
              },
              [&] { press("ListaButton3"); }});
        QTest::keyClick(window.get(), Qt::Key_F4);
    }

    void clickingAFiringOpensItsProgramInTheList()
    {
        test::StoreUsed(window->state().Programs, 55, 12, 0, 0, 0b11, 127, 3600);
        window->tableNotifier().noteChanges();
        WeekView *view = openWeekView();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        WeekChartWidget *chart = view->chartWidget();
        const QRectF bar = chart->chart().barOf(0);
        QVERIFY(!bar.isEmpty());
        QVERIFY(chart->firingText(chart->chart().firings()[0]).contains(QLatin1String("2-06")));

        int row = -1;
        QString title;
        QTest::mouseClick(chart, Qt::LeftButton, {}, bar.center().toPoint());
        play({[&] {
                  row = child<QListWidget>("ListaBox1")->currentRow();
                  title = child<QLabel>("ListaLabel1")->text();
                  // With the list open, another click shows that program at once.
                  test::StoreUsed(window->state().Programs, 3, 1, 0, 0, 1, 1, 10);
                  window->tableNotifier().noteChanges();
                  const QRectF other = chart->chart().barOf(0);
                  QTest::mouseClick(chart, Qt::LeftButton, {}, other.center().toPoint());
                  QCOMPARE(window->state().CurrentSlot, 3);
              },
              [&] { press("ListaButton3"); }});
        QTRY_VERIFY(steps.finished() && !list()->isOpen());
        QCOMPARE(row, 5);
        QVERIFY(title.endsWith(QLatin1String(" 2")));
    }

    void keysZoomIntoADayAndHours()
    {
        WeekView *view = openWeekView();
        WeekChartWidget *chart = view->chartWidget();
        chart->setFocus();
        QTest::keyClick(chart, Qt::Key_3);
        QCOMPARE(chart->chart().firstDay(), 2);
        QCOMPARE(chart->chart().dayCount(), 1);
        QTest::keyClick(chart, Qt::Key_Plus);
        QCOMPARE(chart->chart().timeTo() - chart->chart().timeFrom(), kSecondsPerDay / 2);
        QTest::keyClick(chart, Qt::Key_Right);
        QCOMPARE(chart->chart().timeFrom(), 6 * 3600 + 3 * 3600);
        QTest::keyClick(chart, Qt::Key_0);
        QCOMPARE(chart->chart().dayCount(), 7);
        QCOMPARE(chart->chart().timeTo() - chart->chart().timeFrom(), kSecondsPerDay);
    }

    void fileMenuExportsByTheChosenName()
    {
        test::StoreUsed(window->state().Programs, 0, 7, 30, 0, 0b101, 31, 10);
        dialogs->saveAnswers << dir->path(QStringLiteral("programs")) << dir->path(QStringLiteral("week.png"))
                             << dir->path(QStringLiteral("week.pdf"));
        for (int i = 0; i < 3; ++i)
            child<QAction>("Export1")->trigger();
        QFile csv(dir->path(QStringLiteral("programs.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readAll(), QByteArray("program,bank,row,time,days,outputs,duration,mode,day_code,output_mask\r\n"
                                           "1,1,1,07:30:00,Mo Tu We Th Fr,1 3,10,i,31,5\r\n"));
        QImage image(dir->path(QStringLiteral("week.png")));
        QCOMPARE(image.size(), QSize(1600, 900));
        QFile pdf(dir->path(QStringLiteral("week.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(4) == "%PDF");
        QVERIFY(dialogs->messages.size() == 1); // only start-up's, for the missing language file
    }

    // Printing comes from a module that the window loads the first time:
    // the preview opens over the window with the report's pages in it.
    void fileMenuPrintsThroughTheLoadedModule()
    {
        test::StoreUsed(window->state().Programs, 0, 7, 30, 0, 0b101, 31, 10);
        QString title;
        int pages = -1;
        QTimer::singleShot(0, this, [&] {
            QWidget *preview = QApplication::activeModalWidget();
            if (!preview)
                return;
            title = preview->objectName() + QLatin1Char(':') + preview->windowTitle();
            if (auto *pagesWidget = preview->findChild<QPrintPreviewWidget *>())
                pages = pagesWidget->pageCount();
            preview->close();
        });
        child<QAction>("Print1")->trigger();
        QCOMPARE(title, QStringLiteral("PrintPreview:") + WeekViewTitle());
        QVERIFY(pages >= 1);
        QCOMPARE(dialogs->messages.size(), 1); // only start-up's, for the missing language file
    }

    void noPrinterFromAMissingOrForeignModule()
    {
        QDir(dir->path(QString())).mkdir(QStringLiteral("empty"));
        QDir(dir->path(QString())).mkdir(QStringLiteral("foreign"));
        QFile foreign(dir->path(QStringLiteral("foreign/vorevudoder-print.so")));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write("not a module");
        foreign.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("vorevudoder-print")));
        QCOMPARE(LoadReportPrinter({dir->path(QStringLiteral("empty")), dir->path(QStringLiteral("foreign"))}),
                 nullptr);
    }

    void keepsItsGeometryBetweenRuns()
    {
        WeekView *view = openWeekView();
        view->resize(900, 500);
        window->close();
        QVERIFY(QSettings(PreferencesPath(), QSettings::IniFormat).contains(QStringLiteral("WeekView/geometry")));
        QVERIFY(!QFile::exists(QStringLiteral("vorevudoder.cfg"))
                || QFile(QStringLiteral("vorevudoder.cfg")).size() < 64);

        window = std::make_unique<TMyForm>(*backend, clock, *dialogs);
        window->startUp();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        WeekView *again = openWeekView();
        QVERIFY(again);
        QCOMPARE(again->size(), QSize(900, 500));
    }
};

} // namespace vv

QTEST_MAIN(vv::WeekViewTest)
#include "weekview_test.moc"
