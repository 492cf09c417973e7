#pragma once

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace uhr {

// The text colour of a label or text field; the background of a label that is not transparent.
void SetTextColour(QWidget* widget, const QColor& colour);
void SetBackground(QWidget* widget, const QColor& colour);

// A transparent label is made wide enough for its text: the stand-in fonts are wider than the
// ones the layout was drawn for. Left-aligned labels grow to the right, right-aligned ones to the
// left.
void FitToText(QLabel* label);

// Half of Qt's inner margin at each side of a text field's text, so a narrow field shows its
// whole text: three digits of a break, "-21,5" of an offset.
void NarrowTextMargins(QLineEdit* field);

// A text field's text, shown from its first character.
void SetFieldText(QLineEdit* field, const QString& text);

} // namespace uhr
