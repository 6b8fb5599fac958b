/*
 * Builds the list widgets of the alphabet, Q code and abbreviation modes. Each subclass passes its
 * object name and tooltip to ReferenceListView, which sets a fixed-width font, then fills itself
 * once through setRows with rows from englishReferenceLists. The alphabet rows also take in the
 * local characters and shortcuts.
 */
#include "training/ReferenceListViews.h"

#include <QFontDatabase>

#include "morse/Cp1252.h"
#include "training/ReferenceLists.h"

namespace velumi {

ReferenceListView::ReferenceListView(const char* name, const QString& hint, QWidget* parent) : QListWidget(parent) {
    setObjectName(QLatin1String(name));
    setToolTip(hint);
    setUniformItemSizes(true);
    // The rows line their codes up in columns.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

void ReferenceListView::setRows(const std::vector<std::string>& rows) {
    clear();
    // Rows are held in Windows-1252, so each is converted to UTF-8 before QString::fromStdString
    // reads it.
    for (const std::string& row : rows) addItem(QString::fromStdString(cp1252ToUtf8(row)));
}

AlphabetList::AlphabetList(const LocalCharacters& locals, const ShortcutTable& shortcuts, QWidget* parent)
    : ReferenceListView("ListAlphabet", QStringLiteral("Click on the character to play"), parent) {
    // Derived from the fixed-width font the base constructor has already set, so the list stays
    // fixed-width as well as bold.
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    // The selector names the object, so only this list turns blue.
    setStyleSheet(QStringLiteral("QListWidget#ListAlphabet { color: blue; }"));
    setRows(buildAlphabetList(englishReferenceLists(), locals, shortcuts));
}

QCodeList::QCodeList(QWidget* parent)
    : ReferenceListView("ListCodeQ", QStringLiteral("Click on the Q code to play"), parent) {
    setRows(buildQCodeList(englishReferenceLists()));
}

AbbreviationList::AbbreviationList(QWidget* parent)
    : ReferenceListView("ListAbreviations", QStringLiteral("Click on the abreviation to play"), parent) {
    setRows(buildAbbreviationList(englishReferenceLists()));
}

}  // namespace velumi
