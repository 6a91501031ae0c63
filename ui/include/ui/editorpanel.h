// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/editor.h"
#include "ui/framedgroupbox.h"

#include <QGroupBox>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vv {

struct AppState;
class OperatorPrompts;
class TextTable;

// The program editor: the lower part of the program list screen. It shows
// slot CurrentSlot and writes the operator's entries back into it. The
// controls hold what was loaded or typed until the next LoadEditor; the
// checks and conversions are the logic's (core/editor.h), the panel only
// copies its controls into and out of EditorFields.
class EditorPanel : public FramedGroupBox {
    Q_OBJECT
public:
    EditorPanel(AppState &state, OperatorPrompts &prompts, QWidget *parent = nullptr);

    // The controls as the logic sees them, and back.
    EditorFields fields() const;
    void setFields(const EditorFields &fields);

    // Shows slot CurrentSlot; overwrites every entry, unstored ones included.
    void LoadEditor();
    // Checks the entries and writes slot CurrentSlot; false after a message.
    // The entries stay as they are either way.
    bool StoreEditor();
    // Puts text 77 and the mask into Labelkimdec.
    void ShowOutputValue(int mask);

    // Captions from the language: Label1..3, the day buttons, and the seven
    // weekday items (refilled unchecked).
    void applyTexts(const TextTable &texts);

    // Handlers of the day buttons and of a check change in the outputs list.
    void BtnmindClick(); // "every day": check all seven days
    void BtnhknClick();  // "workdays": check Monday to Friday only
    void BtnhvClick();   // "weekend": check Saturday and Sunday only
    void CLBreleClick(); // outputs list clicked: show the mask in Labelkimdec

private:
    // Writes the seven weekday checks of `fields` into CLBweekbe.
    void setDayChecks(const EditorFields &fields);
    void setCaption(QLabel *label, const QString &text);

    AppState &m_state;
    OperatorPrompts &m_prompts;

    QLabel *m_onHeading;    // Label1: heading of the switch-on fields
    QLabel *m_fieldTitles;  // Label2: titles of the four edit fields
    QLabel *m_listHeadings; // Label3: headings of the day and output lists
    QLineEdit *m_onHour;
    QLineEdit *m_onMinute;
    QLineEdit *m_onSecond;
    QLineEdit *m_duration;
    QLineEdit *m_offHour;
    QLineEdit *m_offMinute;
    QLineEdit *m_offSecond;
    QListWidget *m_days;
    QListWidget *m_outputs;
    QPushButton *m_allDays;
    QPushButton *m_workdays;
    QPushButton *m_weekend;
    QLabel *m_outputValue;
};

} // namespace vv
