// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/editorpanel.h"

#include "lang/textids.h"
#include "lang/texttable.h"
#include "ui/fixedrowdelegate.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyleOptionFrame>

#include <algorithm>

namespace vv {

namespace {

constexpr int kCheckRowHeight = 18;
constexpr const char *kTypingLimit = "typingLimit";
constexpr const char *kBuiltInWidth = "builtInWidth";
// The day buttons may widen to the right up to the outputs list.
constexpr int kButtonLeft = 136, kButtonWidth = 75, kButtonRightLimit = 250;
// Room beside a button's caption for its frame and padding.
constexpr int kButtonPadding = 12;

const QString kBuiltInDays[7] = {
    QStringLiteral("Hétfő"),  QStringLiteral("Kedd"),    QStringLiteral("Szerda"),   QStringLiteral("Csütörtök"),
    QStringLiteral("Péntek"), QStringLiteral("Szombat"), QStringLiteral("Vasárnap"),
};

QLineEdit *makeEdit(QWidget *parent, const char *name, int x, int y, int width, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(x, y, width, 26);
    edit->setMaxLength(maxLength);
    edit->setProperty(kTypingLimit, maxLength);
    edit->setProperty(kBuiltInWidth, width);
    return edit;
}

// The width at which a line edit shows `text` whole with the cursor after
// it, counted the way the edit lays out its line: its frame and text
// margins, a blank of two pixels on each side, and the cursor.
int WholeTextWidth(const QLineEdit *edit, const QString &text)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).marginsRemoved(edit->textMargins());
    const int chrome = edit->width() - contents.width() + 2 * 2 + 2;
    return edit->fontMetrics().horizontalAdvance(text) + chrome;
}

// Widens a field to show its whole text, never narrower than its built-in
// width: a long value read from a file or the device (a duration of 65535)
// is not scrolled to its last digits.
void FitToText(QLineEdit *edit)
{
    const int builtIn = edit->property(kBuiltInWidth).toInt();
    edit->resize(std::max(builtIn, WholeTextWidth(edit, edit->text())), edit->height());
}

QListWidget *makeCheckList(QWidget *parent, const char *name, const QRect &place)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setGeometry(place);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setItemDelegate(new FixedRowDelegate(kCheckRowHeight, list));
    list->setProperty(kBuiltInWidth, place.width());
    return list;
}

void fillCheckList(QListWidget *list, const QStringList &names)
{
    list->clear();
    list->addItems(names);
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // A longer name ("Wednesday") widens the list rather than being cut.
    const int builtIn = list->property(kBuiltInWidth).toInt();
    const int needed = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    list->resize(std::max(builtIn, needed), list->height());
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, int y)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // The panel's font, set on the button itself: a desktop may give push
    // buttons a larger font of their own, which would cut the captions.
    QFont font = parent->font();
    font.setResolveMask(QFont::AllPropertiesResolved);
    button->setFont(font);
    button->setGeometry(kButtonLeft, y, kButtonWidth, 25);
    // Enter on a focused button presses that button, as on the rest of the
    // screen's buttons, instead of reaching the screen's default button.
    button->setAutoDefault(true);
    return button;
}

// A caption longer than the built-in width widens its button to the right,
// short of the outputs list.
void setButtonCaption(QPushButton *button, const QString &caption)
{
    button->setText(caption);
    const int needed = button->fontMetrics().horizontalAdvance(caption) + kButtonPadding;
    button->resize(std::clamp(needed, kButtonWidth, kButtonRightLimit - kButtonLeft), button->height());
}

QLabel *makeLabel(QWidget *parent, const char *name, int x, int y)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Language texts are shown as they stand, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->move(x, y);
    return label;
}

template <size_t N>
void setChecks(QListWidget *list, const std::array<bool, N> &checks)
{
    for (int i = 0; i < int(N) && i < list->count(); ++i)
        list->item(i)->setCheckState(checks[size_t(i)] ? Qt::Checked : Qt::Unchecked);
}

template <size_t N>
std::array<bool, N> readChecks(const QListWidget *list)
{
    std::array<bool, N> checks{};
    for (int i = 0; i < int(N) && i < list->count(); ++i)
        checks[size_t(i)] = list->item(i)->checkState() == Qt::Checked;
    return checks;
}

} // namespace

EditorPanel::EditorPanel(AppState &state, OperatorPrompts &prompts, QWidget *parent)
    : FramedGroupBox(QStringLiteral("Program"), parent)
    , m_state(state)
    , m_prompts(prompts)
{
    setObjectName(QStringLiteral("ProgBox"));

    m_onHeading = makeLabel(this, "Label1", 24, 24);
    m_fieldTitles = makeLabel(this, "Label2", 24, 48);
    m_listHeadings = makeLabel(this, "Label3", 28, 104);
    setCaption(m_onHeading, QStringLiteral("Bekapcsolási") + QString(13, QLatin1Char(' ')));
    setCaption(m_fieldTitles, QStringLiteral("Óra   Perc   mp          Időzítés(mp)"));
    setCaption(m_listHeadings, QStringLiteral("Nap") + QString(50, QLatin1Char(' ')) + QStringLiteral("Kimenet"));

    m_onHour = makeEdit(this, "Editbeora", 24, 74, 25, 2);
    m_onMinute = makeEdit(this, "Editbeperc", 58, 74, 25, 2);
    m_onSecond = makeEdit(this, "Editbemp", 92, 74, 25, 2);
    m_duration = makeEdit(this, "Editidozites", 154, 74, 35, 3);

    m_days = makeCheckList(this, "CLBweekbe", QRect(24, 124, 97, 137));
    fillCheckList(m_days, QStringList(std::begin(kBuiltInDays), std::end(kBuiltInDays)));
    m_allDays = makeButton(this, "Btnmind", QStringLiteral("Minden nap"), 128);
    m_workdays = makeButton(this, "Btnhkn", QStringLiteral("Hétköznap"), 160);
    m_weekend = makeButton(this, "Btnhv", QStringLiteral("Hétvége"), 224);
    for (QPushButton *button : {m_allDays, m_workdays, m_weekend})
        setButtonCaption(button, button->text());

    m_outputs = makeCheckList(this, "CLBrele", QRect(254, 124, 35, 150));
    fillCheckList(m_outputs, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                              QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    m_outputValue = makeLabel(this, "Labelkimdec", 256, 280);

    // The switch-off time is stored with the slot but never edited: the
    // fields only carry the slot's texts through to the checks of a store.
    m_offHour = makeEdit(this, "Editkiora", 450, 50, 25, 2);
    m_offMinute = makeEdit(this, "Editkiperc", 476, 50, 25, 2);
    m_offSecond = makeEdit(this, "Editkimp", 504, 50, 25, 2);
    for (QLineEdit *hidden : {m_offHour, m_offMinute, m_offSecond}) {
        hidden->setFocusPolicy(Qt::NoFocus);
        hidden->hide();
    }

    setTabOrder(m_onHour, m_onMinute);
    setTabOrder(m_onMinute, m_outputs);
    setTabOrder(m_outputs, m_duration);
    setTabOrder(m_duration, m_onSecond);
    setTabOrder(m_onSecond, m_days);
    setTabOrder(m_days, m_workdays);
    setTabOrder(m_workdays, m_weekend);
    setTabOrder(m_weekend, m_allDays);

    // The captions above the fields are one label for all four; each
    // field and list is named for screen readers on its own.
    m_onHour->setAccessibleName(tr("Switch-on hour"));
    m_onMinute->setAccessibleName(tr("Switch-on minute"));
    m_onSecond->setAccessibleName(tr("Switch-on second"));
    m_duration->setAccessibleName(tr("Duration in seconds"));
    m_days->setAccessibleName(tr("Days of the week"));
    m_outputs->setAccessibleName(tr("Outputs"));
    m_offHour->setAccessibleName(tr("Switch-off hour"));
    m_offMinute->setAccessibleName(tr("Switch-off minute"));
    m_offSecond->setAccessibleName(tr("Switch-off second"));

    connect(m_allDays, &QPushButton::clicked, this, &EditorPanel::BtnmindClick);
    connect(m_workdays, &QPushButton::clicked, this, &EditorPanel::BtnhknClick);
    connect(m_weekend, &QPushButton::clicked, this, &EditorPanel::BtnhvClick);
    connect(m_outputs, &QListWidget::itemChanged, this, &EditorPanel::CLBreleClick);
}

EditorFields EditorPanel::fields() const
{
    EditorFields f;
    f.Caption = title();
    f.OnHour = m_onHour->text();
    f.OnMinute = m_onMinute->text();
    f.OnSecond = m_onSecond->text();
    f.OffHour = m_offHour->text();
    f.OffMinute = m_offMinute->text();
    f.OffSecond = m_offSecond->text();
    f.Duration = m_duration->text();
    f.Days = readChecks<7>(m_days);
    f.Outputs = readChecks<8>(m_outputs);
    f.OutputValue = m_outputValue->text();
    return f;
}

void EditorPanel::setFields(const EditorFields &f)
{
    setTitle(f.Caption);
    // The slot's texts go in whole, whatever their length: the typing limit
    // is for the operator. A cut text would be stored as a different value
    // ("120" as 12); shown whole, it fails the range check instead. A field
    // holding a longer text keeps that length as its limit until the next
    // load brings a text that fits.
    const auto put = [](QLineEdit *edit, const QString &text) {
        const int limit = edit->property(kTypingLimit).toInt();
        edit->setMaxLength(std::max(limit, int(text.size())));
        edit->setText(text);
        FitToText(edit);
    };
    put(m_onHour, f.OnHour);
    put(m_onMinute, f.OnMinute);
    put(m_onSecond, f.OnSecond);
    put(m_offHour, f.OffHour);
    put(m_offMinute, f.OffMinute);
    put(m_offSecond, f.OffSecond);
    put(m_duration, f.Duration);
    setDayChecks(f);
    {
        // Checks set from a slot are not the operator's clicks.
        const QSignalBlocker outputSignals(m_outputs);
        setChecks(m_outputs, f.Outputs);
    }
    setCaption(m_outputValue, f.OutputValue);
}

void EditorPanel::LoadEditor()
{
    EditorFields f;
    vv::LoadEditor(m_state, f);
    setFields(f);
}

bool EditorPanel::StoreEditor()
{
    return vv::StoreEditor(m_state, m_prompts, fields());
}

void EditorPanel::ShowOutputValue(int mask)
{
    setCaption(m_outputValue, vv::ShowOutputValue(m_state, mask));
}

void EditorPanel::applyTexts(const TextTable &texts)
{
    setCaption(m_onHeading, texts.text(txt::EditorOnHeading));
    setCaption(m_fieldTitles, texts.text(txt::EditorFieldLabels));
    setCaption(m_listHeadings, texts.text(txt::EditorListLabels));
    setButtonCaption(m_allDays, texts.text(txt::EditorAllDays));
    setButtonCaption(m_workdays, texts.text(txt::EditorWorkdays));
    setButtonCaption(m_weekend, texts.text(txt::EditorWeekend));
    QStringList days;
    for (int i = 0; i < 7; ++i)
        days << texts.text(txt::FirstWeekday + i);
    fillCheckList(m_days, days);
}

void EditorPanel::BtnmindClick()
{
    EditorFields f = fields();
    CheckAllDays(f);
    setDayChecks(f);
}

void EditorPanel::BtnhknClick()
{
    EditorFields f = fields();
    CheckWorkdays(f);
    setDayChecks(f);
}

void EditorPanel::BtnhvClick()
{
    EditorFields f = fields();
    CheckWeekend(f);
    setDayChecks(f);
}

void EditorPanel::CLBreleClick()
{
    ShowOutputValue(OutputMask(fields()));
}

void EditorPanel::setDayChecks(const EditorFields &f)
{
    setChecks(m_days, f.Days);
}

void EditorPanel::setCaption(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}

} // namespace vv
