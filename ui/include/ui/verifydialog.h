// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/verify.h"

#include <QDialog>

class QLabel;

namespace vv {

class ComparisonTable;
class TextTable;

// The result of a verify: "identical", or the programs that differ in a
// comparison table, the PC's and the device's values side by side. Captions are translated (UseTextLanguage).
class VerifyDialog : public QDialog {
    Q_OBJECT
public:
    explicit VerifyDialog(const VerifyResult &result, QWidget *parent = nullptr);
    // The same table for two other copies of the programs (the table and a
    // file): the window's title, the message and the two value columns'
    // captions given.
    struct Captions {
        QString title;
        QString identical;
        QString different;
        QString first;
        QString second;
    };
    VerifyDialog(const VerifyResult &result, const Captions &captions, QWidget *parent = nullptr);

private:
    QLabel *m_message = nullptr;
    ComparisonTable *m_table = nullptr;
};

} // namespace vv
