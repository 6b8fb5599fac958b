#pragma once
// The lessons: the local and Koch lesson sets, the lesson settings panel
// (enter a lesson, choose the set, edit or reset the Koch order, reset the
// local lessons; Cancel puts back what the panel opened with), the lesson
// import panel, and the lesson list of the Random mode's chosen-characters
// panel with its pages. Owns LESSON, KOCHLIST, KOCHCHOICE and PAGE.
//
// A service on the mode seam: it runs no mode of its own. All on the GUI
// thread.

#include <QObject>
#include <QString>

#include <functional>

#include "modes/ui/ModeController.h"
#include "training/lessons/Lessons.h"

class QListWidget;

namespace velumi {

class ImportLessonsPanel;
class LessonSettingsPanel;
class RandomMode;
class RandomPanel;

class LessonsMode final : public QObject, public ModeController {
    Q_OBJECT
public:
    static constexpr int kBlinkTimes = 3;
    static constexpr int kBlinkMs = 300;

    LessonsMode(ModeServices& services, RandomMode& random);
    ~LessonsMode() override;

    LessonBook& book() { return book_; }
    int lessonPage() const { return page_; }
    LessonSettingsPanel& settingsPanel() const { return *settings_; }
    ImportLessonsPanel& importPanel() const { return *import_; }

    // What the user can do, for the menus, the panels and tests.
    // `lessonNumber` (1..60, 0 for none) goes into the number field first.
    void openSettings(int lessonNumber = 0);
    void exitSettings();
    void cancelSettings();
    void resetLocalLessons();
    void openImport();
    void importFromFile();
    void acceptImport();
    void showPage(int page);
    // Another panel of the main window opens: the settings panel as by Exit,
    // the import panel hidden.
    void closePanels();
    void stepPage(int step);  // the page buttons: -1 or +1

    // Seam: the open dialog of the import (given where to start, the file
    // chosen; empty: cancelled).
    std::function<QString(const QString& startFolder)> chooseImportFile;

    // --- ModeController ---
    void ownSettings(SettingsStore& store) override;
    void afterSettingsRead() override;
    void stop() override;
    void putToRest(Mode chosen) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectPanels();
    void connectList();
    void placePanel(QWidget* panel);
    void closeSettingsPanel();
    // As another panel opening closes it: Exit, and hidden even when Exit refuses.
    void closeSettingsAsByExit();
    void numberEdited(const QString& text);
    void enterLesson();
    void chooseSet(bool koch);
    void showCurrentSetLabel();
    void kochOrderEdited(const QString& text);
    void setListItems(const LessonPageItems& items, int page);
    void updateShownLesson(int number);
    void selectRow(int row);
    void applyBoxText();
    QString lessonNameFor(const QString& text);
    void blinkStartNumberLabel(int left);
    LessonPanelView currentView() const;

    ModeServices& services_;
    RandomMode& random_;
    RandomPanel& randomPanel_;
    LessonSettingsPanel* settings_;
    ImportLessonsPanel* import_;
    LessonBook book_;
    int page_ = 1;
    int clickedItem_ = -1;
    int clickedPage_ = 1;
    int numero_ = 0;  // the lesson number of the settings panel, 0 when invalid
    bool kochListChanged_ = false;
    bool lessonSetChanged_ = false;
    LessonPanelSnapshot snapshot_;
    // The chosen-characters panel's page and item when it opened, for its Cancel.
    int savedChoicePage_ = 1;
    int savedChoiceItem_ = -1;
    QString importFolder_;
    bool blinking_ = false;
};

}  // namespace velumi
