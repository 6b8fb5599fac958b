/*
 * Helpers shared by the local-character and shortcut panels. Qt gives QString text while the field
 * decisions take UTF-8 std::string, so these convert both ways and split a field around its caret
 * for filters, writing the result back with the caret where the filter says. forceLowerCase and
 * holdsSurrogate screen one-character fields before any decision. EditModeButtons puts the three
 * radio buttons in one exclusive QButtonGroup and sets their enabled and ticked state in one call.
 */
#include "morse/ui/PanelFields.h"

#include <QPushButton>

#include "common/ui/Beep.h"

#include <QLineEdit>
#include <QRadioButton>

namespace velumi {

std::string toUtf8(const QString& text) { return text.toUtf8().toStdString(); }

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

bool forceLowerCase(QLineEdit& field) {
    const QString lowered = field.text().toLower();
    // Returning false when nothing changed ends the re-entry that setText causes through
    // textChanged.
    if (lowered == field.text()) return false;
    field.setText(lowered);
    return true;
}

bool holdsSurrogate(const QString& text) {
    // QString holds UTF-16, so a character outside the Basic Multilingual Plane is two surrogate
    // code units.
    for (const QChar ch : text)
        if (ch.isSurrogate()) return true;
    return false;
}

void setFieldText(QLineEdit& field, const QString& text, int caret) {
    field.setText(text);
    // setText moves the caret to the end, so it is put back where the filter placed it.
    field.setCursorPosition(caret);
}

bool applyFieldFilter(QLineEdit& field, FieldFilter filter) {
    const QString text = field.text();
    const int caret = field.cursorPosition();
    // For "ab|c" with the caret after b, the filter gets "ab" and "c" and reports the caret of its
    // rewritten text.
    const FilteredField filtered = filter(toUtf8(text.left(caret)), toUtf8(text.mid(caret)));
    if (!filtered.changed) return false;
    setFieldText(field, fromUtf8(filtered.text), static_cast<int>(filtered.caret));
    return true;
}

void refuseInput(QWidget& field) {
    beep();
    field.setFocus();
}

// "Standard && local" becomes "Standard & local".
QString ampersandCaption(QString caption) { return caption.replace(QStringLiteral("&&"), QStringLiteral("&")); }

EditModeButtons::EditModeButtons(QRadioButton& create, QRadioButton& remove, QRadioButton& modify)
    : create_(create), delete_(remove), modify_(modify) {
    group_.addButton(&create_);
    group_.addButton(&delete_);
    group_.addButton(&modify_);
}

EditMode EditModeButtons::ticked() const {
    if (create_.isChecked()) return EditMode::Create;
    if (delete_.isChecked()) return EditMode::Delete;
    if (modify_.isChecked()) return EditMode::Modify;
    return EditMode::None;
}

void EditModeButtons::untickAll() {
    // An exclusive group keeps one button ticked; lift that for a moment.
    group_.setExclusive(false);
    for (QRadioButton* button : {&create_, &delete_, &modify_}) button->setChecked(false);
    group_.setExclusive(true);
}

void EditModeButtons::set(bool createEnabled, bool deleteEnabled, bool modifyEnabled, EditMode tick) {
    // Unticking first means that with tick left as None no button stays ticked.
    untickAll();
    create_.setEnabled(createEnabled);
    delete_.setEnabled(deleteEnabled);
    modify_.setEnabled(modifyEnabled);
    if (tick == EditMode::Create) create_.setChecked(true);
    else if (tick == EditMode::Delete) delete_.setChecked(true);
    else if (tick == EditMode::Modify) modify_.setChecked(true);
}

QLineEdit* makeField(QWidget* parent, const char* name, int widthInChars, int maxLength) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0) field->setMaxLength(maxLength);
    // Average character width times widthInChars, plus 16 pixels of margin.
    field->setFixedWidth(field->fontMetrics().averageCharWidth() * widthInChars + 16);
    return field;
}

QRadioButton* makeRadio(QWidget* parent, const char* name, const QString& caption) {
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(QString::fromLatin1(name));
    return radio;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

}  // namespace velumi
