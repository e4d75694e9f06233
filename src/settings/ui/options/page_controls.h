// Small makers for the controls of the option pages: each control named by its id.
#pragma once

#include "settings/ui/mru_combo_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QToolButton>

namespace orvix::settings::ui {

QCheckBox* MakeCheck(QWidget* parent, int id, const char* text);
QRadioButton* MakeRadio(QWidget* parent, int id, const char* text);
QPushButton* MakePushButton(QWidget* parent, int id, const char* text);
QLineEdit* MakeEdit(QWidget* parent, int id);
// A number edit that takes digits only, wide enough for maxDigits.
QLineEdit* MakeNumberEdit(QWidget* parent, int id, int maxDigits);
CMRUComboBox* MakeHistoryCombo(QWidget* parent, int id);
QComboBox* MakeDropList(QWidget* parent, int id, const QStringList& items);
// A label whose mnemonic moves the focus to buddy.
QLabel* MakeLabel(QWidget* parent, const char* text, QWidget* buddy = nullptr, int id = -1);
// The "&..." browse button, as narrow as its text.
QToolButton* MakeBrowseButton(QWidget* parent, int id);

} // namespace orvix::settings::ui
