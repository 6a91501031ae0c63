// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/programlistscreen.h"

#include "base/codepage.h"
#include "base/operatorprompts.h"
#include "base/operatorwait.h"
#include "core/tablenotifier.h"
#include "core/appstate.h"
#include "lang/textids.h"
#include "lang/texttable.h"
#include "programs/listrow.h"
#include "programs/programtable.h"
#include "ui/editorpanel.h"
#include "ui/fixedrowdelegate.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>

namespace vv {

namespace {

constexpr int kTitleLeft = 150;
constexpr int kTitleWidth = 417;
constexpr int kRowHeight = 13;
constexpr int kRowIndent = 2; // from the list's left edge to a row's first column

// The characters the rows and the heading show: digits, signs, letters with
// their ascenders and descenders, and the accented small letters of the
// language texts.
const QString kRowGlyphs = QStringLiteral("0123456789.:-ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyzáéíóöőúüű");

// The fixed-pitch font that the program carries (DejaVu Sans Mono, built in
// as a resource), registered with the font database on first use; the
// system's fixed-pitch font where it cannot be loaded.
QFont carriedFixedFont()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/vorevudoder/fonts/DejaVuSansMono.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.front();
    }();
    if (family.isEmpty())
        return QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QFont font(family);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// The rows and the heading are laid out by character columns and only line
// up in a fixed-pitch font. Its pixel size is the largest at which the ink
// of the glyphs the rows show leaves a pixel of the 13-pixel row free and
// the font's lines fit the rows. The proportions are measured large and
// unhinted, so that the machine's font settings do not change the size:
// with the carried font the list looks the same on every machine.
QFont fixedPitchFont()
{
    constexpr qreal kMeasureSize = 100;
    QFont font = carriedFixedFont();
    QFont large = font;
    large.setPixelSize(int(kMeasureSize));
    large.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(large);
    const qreal ink = metrics.tightBoundingRect(kRowGlyphs).height() / kMeasureSize;
    const qreal line = metrics.height() / kMeasureSize;
    const int size = int(std::min((kRowHeight - 1) / ink, kRowHeight / line));
    font.setPixelSize(std::clamp(size, 6, kRowHeight));
    return font;
}

// Draws the rows 13 pixels high, each text from kRowIndent on, so that the
// heading above (indented the same) stands exactly over their columns.
class ListRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        return {kRowIndent + opt.fontMetrics.horizontalAdvance(opt.text) + kRowIndent, kRowHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget); // background, selection, focus
        const bool selected = opt.state & QStyle::State_Selected;
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Active : QPalette::Disabled,
                                          selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(opt.rect.adjusted(kRowIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          text);
        painter->restore();
    }
};

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, int x)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(x, 258, 150, 25);
    // Enter on a focused button presses that button; elsewhere on the screen
    // it reaches the delete button (keyPressEvent).
    button->setAutoDefault(true);
    return button;
}

} // namespace

ProgramListScreen::ProgramListScreen(AppState &state, ProgramTableNotifier &notifier, OperatorPrompts &prompts,
                                     OperatorWait &wait, WaitEnd &waitCode, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_notifier(notifier)
    , m_prompts(prompts)
    , m_wait(wait)
    , m_waitCode(waitCode)
{
    setObjectName(QStringLiteral("ListaPanel"));
    setAutoFillBackground(true);

    const QFont fixed = fixedPitchFont();

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("ListaLabel1"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(16);
    m_title->setFont(titleFont);
    m_title->setGeometry(kTitleLeft, 5, kTitleWidth, 25);

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("ListaLabel2"));
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setFont(fixed);
    m_heading->setIndent(kRowIndent);
    m_heading->move(10, 35);

    // Without a frame the 195 pixels of the box hold 15 rows of 13 pixels.
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListaBox1"));
    m_list->setAccessibleName(tr("Programs of the bank"));
    m_list->setGeometry(10, 50, 700, 195);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setFont(fixed);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows longer than the box scroll sideways instead of being cut short;
    // rows of different widths rule out uniform item sizes.
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setItemDelegate(new ListRowDelegate(m_list));

    m_delete = makeButton(this, "ListaButton1", QStringLiteral("Törlés"), 170);
    m_delete->setDefault(true);
    m_store = makeButton(this, "ListaButton2", QStringLiteral("Tárolás"), 10);
    m_exit = makeButton(this, "ListaButton3", QStringLiteral("Kilépés"), 548);

    m_editor = new EditorPanel(state, prompts, this);
    m_editor->setGeometry(10, 288, 695, 315);

    setTabOrder(m_list, m_delete);
    setTabOrder(m_delete, m_store);
    setTabOrder(m_store, m_exit);
    if (QLineEdit *first = m_editor->findChild<QLineEdit *>(QStringLiteral("Editbeora")))
        setTabOrder(m_exit, first);

    // A mouse press reports a click on the row that is already selected
    // too; a key that moves the selection is reported by the change.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &ProgramListScreen::ListaBox1Click);
    connect(m_list, &QAbstractItemView::pressed, this, &ProgramListScreen::ListaBox1Click);
    connect(m_delete, &QPushButton::clicked, this, &ProgramListScreen::ListaButton1Click);
    connect(m_store, &QPushButton::clicked, this, &ProgramListScreen::ListaButton2Click);
    connect(m_exit, &QPushButton::clicked, this, &ProgramListScreen::ListaButton3Click);
    connect(&m_notifier, &ProgramTableNotifier::programsChanged, this, &ProgramListScreen::tableChangedElsewhere);

    hide();
}

void ProgramListScreen::OpenProgramList(int bank, int row)
{
    m_bank = bank == 2 ? 2 : 1;
    m_open = true;

    emit menusEnabledChanged(false);
    show();
    raise();
    setTitle(FromCp1250(ListTitle(m_state.Texts, m_bank)));
    m_heading->setText(FromCp1250(ListHeading(m_state.Texts)));
    m_heading->adjustSize();
    m_selectedRow = std::clamp(row, 0, kBankSize - 1);
    // A change made before the screen opened (a load, a download) is
    // announced now; the rows show it as they are filled.
    announceOwnChange();
    FillList();

    for (;;) {
        const WaitEnd code = m_wait.modalWait();
        if (code == WaitEnd::RowSelected) {
            const QList<QListWidgetItem *> selected = m_list->selectedItems();
            if (selected.isEmpty()) {
                m_prompts.showMessage(m_state.Texts.text(txt::NoRowSelected));
                continue;
            }
            m_selectedRow = m_list->row(selected.front());
            FillList();
        } else if (code == WaitEnd::Store) {
            // A refused store keeps the rows and the operator's entries.
            if (m_editor->StoreEditor()) {
                m_selectedRow = SortBank(m_state.Programs, m_bank);
                FillList();
            }
            // A refused duration has already changed the slot's time,
            // days and outputs.
            announceOwnChange();
        } else if (code == WaitEnd::Delete) {
            ResetSlot(m_state.Programs, m_state.CurrentSlot);
            FillList();
            announceOwnChange();
        } else {
            break;
        }
    }

    m_open = false;
    hide();
    emit menusEnabledChanged(true);
}

void ProgramListScreen::showSlot(int slot)
{
    if (!m_open || slot < 0 || slot >= kSlotCount)
        return;
    const int bank = slot / kBankSize + 1;
    if (bank != m_bank) {
        m_bank = bank;
        setTitle(FromCp1250(ListTitle(m_state.Texts, m_bank)));
    }
    m_selectedRow = slot % kBankSize;
    FillList();
}

void ProgramListScreen::announceOwnChange()
{
    m_announcing = true;
    m_notifier.noteChanges();
    m_announcing = false;
}

void ProgramListScreen::tableChangedElsewhere()
{
    if (m_open && !m_announcing)
        FillList();
}

void ProgramListScreen::applyTexts(const TextTable &texts)
{
    m_delete->setText(texts.text(txt::ListDelete));
    m_store->setText(texts.text(txt::ListStore));
    m_exit->setText(texts.text(txt::ListExit));
    m_editor->applyTexts(texts);
}

void ProgramListScreen::ListaBox1Click()
{
    m_waitCode = WaitEnd::RowSelected;
}

void ProgramListScreen::ListaButton1Click()
{
    m_waitCode = WaitEnd::Delete;
}

void ProgramListScreen::ListaButton2Click()
{
    m_waitCode = WaitEnd::Store;
}

void ProgramListScreen::ListaButton3Click()
{
    m_waitCode = WaitEnd::Exit;
}

void ProgramListScreen::keyPressEvent(QKeyEvent *event)
{
    // The delete button is the screen's default button: Enter that the list,
    // an edit field or a check list leaves unused arrives here.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        m_delete->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ProgramListScreen::FillList()
{
    const int first = firstSlot();
    QStringList rows;
    rows.reserve(kBankSize);
    for (int k = 0; k < kBankSize; ++k)
        rows << FromCp1250(ListRow(m_state.Programs[size_t(first + k)], first + k, m_state.Display, m_state.Texts));

    {
        // The selection made here is not the operator's.
        const QSignalBlocker listSignals(m_list);
        m_list->clear();
        m_list->addItems(rows);
        for (int k = 0; k < kBankSize; ++k) {
            if (m_sunSlots.count(first + k) == 0)
                continue;
            m_list->item(k)->setBackground(QColor(0xFF, 0xF0, 0xC0));
            m_list->item(k)->setToolTip(tr("Computed from the sun's times"));
        }
        m_list->setCurrentRow(m_selectedRow, QItemSelectionModel::ClearAndSelect);
        m_list->scrollToItem(m_list->item(m_selectedRow));
    }

    m_state.CurrentSlot = first + m_selectedRow;
    m_editor->LoadEditor();
    m_list->setFocus();
    update();
}

void ProgramListScreen::setTitle(const QString &text)
{
    // Centred on its nominal place; a longer title widens the label about
    // the same centre rather than being cut.
    m_title->setText(text);
    const int width = std::max(kTitleWidth, m_title->sizeHint().width());
    const int left = std::max(0, kTitleLeft - (width - kTitleWidth) / 2);
    m_title->setGeometry(left, m_title->y(), width, m_title->height());
}

int ProgramListScreen::firstSlot() const
{
    return kBankSize * (m_bank - 1);
}

} // namespace vv
