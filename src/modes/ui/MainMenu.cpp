/*
 * Builds the main window's menu bar and its keyboard-only commands from one static table, walked
 * once in table order by the constructor. Each row becomes a QAction through add(), which finds
 * the row's parent menu by objectName, so a submenu row must come before the rows it holds. Rows
 * that share a group name are gathered into one QActionGroup, so ticking one unticks the others.
 * Once every row is built, each Command is bound to its action by name, and start-up aborts if a
 * name is missing. The Language items' check marks are read and set through a small
 * letter-to-command table.
 */
#include "modes/ui/MainMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <map>

namespace velumi {
namespace {

using Entry = MainMenu::Entry;
using Kind = MainMenu::Kind;
using Tick = MainMenu::Tick;

// A plain command: Tick::None leaves it uncheckable, and the empty group keeps it out of any
// QActionGroup.
Entry command(const char* parent, const char* name, const char* caption, const char* keys = "") {
    return {parent, name, caption, keys, Kind::Command, Tick::None, ""};
}
// Still Kind::Command, but any tick other than None makes add() set it checkable; Tick::On starts
// it ticked.
Entry option(const char* parent, const char* name, const char* caption, Tick tick = Tick::Off, const char* keys = "") {
    return {parent, name, caption, keys, Kind::Command, tick, ""};
}
// A checkable command whose group name the constructor uses to join it to the other rows carrying
// the same name.
Entry radio(const char* parent, const char* group, const char* name, const char* caption, Tick tick = Tick::Off,
            const char* keys = "") {
    return {parent, name, caption, keys, Kind::Command, tick, group};
}
// A Kind::Submenu row; passing Tick::Off makes the submenu's own action checkable too, as with
// "menuExamen" or "MenuContinuous".
Entry submenu(const char* parent, const char* name, const char* caption, const char* keys = "",
              Tick tick = Tick::None) {
    return {parent, name, caption, keys, Kind::Submenu, tick, ""};
}
// Only the parent is used: add() puts a separator line in that menu and records no action for it.
Entry separator(const char* parent) { return {parent, "", "", "", Kind::Separator, Tick::None, ""}; }

// A nullptr parent marks a command that goes on no menu; add() tests for it before reading any
// other field.
constexpr const char* kHidden = nullptr;
constexpr Tick On = Tick::On;

// The keys of commands met twice (Ctrl+Shift+F4, F7, F8, F9) belong to the
// first of them in the menu bar, the Tools menu's; the others have none.
std::vector<Entry> buildTable() {
    // Row order is build order: each submenu row precedes its children because menuFor() only
    // finds menus that already exist. Names should be unique, since action() returns the first
    // match.
    return {
        submenu("", "MenuTools", "Tool&s"),  // Alt+T is Replay &Text
        command("MenuTools", "MenuLocalCharacters", "L&ocal characters", "Ctrl+Shift+F3"),
        command("MenuTools", "MenuLocalShortcuts", "S&hortcuts", "Ctrl+Shift+F7"),
        command("MenuTools", "MenuLocalMessages", "Local &messages", "Ctrl+Shift+F8"),
        command("MenuTools", "MenuLocallesson", "&Lesson settings", "Ctrl+Shift+F4"),
        command("MenuTools", "MenuBeacon", "&Beacon", "Ctrl+Shift+F9"),
        separator("MenuTools"),
        command("MenuTools", "MenuSaveTextWave", "Record Textbox as &Wave File", "Ctrl+Shift+F6"),
        command("MenuTools", "MenuRecordMemoRandom", "&Record MemoRandom as Wave File", "Ctrl+Shift+F10"),
        command("MenuTools", "MenuQuickRandom", "&Generate a quick random serial", "Ctrl+Shift+F11"),
        command("MenuTools", "MenuClearRandom", "&Clear MemoRandom", "Ctrl+Shift+F1"),
        command("MenuTools", "MenuSaveRandom", "&Save MemoRandom as text file", "Ctrl+Shift+F2"),
        command("MenuTools", "MenuClearMonitoring", "Clear Monitorin&g", "Ctrl+Shift+F5"),
        command("MenuTools", "MenuSaveMonitoring", "Save Monitoring as &Text file", "Ctrl+Shift+F12"),
        separator("MenuTools"),
        command("MenuTools", "MenuCopy", "Co&py"),
        command("MenuTools", "MenuPaste", "P&aste"),
        separator("MenuTools"),
        command("MenuTools", "MenuSoundCard", "&Sound card"),
        command("MenuTools", "MenuPort", "Po&rt"),
        command("MenuTools", "MenuSchematics", "Sche&matics"),
        command("MenuTools", "MenuEntertainment", "&Entertainment"),
        separator("MenuTools"),
        command("MenuTools", "MenuQuit", "&Quit"),

        submenu("", "MenuOptions", "&Options"),
        submenu("MenuOptions", "MenuRandomCharacters", "&Random characters"),
        option("MenuRandomCharacters", "MenuLetters", "&Letters", Tick::Off, "F5"),
        option("MenuRandomCharacters", "MenuFigures", "&Figures", Tick::Off, "F6"),
        option("MenuRandomCharacters", "MenuStops", "&Stops", Tick::Off, "F7"),
        option("MenuRandomCharacters", "MenuLocal", "L&ocal", Tick::Off, "F8"),
        option("MenuRandomCharacters", "MenuLettersFigures", "L&etters + Figures", Tick::Off, "F9"),
        option("MenuRandomCharacters", "MenuAll", "&All", On, "F10"),
        option("MenuRandomCharacters", "MenuChoixCaracteres", "&Chosen characters", Tick::Off, "F11"),
        separator("MenuRandomCharacters"),
        submenu("MenuRandomCharacters", "menuExamen", "Examen France", "Ctrl+Alt+E", Tick::Off),
        radio("menuExamen", "exam", "MenuExamComplet", "Complet", On),
        radio("menuExamen", "exam", "MenuExamPha2", "Phase 2 seule (Groupes)"),
        radio("menuExamen", "exam", "MenuExamPha3", "Phase 3 seule (Texte)"),
        option("MenuRandomCharacters", "MenuListWords", "Vocabulary", Tick::Off, "Ctrl+Alt+V"),
        submenu("MenuOptions", "MenuWordslength", "&Word options", "F3"),
        radio("MenuWordslength", "length", "MenuFixedWords2", "&2-character length"),
        radio("MenuWordslength", "length", "MenuFixedWords3", "&3-character length"),
        radio("MenuWordslength", "length", "MenuFixedWords4", "&4-character length"),
        radio("MenuWordslength", "length", "MenuFixedWords5", "&5-character length", On),
        radio("MenuWordslength", "length", "MenuFixedWords6", "&6-character length"),
        radio("MenuWordslength", "length", "MenuFixedWords7", "&7-character length"),
        radio("MenuWordslength", "length", "MenuFixedWords8", "&8-character length"),
        radio("MenuWordslength", "length", "MenuRandomWords", "&Random length (2 to 8)"),
        separator("MenuWordslength"),
        option("MenuWordslength", "MenuWordContent", "&Non-mixed characters"),
        option("MenuWordslength", "menuCallsigns", "C&allsigns"),
        option("MenuOptions", "MenuAddV", "Add &VVVVV", Tick::Off, "F12"),
        submenu("MenuOptions", "MenuTextreplay", "&Text"),
        option("MenuTextreplay", "MenuDelayedPlay", "&Delayed Play"),
        submenu("MenuTextreplay", "MenuContinuous", "Continuous &Replay", "", Tick::Off),
        radio("MenuContinuous", "standby", "MenuNoBoucle", "No", On),
        radio("MenuContinuous", "standby", "MenuStanby1s", "Standby 1 s"),
        radio("MenuContinuous", "standby", "MenuStandby10s", "Standby 10 s"),
        radio("MenuContinuous", "standby", "MenuStandby60s", "Standby 1 min"),
        radio("MenuContinuous", "standby", "menuStandby300s", "Standby 5 min"),
        option("MenuTextreplay", "MenuMaskedtext", "&Masked text"),
        command("MenuTextreplay", "MenuImportLessons", "Import lessons"),
        separator("MenuOptions"),
        command("MenuOptions", "MenuSpaceCharacters", "Spacing between &characters", "Ctrl+F1"),
        command("MenuOptions", "MenuSpaceWords", "Spacing between w&ords", "Ctrl+F2"),
        submenu("MenuOptions", "MenuWeight", "&Weight dash/dot"),
        radio("MenuWeight", "weight", "Poids31", "&3/1 normal", On),
        radio("MenuWeight", "weight", "Poids41", "&4/1"),
        radio("MenuWeight", "weight", "Poids51", "&5/1"),
        separator("MenuOptions"),
        command("MenuOptions", "MenuNoise", "QR&N (noise) settings", "Ctrl+N"),
        command("MenuOptions", "MenuQSB", "QS&B setting", "Ctrl+B"),
        command("MenuOptions", "MenuDrift", "QR&H settings", "Ctrl+H"),
        command("MenuOptions", "MenuNote", "QR&I (Pitch)", "Ctrl+I"),
        command("MenuOptions", "MenuFilter", "&Audio filter (Monitoring)", "Ctrl+F"),
        separator("MenuOptions"),
        submenu("MenuOptions", "MenuDelayRandom", "RANDOM: Delay before playing :"),
        radio("MenuDelayRandom", "randomDelay", "MenuDelayRandom0", "0 s", On),
        radio("MenuDelayRandom", "randomDelay", "MenuDelayRandom1", "1 s"),
        radio("MenuDelayRandom", "randomDelay", "MenuDelayRandom2", "2 s"),
        radio("MenuDelayRandom", "randomDelay", "MenuDelayRandom3", "3 s"),
        radio("MenuDelayRandom", "randomDelay", "MenuDelayRandom4", "4 s"),
        radio("MenuDelayRandom", "randomDelay", "MenuDelayRandom5", "5 s"),
        option("MenuOptions", "MenuReplayRandom", "RANDOM: Enable Replay with right-click on Play"),
        option("MenuOptions", "MenuHide", "Always hide when playing Random"),
        option("MenuOptions", "menuShow", "Always show when stopping Random"),
        option("MenuOptions", "menulowercase", "Lowercase"),
        separator("MenuOptions"),
        option("MenuOptions", "menuspacefile", "FILE: Add a space at the end of each line"),
        option("MenuOptions", "MenuPosFile", "FILE: On opening, change starting position by click"),
        option("MenuOptions", "MenuOptionsFileNews", "FILE: Download AFP news when choosing the \"AFP_News_XX\" file"),
        option("MenuOptions", "MenuCacherText", "Always hide when playing File"),
        option("MenuOptions", "menuMontrerText", "Always show when stopping File"),
        separator("MenuOptions"),
        submenu("MenuOptions", "MenuQUIZdelaiOK", "QUIZ: Delay to play the first character"),
        radio("MenuQUIZdelaiOK", "quizDelay", "MenuQuizDelay0", "0 s", On),
        radio("MenuQUIZdelaiOK", "quizDelay", "MenuQuizDelay1", "1 s"),
        radio("MenuQUIZdelaiOK", "quizDelay", "MenuQuizDelay2", "2 s"),
        radio("MenuQUIZdelaiOK", "quizDelay", "MenuQuizDelay3", "3 s"),
        submenu("MenuOptions", "MenuQuizReprise", "QUIZ: Show errors and wait before resuming", "", Tick::Off),
        radio("MenuQuizReprise", "quizResume", "MenuQuizResumeOff", "OFF", On),
        radio("MenuQuizReprise", "quizResume", "MenuQuizResume1", "1 s"),
        radio("MenuQuizReprise", "quizResume", "MenuQuizResume2", "2 s"),
        radio("MenuQuizReprise", "quizResume", "MenuQuizResume3", "3 s"),
        option("MenuOptions", "MenuQuizErreur", "QUIZ: Replay last erroneous character"),
        option("MenuOptions", "MenuQuizPseudorandom", "QUIZ: Equal occurrence of each character"),
        option("MenuOptions", "MenuMaskReport", "QUIZ: Hide the Velumi report when playing"),
        separator("MenuOptions"),
        submenu("MenuOptions", "MenuCalibration", "MONITORING: Calibration factor if using a double key"),
        radio("MenuCalibration", "calibration", "MenuCalibration0", "0"),
        radio("MenuCalibration", "calibration", "MenuCalibration1", "1", On),
        radio("MenuCalibration", "calibration", "MenuCalibration2", "2"),
        radio("MenuCalibration", "calibration", "MenuCalibration3", "3"),
        radio("MenuCalibration", "calibration", "MenuCalibration4", "4"),
        radio("MenuCalibration", "calibration", "MenuCalibration5", "5"),
        option("MenuOptions", "MenudeleteClick", "MONITORING: Click filtering (wrt sound card)"),
        option("MenuOptions", "MenuMonSpecialAnsi", "MONITORING: Special characters displayed as ANSI characters"),
        option("MenuOptions", "MenuMonSpecialText", "MONITORING: Special characters displayed as text"),
        option("MenuOptions", "MenuMonLocalText", "MONITORING: Local characters displayed as text"),
        option("MenuOptions", "MenuMonError", "MONITORING: The Error code (HH) is active"),
        option("MenuOptions", "MenuMonDash", "MONITORING: Unlimited dash length with CTRL or simple key", On),
        option("MenuOptions", "MenuMonKids", "MONITORING: Text control for kids"),
        separator("MenuOptions"),
        submenu("MenuOptions", "MenuMiscellaneous", "Miscellaneous"),
        option("MenuMiscellaneous", "MenuIgnoreLPT", "Ignore LPT ports when starting VELUMI"),
        option("MenuMiscellaneous", "MenuDiversEnter", "The Enter key stops Random and Quiz"),
        option("MenuMiscellaneous", "MenuSonFermeture", "Play system sound when Random or Quiz stop"),
        command("MenuOptions", "MenuInstructor", "Instructor limitations"),

        submenu("", "MenuLanguage", "&Language"),
        radio("MenuLanguage", "language", "English1", "&English", On, "Ctrl+F11"),
        radio("MenuLanguage", "language", "Francais1", "&Fran\xC3\xA7" "ais", Tick::Off, "Ctrl+F12"),
        radio("MenuLanguage", "language", "Deutsch1", "&Deutsch", Tick::Off, "Ctrl+F10"),
        radio("MenuLanguage", "language", "Italiano1", "&Italiano", Tick::Off, "Ctrl+F9"),
        radio("MenuLanguage", "language", "Portugues1", "&Portugu\xC3\xAAs", Tick::Off, "Ctrl+F8"),
        radio("MenuLanguage", "language", "Espagnol1", "E&spa\xC3\xB1ol", Tick::Off, "Ctrl+F7"),
        radio("MenuLanguage", "language", "Magyar1", "&Magyar", Tick::Off, "Ctrl+F6"),

        submenu("", "MenuView", "&View"),
        submenu("MenuView", "MenuEnlarge", "&Enlarge"),
        radio("MenuEnlarge", "enlarge", "MenuEnlarge100", "100 %", On),
        radio("MenuEnlarge", "enlarge", "MenuEnlarge125", "125 %"),
        radio("MenuEnlarge", "enlarge", "MenuEnlarge150", "150 %"),
        radio("MenuEnlarge", "enlarge", "MenuEnlarge175", "175 %"),
        radio("MenuEnlarge", "enlarge", "MenuEnlarge200", "200 %"),
        option("MenuView", "MenuZoom", "&Zoom"),
        command("MenuView", "MenuFont", "&Font (Random / File / Monitoring)"),
        option("MenuView", "MenuHints", "&Hide non-essential hints"),
        option("MenuView", "MenuSheet", "Always show the entry &sheet"),
        option("MenuView", "MenuStayOnTop", "Stay On &Top"),

        submenu("", "MenuHelpTop", "&Help"),
        command("MenuHelpTop", "MenuHelp", "&Help", "F1"),
        command("MenuHelpTop", "MenuInfo", "&Info", "F2"),
        option("MenuHelpTop", "MenuVerStart", "Check for a new release when opening VELUMI"),

        // Shown only once a newer release has been found.
        submenu("", "MenuNewRelease", "New release available!"),
        command("MenuNewRelease", "MenuVersion", "Version"),

        // Commands with a key and no place in the menus.
        command(kHidden, "MenuSpeedUp", "Up", "Ctrl+U"),
        command(kHidden, "MenuSpeedDown", "Down", "Ctrl+D"),
        command(kHidden, "MenuVolumeUp", "Volume up", "Alt+U"),
        command(kHidden, "MenuVolumeDown", "Volume down", "Alt+D"),
        command(kHidden, "MenuDelayUp", "Delay up", "Ctrl+Alt+U"),
        command(kHidden, "MenuDelayDown", "Delay down", "Ctrl+Alt+D"),
        command(kHidden, "MenuDebugLine", "Debug line", "Ctrl+Alt+M"),
        command(kHidden, "MenuGetVersion", "Get Version"),
    };
}

}  // namespace

// Built once on first call and shared by every caller; the returned reference stays valid for the
// rest of the program.
const std::vector<MainMenu::Entry>& MainMenu::table() {
    static const std::vector<Entry> entries = buildTable();
    return entries;
}

// The window owns this object. The map is keyed by the group's text, not its pointer, so, for
// example, the five "standby" rows share one QActionGroup. Separators (nullptr) and ungrouped rows
// are skipped, and each group is parented to this object.
MainMenu::MainMenu(QMainWindow& window) : QObject(&window) {
    std::map<std::string, QActionGroup*> groups;
    for (const Entry& entry : table()) {
        QAction* action = add(entry, window);
        if (!action || !*entry.group) continue;
        QActionGroup*& group = groups[entry.group];
        if (!group) group = new QActionGroup(this);
        group->addAction(action);
    }
    // For a submenu, action() returns its menuAction, so this hides the whole "New release
    // available!" menu from the bar until other code shows it again.
    action(QStringLiteral("MenuNewRelease"))->setVisible(false);
    // Binds each Command to the action named at its place in kCommandNames. For example,
    // Command::FadingSettings, index 41, gets "MenuQSB". A name missing from the table stops the
    // program here, which lets command() dereference its pointer without a check.
    for (std::size_t i = 0; i < kCommandCount; ++i) {
        byCommand_[i] = action(QLatin1String(kCommandNames[i]));
        if (!byCommand_[i]) qFatal("the menu table has no command %s", kCommandNames[i]);
    }
}

// findChild searches recursively, and every menu made by add() descends from the menu bar, so one
// lookup finds nested submenus. It returns nullptr for a name not yet built.
QMenu* MainMenu::menuFor(const char* parent, QMainWindow& window) const {
    return window.menuBar()->findChild<QMenu*>(QLatin1String(parent));
}

// Returns the action it made, or nullptr for a separator. Hidden commands are added to the window
// itself so their keys still act with no menu holding them. A submenu with parent "" goes straight
// onto the menu bar.
QAction* MainMenu::add(const Entry& entry, QMainWindow& window) {
    const QString name = QLatin1String(entry.name);
    const QString caption = QString::fromUtf8(entry.caption);
    QAction* action = nullptr;
    if (entry.parent == kHidden) {
        action = new QAction(caption, &window);
        window.addAction(action);
    } else if (entry.kind == Kind::Separator) {
        menuFor(entry.parent, window)->addSeparator();
        return nullptr;
    } else if (entry.kind == Kind::Submenu) {
        QMenu* parentMenu = *entry.parent ? menuFor(entry.parent, window) : nullptr;
        QMenu* submenu = parentMenu ? parentMenu->addMenu(caption) : window.menuBar()->addMenu(caption);
        submenu->setObjectName(name);
        action = submenu->menuAction();
    } else {
        action = menuFor(entry.parent, window)->addAction(caption);
    }
    action->setObjectName(name);
    // The text is read in QKeySequence's portable format, such as "Ctrl+Shift+F3"; an empty string
    // sets no key.
    if (*entry.keys) action->setShortcut(QKeySequence(QLatin1String(entry.keys)));
    // Checkable for Off and On, starting ticked only for On. The constructor adds radio rows to
    // their group after this, so a group's ticked start value is already set when it joins.
    if (entry.tick != Tick::None) {
        action->setCheckable(true);
        action->setChecked(entry.tick == Tick::On);
    }
    // Every command and submenu action, in table order; separators never reach this point.
    actions_.push_back(action);
    return action;
}

// A linear search by objectName that returns the first match, or nullptr when no action has that
// name.
QAction* MainMenu::action(const QString& name) const {
    for (QAction* action : actions_)
        if (action->objectName() == name) return action;
    return nullptr;
}

namespace {

// Pairs the letter the settings store for a language with the command of its Language menu item.
struct LanguageItem {
    char letter;
    Command command;
};
// The same order as the Language menu rows, so the first checked item found is the one the menu
// shows.
constexpr std::array<LanguageItem, 7> kLanguages{{{'E', Command::English},
                                                   {'F', Command::French},
                                                   {'D', Command::German},
                                                   {'I', Command::Italian},
                                                   {'P', Command::Portuguese},
                                                   {'S', Command::Spanish},
                                                   {'M', Command::Hungarian}}};

}  // namespace

// The Language rows form one exclusive group, so at most one is checked. 'E' is returned when none
// is checked.
char MainMenu::currentLanguage() const {
    for (const LanguageItem& item : kLanguages)
        if (command(item.command).isChecked()) return item.letter;
    return 'E';
}

// Checking an item of the exclusive group unticks the previous one. An unknown letter matches no
// item and changes nothing. setChecked emits toggled but not triggered.
void MainMenu::selectLanguage(char letter) {
    for (const LanguageItem& item : kLanguages)
        if (item.letter == letter) command(item.command).setChecked(true);
}

// QAction::menu() is non-null only for a submenu's own action. For example, Command::Enlarge gives
// the "MenuEnlarge" menu, while a plain command such as Command::Quit stops the program with its
// name in the message.
QMenu& MainMenu::menu(Command command) const {
    QMenu* menu = this->command(command).menu();
    if (!menu) qFatal("%s is not a submenu", kCommandNames[static_cast<std::size_t>(command)]);
    return *menu;
}

}  // namespace velumi
