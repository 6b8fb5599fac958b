#pragma once
// The main window's menu bar and its hidden commands, built from one table.
// Every command carries its name as objectName. Code reaches the commands it
// uses through the Command enum, checked against the table when the menus are
// built; commands whose feature does not exist yet are present and do nothing.

#include <QObject>
#include <QString>

#include <array>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;

namespace velumi {

// The commands the program's code acts on or reads. A command that only
// exists in the menus needs no entry here; add one when code needs it.
enum class Command {
    Quit,
    Help,
    Copy,
    Paste,
    SaveMonitoring,
    Schematics,
    StayOnTop,
    ClickFiltering,
    EnterStops,
    SpeedUp,
    SpeedDown,
    VolumeUp,
    VolumeDown,
    DelayedPlay,
    ContinuousReplay,
    StandbyNone,
    Standby1s,
    Standby10s,
    Standby60s,
    Standby300s,
    English,
    French,
    German,
    Italian,
    Portuguese,
    Spanish,
    Hungarian,
    Weight31,
    CheckReleaseAtStart,
    QuickRandom,
    ExamMenu,
    Vocabulary,
    LocalCharacters,
    LocalShortcuts,
    LocalMessages,
    Enlarge,
    Weight41,
    Weight51,
    SpaceCharacters,
    SpaceWords,
    NoiseSettings,
    FadingSettings,
    DriftSettings,
    PitchSettings,
    Count
};
inline constexpr std::size_t kCommandCount = static_cast<std::size_t>(Command::Count);

// objectName of each command, in the order of the enum.
inline constexpr std::array<const char*, kCommandCount> kCommandNames{
    "MenuQuit",       "MenuHelp",        "MenuCopy",          "MenuPaste",        "MenuSaveMonitoring",
    "MenuSchematics", "MenuStayOnTop",   "MenudeleteClick",   "MenuDiversEnter",  "MenuSpeedUp",
    "MenuSpeedDown",  "MenuVolumeUp",    "MenuVolumeDown",    "MenuDelayedPlay",  "MenuContinuous",
    "MenuNoBoucle",   "MenuStanby1s",    "MenuStandby10s",    "MenuStandby60s",   "menuStandby300s",
    "English1",       "Francais1",       "Deutsch1",          "Italiano1",        "Portugues1",
    "Espagnol1",      "Magyar1",         "Poids31",           "MenuVerStart",     "MenuQuickRandom",
    "menuExamen",     "MenuListWords",   "MenuLocalCharacters", "MenuLocalShortcuts", "MenuLocalMessages",
    "MenuEnlarge",    "Poids41",         "Poids51",           "MenuSpaceCharacters", "MenuSpaceWords",
    "MenuNoise",      "MenuQSB",         "MenuDrift",         "MenuNote",
};

class MainMenu final : public QObject {
public:
    enum class Kind { Command, Submenu, Separator };
    enum class Tick { None, Off, On };  // an option shows a tick; On: ticked at start

    struct Entry {
        const char* parent;   // objectName of the menu holding it; "" the menu bar; nullptr a hidden command
        const char* name;     // objectName of the command (and of its submenu)
        const char* caption;
        const char* keys;     // QKeySequence text, "" for none
        Kind kind;
        Tick tick;
        const char* group;    // radio group: ticking one unticks the others; "" for none
    };
    static const std::vector<Entry>& table();

    explicit MainMenu(QMainWindow& window);

    // A command the code uses: always there (the constructor checks it).
    QAction& command(Command command) const { return *byCommand_[static_cast<std::size_t>(command)]; }
    // A submenu's menu (Enlarge, ...).
    QMenu& menu(Command command) const;

    // The command (or the submenu's own action) named `name`; nullptr when
    // unknown. For tables of names (settings of menu options, tests).
    QAction* action(const QString& name) const;
    // The Language menu's check marks hold the interface language: the
    // settings letter of the checked one ('E', 'F', ...).
    char currentLanguage() const;
    // Checks the language's item; unknown letters are ignored.
    void selectLanguage(char letter);

    // Every command, in table order.
    const std::vector<QAction*>& actions() const { return actions_; }

private:
    QAction* add(const Entry& entry, QMainWindow& window);
    QMenu* menuFor(const char* parent, QMainWindow& window) const;

    std::vector<QAction*> actions_;
    std::array<QAction*, kCommandCount> byCommand_{};
};

}  // namespace velumi
