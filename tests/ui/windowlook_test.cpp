// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the operator sees it: its size and the maximise button,
// its fit on a smaller screen, the rows and heading of the program list in
// the font the program carries, fields, lists and buttons that show their
// whole text, frames that show on the teal background, the message box of
// start-up, and the language of Qt's own dialog texts. CTest runs it on a
// large screen, with the machine's fonts and with serif fonts alone, and
// the fit on the offscreen platform's small screen.

#include "base/codepage.h"
#include "programs/programtable.h"
#include "ui/dialogs.h"
#include "ui/editorpanel.h"
#include "ui/framedgroupbox.h"
#include "ui/mainwindow.h"
#include "ui/programlistscreen.h"

#include "support/fakeserial.h"
#include "support/languagefiles.h"
#include "support/queueddialogs.h"
#include "support/tempdir.h"
#include "support/widgetdriver.h"
#include "support/windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace vv {
namespace {

const QColor kTeal(0x00, 0x80, 0x80);

// The real message boxes; file dialogs are answered from a queue.
class RealMessageDialogs : public test::QueuedFileDialogs {
public:
    void message(QWidget *parent, const QString &title, const QString &text) override
    {
        m_real.message(parent, title, text);
    }
    bool question(QWidget *parent, const QString &title, const QString &text) override
    {
        return m_real.question(parent, title, text);
    }

private:
    QtDialogs m_real;
};

// Presses OK in the next message box that opens.
void DismissNextBox(QObject *context)
{
    auto *timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            timer->deleteLater();
            timer->stop();
            box->button(QMessageBox::Ok)->click();
        }
    });
    timer->start(5);
}

int Distance(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

// Columns of an image that hold a pixel clearly unlike `background`, from
// the first to the last; {-1, -1} without any.
std::pair<int, int> InkColumns(const QImage &image, const QColor &background)
{
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (Distance(image.pixelColor(x, y), background) > 200) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// Rows of `image` within the columns [left, right) that hold such a pixel.
std::pair<int, int> InkRows(const QImage &image, int left, int right, const QColor &background)
{
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = left; x < right && x < image.width(); ++x)
            if (Distance(image.pixelColor(x, y), background) > 200) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

// The text of a Qt standard button as a message box shows it now.
QString ButtonText(QMessageBox::StandardButton which)
{
    QMessageBox box;
    box.setStandardButtons(which);
    return box.button(which)->text();
}

} // namespace

class WindowLookTest : public QObject, protected test::WindowFixture<test::RecordingDialogs> {
    Q_OBJECT

private:
    QSize clientSize() const { return window->centralWidget()->size(); }

    void createWindow(Dialogs *used = nullptr)
    {
        window = std::make_unique<TMyForm>(*backend, clock, used ? *used : *dialogs);
        window->startUp();
    }
    void showWindow()
    {
        window->centreOnScreen();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Runs the list of `bank`, calls `look` while it waits, and leaves it.
    void lookAtList(int bank, const std::function<void()> &look)
    {
        QTimer::singleShot(0, this, [this, look] {
            look();
            QTest::mouseClick(child<QPushButton>("ListaButton3"), Qt::LeftButton);
        });
        if (bank == 1)
            window->Program11Click();
        else
            window->Program21Click();
    }

private slots:
    void init() { QVERIFY(setUpFixture()); }

    void cleanup() { tearDownFixture(); }

    // ---- start-up ----

    // The list screen is built when first needed, with the captions of the
    // language applied at start-up; the port is opened without waiting for
    // a stale byte, since every command reopens it.
    void listBuiltLaterTakesTheLanguage()
    {
        test::WriteBytes(path(QStringLiteral("qrvllnghun.lng")),
                         test::LanguageFileWith({{112, QStringLiteral("Tárol")}}));
        createWindow();
        QVERIFY(!window->findChild<QWidget *>(QStringLiteral("ListaPanel")));
        QCOMPARE(backend->calls.filter(QStringLiteral("read:")), QStringList());

        QCOMPARE(window->programList()->findChild<QPushButton *>(QStringLiteral("ListaButton2"))->text(),
                 QStringLiteral("Tárol"));
        QCOMPARE(window->findChild<QListWidget *>(QStringLiteral("CLBweekbe"))->item(2)->text(), QStringLiteral("x32"));
    }

    void startUpMessageStandsCentredWithItsWholeTitle()
    {
        // No language file: its message (empty, as no language is loaded)
        // comes before the window is shown.
        auto real = std::make_unique<QtDialogs>();
        QMessageBox *shown = nullptr;
        QWidget *parent = nullptr;
        QRect place;
        QString title;
        QTimer::singleShot(0, this, [&] {
            shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!shown)
                return;
            parent = shown->parentWidget();
            place = shown->frameGeometry();
            title = shown->windowTitle();
            shown->button(QMessageBox::Ok)->click();
        });
        createWindow(real.get());

        QVERIFY(shown);
        QVERIFY(!parent);
        QCOMPARE(title, QStringLiteral("Vorevudoder"));
        const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY2((place.center() - screenCentre).manhattanLength() <= 2, "the box is not centred on the screen");
        // Room for the title beside the frame's icon and buttons.
        QFont bold = QApplication::font();
        bold.setBold(true);
        QVERIFY(place.width() >= QFontMetrics(bold).horizontalAdvance(title) + 150);
        window.reset();
    }

    // The icon made from the pixels prepared at build time is the PNG,
    // scaled to 64 pixels square.
    void windowIconIsTheShippedPicture()
    {
        const QImage picture = QImage(QStringLiteral(":/vorevudoder/vorevudoder.png"))
                                   .scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!picture.isNull());
        createWindow();
        const QIcon icon = window->windowIcon();
        QCOMPARE(icon.availableSizes(), QList<QSize>{picture.size()});
        QCOMPARE(icon.pixmap(picture.size()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), picture);
    }

    // ---- size and maximise ----

    void maximiseKeepsTheContentInTheCorner()
    {
        createWindow();
        showWindow();
        const QSize builtIn(722, 612);
        QCOMPARE(clientSize(), builtIn);
        // The window manager may maximise it: no maximum equal to the minimum.
        QVERIFY(window->maximumSize() != window->minimumSize());

        window->showMaximized();
        QTRY_VERIFY(window->isMaximized());
        QTRY_VERIFY(clientSize().width() > builtIn.width());
        QTest::qWait(400); // the size is not taken back while maximised
        QVERIFY(window->isMaximized());
        QVERIFY(clientSize().width() > builtIn.width());
        QCOMPARE(child<QWidget>("Panel1")->geometry(), QRect(QPoint(0, 0), QSize(722, clientSize().height())));
        QCOMPARE(child<QWidget>("GroupBox2")->geometry(), QRect(546, 500, 100, 50));
        const QImage shot = window->centralWidget()->grab().toImage();
        QCOMPARE(shot.pixelColor(clientSize().width() - 5, 100), kTeal); // the extra area shows the background

        window->showNormal();
        QTRY_COMPARE(clientSize(), builtIn);

        // A frame dragged to another size goes back to the built-in one.
        window->resize(window->width() + 150, window->height() + 90);
        QTRY_COMPARE(clientSize(), builtIn);
    }

    // On a screen whose free area holds the window, the client area is the
    // window's own; on a smaller one it scrolls inside a window that stays
    // on the screen, whole, its bottom reached by scrolling.
    void clientAreaFitsTheScreen()
    {
        createWindow();
        showWindow();
        const QRect available = window->screen()->availableGeometry();
        auto *client = child<QWidget>("ClientArea");
        QCOMPARE(client->size(), QSize(722, 612));
        auto *scroll = qobject_cast<QScrollArea *>(window->centralWidget());
        if (available.height() >= 800) {
            QVERIFY(!scroll);
            QCOMPARE(window->centralWidget(), client);
            return;
        }
        QVERIFY2(available.height() < 612, "a screen between the two sizes tells nothing");
        QVERIFY(scroll);
        QCOMPARE(scroll->widget(), client);
        QCOMPARE(scroll->focusPolicy(), Qt::NoFocus);
        QVERIFY2(available.contains(window->frameGeometry()), qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                                                                             .arg(window->frameGeometry().x())
                                                                             .arg(window->frameGeometry().y())
                                                                             .arg(window->frameGeometry().width())
                                                                             .arg(window->frameGeometry().height())
                                                                             .arg(available.width())
                                                                             .arg(available.height())));
        // The whole width shows; the height scrolls to the port list.
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        auto *ports = child<QWidget>("GroupBox2");
        scroll->ensureWidgetVisible(ports, 0, 0);
        const QRect shown(ports->mapTo(scroll->viewport(), QPoint(0, 0)), ports->size());
        QVERIFY(scroll->viewport()->rect().contains(shown));
        // The size is kept, not taken back to the built-in one.
        QTest::qWait(400);
        QVERIFY(available.contains(window->frameGeometry()));
    }

    // ---- the program list ----

    void listRowsAndHeading()
    {
        // Text 65 begins with the digit that begins row 02: the heading's
        // column 8 and the row's column 0 show the same glyph.
        test::WriteBytes(path(QStringLiteral("qrvllnghun.lng")), test::LanguageFileWith({{65, QStringLiteral("0")}}));
        createWindow();
        showWindow();
        QListWidget *rows = nullptr;
        QLabel *heading = nullptr;
        int rowHeight = -1, lastVisibleRow = -1, fontHeight = -1;
        bool sameFont = false;
        QImage headingImage, rowImage;
        QPoint headingOrigin, rowOrigin;
        lookAtList(1, [&] {
            rows = child<QListWidget>("ListaBox1");
            heading = child<QLabel>("ListaLabel2");
            rowHeight = rows->visualItemRect(rows->item(1)).height();
            const int viewportHeight = rows->viewport()->height();
            for (int r = 0; r < rows->count(); ++r)
                if (rows->visualItemRect(rows->item(r)).bottom() < viewportHeight)
                    lastVisibleRow = r;
            fontHeight = QFontMetrics(rows->font()).height();
            sameFont = rows->font() == heading->font();
            headingImage = heading->grab().toImage();
            headingOrigin = heading->pos();
            const QRect row = rows->visualItemRect(rows->item(1));
            rowImage = rows->viewport()->grab(row).toImage();
            rowOrigin = rows->viewport()->mapTo(rows->parentWidget(), row.topLeft());
        });

        QCOMPARE(rowHeight, 13);
        QVERIFY(fontHeight <= 13);
        QCOMPARE(lastVisibleRow, 14); // rows 01 to 15 in the 195-pixel box
        QVERIFY(sameFont);
        QCOMPARE(rows->item(1)->text().left(4), QStringLiteral("02.:"));
        QVERIFY(heading->text().startsWith(QStringLiteral("        0")));
        const int headingInk = InkColumns(headingImage, kTeal).first + headingOrigin.x();
        const int rowInk = InkColumns(rowImage, rowImage.pixelColor(rowImage.width() - 1, 0)).first + rowOrigin.x();
        QCOMPARE(headingInk - rowInk, QFontMetrics(rows->font()).horizontalAdvance(QString(8, QLatin1Char(' '))));
    }

    // The list shows the font the program carries, whatever the machine
    // has, at the size whose glyphs fill the 13-pixel rows without touching
    // their edges.
    void listShowsTheCarriedFont()
    {
        createWindow();
        showWindow();
        QFont font;
        QImage rowImage;
        lookAtList(1, [&] {
            auto *rows = child<QListWidget>("ListaBox1");
            font = rows->font();
            rowImage = rows->viewport()->grab(rows->visualItemRect(rows->item(1))).toImage();
        });
        const QFontInfo shown(font);
        QCOMPARE(shown.family(), QStringLiteral("DejaVu Sans Mono"));
        QVERIFY(shown.fixedPitch());
        QCOMPARE(shown.pixelSize(), 11);
        QCOMPARE(rowImage.height(), 13);
        const auto ink = InkRows(rowImage, 0, rowImage.width(), rowImage.pixelColor(rowImage.width() - 1, 0));
        QVERIFY2(ink.first >= 1 && ink.second <= 11,
                 qPrintable(QStringLiteral("ink on rows %1 to %2").arg(ink.first).arg(ink.second)));
        QVERIFY(ink.second - ink.first + 1 >= 8); // the digits' height
    }

    // ---- nothing cut, nothing misread ----

    // The day buttons keep the editor panel's font where the desktop gives
    // push buttons a larger one, and a longer caption widens its button
    // short of the outputs list instead of being cut.
    void editorButtonsKeepThePanelFont()
    {
        test::WriteBytes(path(QStringLiteral("qrvllnghun.lng")),
                         test::LanguageFileWith({{116, QStringLiteral("Hétköznapokon")}}));
        const QFont before = QApplication::font("QPushButton");
        QFont large = before;
        large.setPixelSize(24);
        QApplication::setFont(large, "QPushButton");
        const auto restore = qScopeGuard([&] { QApplication::setFont(before, "QPushButton"); });
        createWindow();
        showWindow();
        auto *editor = window->programList()->editor();
        const int outputsLeft = editor->findChild<QWidget *>(QStringLiteral("CLBrele"))->x();
        for (const char *name : {"Btnmind", "Btnhkn", "Btnhv"}) {
            auto *button = editor->findChild<QPushButton *>(QLatin1String(name));
            QCOMPARE(QFontInfo(button->font()).pixelSize(), QFontInfo(editor->font()).pixelSize());
            QCOMPARE(QFontInfo(button->font()).family(), QFontInfo(editor->font()).family());
            QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 8 <= button->width(), name);
            QVERIFY2(button->geometry().right() < outputsLeft, name);
        }
        QCOMPARE(child<QPushButton>("Btnhkn")->text(), QStringLiteral("Hétköznapokon"));
    }

    void englishWeekdaysShowWhole()
    {
        const QStringList days = {QStringLiteral("Monday"),   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                                  QStringLiteral("Thursday"), QStringLiteral("Friday"),  QStringLiteral("Saturday"),
                                  QStringLiteral("Sunday")};
        std::map<int, QString> entries;
        for (int k = 0; k < 7; ++k)
            entries[30 + k] = days[k];
        test::WriteBytes(path(QStringLiteral("qrvllnghun.lng")), test::LanguageFileWith(entries));
        createWindow();
        auto *list = window->programList()->findChild<QListWidget *>(QStringLiteral("CLBweekbe"));
        QCOMPARE(list->item(2)->text(), QStringLiteral("Wednesday"));
        // Each item is as wide as the list draws it.
        QVERIFY(list->viewport()->width() >= list->sizeHintForColumn(0));
        QVERIFY(list->geometry().right() < window->findChild<QWidget *>(QStringLiteral("Btnmind"))->x());
    }

    void longDurationShowsWhole_data()
    {
        QTest::addColumn<QString>("duration");
        QTest::newRow("from a download") << "65535";
        QTest::newRow("three digits") << "999";
    }

    void longDurationShowsWhole()
    {
        QFETCH(QString, duration);
        createWindow();
        showWindow();
        ProgramSlot &slot = window->state().Programs[0];
        slot.Duration = duration.toInt();
        slot.DurationText = duration.toStdString();
        slot.Outputs = 1;
        slot.OutputsText = "001";
        slot.Mode = 'i';

        int width = 0, inkWidth = -1, wholeInkWidth = -2, typingLimit = 0;
        lookAtList(1, [&] {
            auto *field = child<QLineEdit>("Editidozites");
            width = field->width();
            typingLimit = field->maxLength();
            QCOMPARE(field->text(), duration);
            // The same text in a field wide enough for anything.
            QLineEdit wide(field->parentWidget());
            wide.setFont(field->font());
            wide.setGeometry(400, 200, 300, field->height());
            wide.setText(duration);
            wide.show();
            const QColor base = field->palette().color(QPalette::Base);
            const auto ink =
                InkColumns(field->grab().toImage().copy(3, 3, field->width() - 6, field->height() - 6), base);
            const auto whole = InkColumns(wide.grab().toImage().copy(3, 3, 294, field->height() - 6), base);
            inkWidth = ink.second - ink.first;
            wholeInkWidth = whole.second - whole.first;
        });
        QCOMPARE(inkWidth, wholeInkWidth);
        QVERIFY(width >= 35);
        QCOMPARE(typingLimit, qMax(3, int(duration.size())));
    }

    void framesShowOnTheBackground()
    {
        createWindow();
        showWindow();
        auto *editor = window->programList()->editor();
        editor->setTitle(QStringLiteral("12"));
        for (FramedGroupBox *box :
             {static_cast<FramedGroupBox *>(child<QWidget>("GroupBox2")), static_cast<FramedGroupBox *>(editor)}) {
            const QImage image = box->grab().toImage();
            const int middle = image.height() / 2;
            // The left edge: a line clearly unlike the teal around it.
            QVERIFY2(Distance(image.pixelColor(0, middle), kTeal) > 200
                         || Distance(image.pixelColor(1, middle), kTeal) > 200,
                     qPrintable(box->objectName()));
            // The top line runs through the caption's letters.
            int line = -1;
            for (int y = 0; y < middle && line < 0; ++y)
                if (Distance(image.pixelColor(image.width() - 5, y), kTeal) > 200)
                    line = y;
            const QRect caption = box->captionRect();
            const auto letters = InkRows(image, caption.left(), caption.right(), kTeal);
            QVERIFY2(line >= 0, qPrintable(box->objectName()));
            QVERIFY2(letters.first < line && line < letters.second, qPrintable(box->objectName()));
        }
    }

    // ---- Qt's own dialog texts ----

    void qtDialogsSpeakTheLoadedLanguage()
    {
        test::WriteBytes(path(QStringLiteral("qrvllnghun.lng")), test::LanguageFileWith({{0, QStringLiteral("hu")}}));
        test::WriteBytes(path(QStringLiteral("english.lng")), test::LanguageFileWith({{0, QStringLiteral("en")}}));
        test::WriteBytes(path(QStringLiteral("silent.lng")), test::LanguageFileWith({{0, QString()}}));
        auto real = std::make_unique<RealMessageDialogs>();
        createWindow(real.get());

        QCOMPARE(ButtonText(QMessageBox::Yes), QStringLiteral("&Igen"));
        QCOMPARE(ButtonText(QMessageBox::No), QStringLiteral("&Nem"));
        QCOMPARE(ButtonText(QMessageBox::Cancel), QStringLiteral("Mégse"));
        QFileDialog files;
        files.setOption(QFileDialog::DontUseNativeDialog);
        QCOMPARE(files.labelText(QFileDialog::Accept), QStringLiteral("&Megnyitás"));

        // The English file; the device is silent, its message is dismissed.
        DismissNextBox(this);
        real->openAnswers.append(path(QStringLiteral("english.lng")));
        child<QAction>("Nyelv1")->trigger();
        QCOMPARE(ButtonText(QMessageBox::Yes), QStringLiteral("&Yes"));

        // A file that names no language keeps the system's.
        if (QLocale::system().language() != QLocale::English && QLocale::system().language() != QLocale::C)
            QSKIP("the system's language is not English");
        real->openAnswers.append(path(QStringLiteral("qrvllnghun.lng")));
        DismissNextBox(this);
        child<QAction>("Nyelv1")->trigger();
        QCOMPARE(ButtonText(QMessageBox::Yes), QStringLiteral("&Igen"));
        real->openAnswers.append(path(QStringLiteral("silent.lng")));
        DismissNextBox(this);
        child<QAction>("Nyelv1")->trigger();
        QCOMPARE(ButtonText(QMessageBox::Yes), QStringLiteral("&Yes"));
        window.reset();
    }
};

} // namespace vv

QTEST_MAIN(vv::WindowLookTest)
#include "windowlook_test.moc"
