#pragma once
// The three reference lists of the Alphabet, Q codes and Abbreviations
// modes, as plain list views of their rows. Playing a clicked row comes with
// the lists' own behaviour; these only show the rows.

#include <QListWidget>

#include <string>
#include <vector>

namespace velumi {

class LocalCharacters;
class ShortcutTable;

class ReferenceListView : public QListWidget {
public:
    ReferenceListView(const char* name, const QString& hint, QWidget* parent);
    // Replaces every row; rows are Windows-1252.
    void setRows(const std::vector<std::string>& rows);
};

class AlphabetList final : public ReferenceListView {
public:
    AlphabetList(const LocalCharacters& locals, const ShortcutTable& shortcuts, QWidget* parent = nullptr);
};

class QCodeList final : public ReferenceListView {
public:
    explicit QCodeList(QWidget* parent = nullptr);
};

class AbbreviationList final : public ReferenceListView {
public:
    explicit AbbreviationList(QWidget* parent = nullptr);
};

}  // namespace velumi
