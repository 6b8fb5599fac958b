#pragma once
// The main window's menu bar and its hidden commands, built from one table.
// Every command carries its name as objectName and is found by it; commands
// whose feature does not exist yet are present and do nothing.

#include <QObject>
#include <QString>

#include <vector>

class QAction;
class QMainWindow;
class QMenu;

namespace velumi {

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

    // The command (or the submenu's own action) named `name`; nullptr when unknown.
    QAction* action(const QString& name) const;
    QMenu* menu(const QString& name) const;
    // Every command, in table order.
    const std::vector<QAction*>& actions() const { return actions_; }

private:
    QAction* add(const Entry& entry, QMainWindow& window);
    QMenu* menuFor(const char* parent, QMainWindow& window) const;

    std::vector<QAction*> actions_;
};

}  // namespace velumi
