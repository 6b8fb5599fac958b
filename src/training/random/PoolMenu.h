#pragma once
// The "&Random characters" menu as data: for each pool selection its menu
// item (objectName and English caption), its key and its value in the
// settings key RANDOM. The first seven are radio-like; the exam and
// Vocabulary items select no pool of their own.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "morse/CharacterPool.h"

namespace velumi {

struct PoolMenuItem {
    PoolSelection selection;
    std::string_view objectName;
    std::string_view caption;
    std::string_view key;  // as QKeySequence reads it
    int settingsValue;     // RANDOM=
};

inline constexpr std::array<PoolMenuItem, 7> kPoolMenuItems = {{
    {PoolSelection::Letters, "MenuLetters", "&Letters", "F5", 1},
    {PoolSelection::Figures, "MenuFigures", "&Figures", "F6", 2},
    {PoolSelection::Stops, "MenuStops", "&Stops", "F7", 3},
    {PoolSelection::Local, "MenuLocal", "L&ocal", "F8", 4},
    {PoolSelection::LettersFigures, "MenuLettersFigures", "L&etters + Figures", "F9", 5},
    {PoolSelection::All, "MenuAll", "&All", "F10", 6},
    {PoolSelection::Chosen, "MenuChoixCaracteres", "&Chosen characters", "F11", 7},
}};

struct ModeMenuItem {
    std::string_view objectName;
    std::string_view caption;
    std::string_view key;
    int settingsValue;
};
inline constexpr ModeMenuItem kExamMenuItem = {"menuExamen", "Examen France", "Ctrl+Alt+E", 8};
inline constexpr ModeMenuItem kVocabularyMenuItem = {"MenuListWords", "Vocabulary", "Ctrl+Alt+V", 9};

inline const PoolMenuItem* poolMenuItem(PoolSelection selection) {
    for (const auto& item : kPoolMenuItems)
        if (item.selection == selection) return &item;
    return nullptr;
}

inline const PoolMenuItem* poolMenuItemForSetting(int settingsValue) {
    for (const auto& item : kPoolMenuItems)
        if (item.settingsValue == settingsValue) return &item;
    return nullptr;
}

// How the lesson panel and the quiz name a selection: the caption without
// its "&", after one space (" Letters + Figures").
inline std::string shownPoolName(std::string_view caption) {
    std::string shown = " ";
    for (char c : caption)
        if (c != '&') shown += c;
    return shown;
}

}  // namespace velumi
