#pragma once
// Small pieces shared by the local-character and shortcut panels: moving
// text between Qt fields and the UTF-8 field decisions, the Create / Delete /
// Modify radio buttons, and the refusal of an input.

#include "morse/EditFields.h"

#include <QButtonGroup>
#include <QString>

#include <string>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace velumi {

std::string toUtf8(const QString& text);
QString fromUtf8(const std::string& text);

// A one-character field shows lower case whatever is typed. Returns true
// when the text had to be changed (the change notification then comes again).
bool forceLowerCase(QLineEdit& field);
// Whether the field holds a character outside the Basic Multilingual Plane,
// which Windows-1252 cannot hold (and which a one-character field may have
// cut in half).
bool holdsSurrogate(const QString& text);

// Runs a field filter on the text around the caret and writes the result back
// when something was removed. Returns whether it changed the field.
using FieldFilter = FilteredField (*)(std::string_view beforeCaret, std::string_view afterCaret);
bool applyFieldFilter(QLineEdit& field, FieldFilter filter);
void setFieldText(QLineEdit& field, const QString& text, int caret);

// Named controls of the panels. A field is sized for `widthInChars`
// characters; maxLength 0 leaves its length free.
QLineEdit* makeField(QWidget* parent, const char* name, int widthInChars, int maxLength = 0);
QRadioButton* makeRadio(QWidget* parent, const char* name, const QString& caption);
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption);

// A refused input: only the beep, with the focus put back in `field`.
void refuseInput(QWidget& field);

// Captions written for a toolkit that takes "&&" as one ampersand.
QString ampersandCaption(QString caption);

// The Create / Delete / Modify radio buttons of a panel. At most one is
// ticked, yet a panel may untick all three.
class EditModeButtons {
public:
    EditModeButtons(QRadioButton& create, QRadioButton& remove, QRadioButton& modify);

    EditMode ticked() const;
    void untickAll();
    // Enables the three as given, unticks the others and ticks `tick`.
    void set(bool createEnabled, bool deleteEnabled, bool modifyEnabled, EditMode tick = EditMode::None);

private:
    QRadioButton& create_;
    QRadioButton& delete_;
    QRadioButton& modify_;
    QButtonGroup group_;
};

}  // namespace velumi
