/*
 * Builds the widgets of the two lesson panels, the lesson settings panel and the lesson import
 * panel. It gives each widget its object name and lays them out. No signals are connected here:
 * the controller that holds the panels reaches the widgets through their public pointers and wires
 * them itself.
 */
#include "training/lessons/ui/LessonPanels.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "training/lessons/Lessons.h"

namespace velumi {
namespace {

// Sets the object name and returns the same pointer, so a widget is created, named and stored in
// one expression.
template <class T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A label in the widget's own font made bold, used as the heading of each panel.
QLabel* title(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

// Every widget is created as a child of the panel, so Qt deletes it with the panel.
LessonSettingsPanel::LessonSettingsPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PanelLocalLesson"));
    setFrameShape(QFrame::StyledPanel);

    number = named(new QLineEdit(this), "EditNumeroLesson");
    number->setMaxLength(2);
    // Two characters are enough for 1..60, and the width fits three zeros plus a 12-pixel margin.
    number->setFixedWidth(number->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
    lessonText = named(new QLineEdit(this), "EditCaractereLesson");
    // Caps typing at 55 characters, the same limit that lessonFieldText applies.
    lessonText->setMaxLength(static_cast<int>(kMaxLessonLength));
    enter = named(new QPushButton(tr("Enter"), this), "ButtonLocalLessonEnter");
    resetLessons = named(new QToolButton(this), "SpeedButtonResetLessons");
    resetLessons->setText(tr("Reset"));
    resetLessons->setToolTip(tr("Reset default lessons"));
    import = named(new QPushButton(tr("Import lessons"), this), "BitBtnLocalLessonImport");

    koch = named(new QCheckBox(tr("Choose the KOCH method"), this), "CheckBoxKOCH");
    local = named(new QCheckBox(tr("Choose local lessons"), this), "CheckBoxLOCAL");
    // Starts checked to match a book whose local set is current by default.
    local->setChecked(true);
    currentSet = named(new QLabel(this), "LabelCurrentLessonSet");
    kochOrder = named(new QLineEdit(this), "editkochlist");
    // The same 60-character limit that setKochOrder keeps.
    kochOrder->setMaxLength(static_cast<int>(kMaxKochOrderLength));
    defaultKoch = named(new QPushButton(tr("Default"), this), "BitBtnDefaultKoch");
    defaultKoch->setToolTip(tr("Reset KOCH series to default"));
    kochExit = named(new QPushButton(tr("OK"), this), "ButtonKochExit");
    exit = named(new QPushButton(tr("Exit"), this), "ButtonLocalLessonExit");
    cancel = named(new QPushButton(tr("Cancel"), this), "BitBtnCancelKOCH");

    // The grid has four columns. The stretch on column 1 takes any extra width, so the number
    // field and the buttons keep their size.
    auto* grid = new QGridLayout(this);
    grid->addWidget(title(tr("LESSON SETTINGS"), this), 0, 0, 1, 4);
    grid->addWidget(number, 1, 0);
    grid->addWidget(new QLabel(tr("<= Choose a lesson number (1..60)"), this), 1, 1, 1, 3);
    grid->addWidget(lessonText, 2, 0, 1, 3);
    grid->addWidget(enter, 2, 3);
    grid->addWidget(new QLabel(tr("Input 55 characters maximum and enter"), this), 3, 0, 1, 2);
    grid->addWidget(resetLessons, 3, 2);
    grid->addWidget(import, 3, 3);
    grid->addWidget(local, 4, 0, 1, 2);
    grid->addWidget(koch, 4, 2, 1, 2);
    grid->addWidget(currentSet, 5, 0, 1, 4);
    grid->addWidget(new QLabel(tr("KOCH order of learning (= is [BT], + is [AR], > is [SK], < is the error sign):"),
                               this),
                    6, 0, 1, 4);
    grid->addWidget(kochOrder, 7, 0, 1, 2);
    grid->addWidget(defaultKoch, 7, 2);
    grid->addWidget(kochExit, 7, 3);
    grid->addWidget(cancel, 8, 2);
    grid->addWidget(exit, 8, 3);
    grid->setColumnStretch(1, 1);
}

// Built the same way as the settings panel: children of the panel, each named through named().
ImportLessonsPanel::ImportLessonsPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PanelImportLessons"));
    setFrameShape(QFrame::StyledPanel);

    startNumber = named(new QLineEdit(this), "EditImportLessonNum");
    startNumber->setMaxLength(2);
    startNumber->setFixedWidth(startNumber->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
    startNumberLabel = named(new QLabel(tr("<= Enter 1st lesson number (1..60)"), this), "LabelImportLessonNum");
    // No length limit is set on the list itself; the 3500-character cap comes from the handler
    // that watches its text.
    list = named(new QPlainTextEdit(this), "MemoImportLessons");
    list->setToolTip(tr("List of the imported lessons"));
    import = named(new QPushButton(tr("Import"), this), "BitBtnImportLessons");
    ok = named(new QPushButton(tr("OK"), this), "BitBtnOKImportLessons");
    cancel = named(new QPushButton(tr("Cancel"), this), "BitBtnCancelImportLessons");
    help = named(new QPushButton(tr("Help"), this), "BitBtnHelpImportLessons");

    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(startNumber);
    numberRow->addWidget(startNumberLabel, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(import);
    // The stretch pushes Help, Cancel and OK to the right and leaves Import on the left.
    buttons->addStretch(1);
    buttons->addWidget(help);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title(tr("IMPORT LESSONS"), this));
    layout->addLayout(numberRow);
    layout->addWidget(new QLabel(tr("List of the imported lessons"), this));
    // The list takes all extra height.
    layout->addWidget(list, 1);
    layout->addLayout(buttons);
}

}  // namespace velumi
