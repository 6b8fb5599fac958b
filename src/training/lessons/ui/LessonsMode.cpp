/*
 * Drives the lesson settings and import panels and the lesson list of the random mode's
 * chosen-characters panel, all over one LessonBook. Opening the settings panel takes a snapshot.
 * Enter writes a local lesson at once, Exit and OK act as lessonPanelExit decides, and Cancel puts
 * the snapshot back. The import panel loads a file into its list, and its OK writes the lines into
 * the book. The list shows one of pages 1..3 of the current set through showPage, and the settings
 * store hooks read and write the lesson keys in the same book.
 */
#include "training/lessons/ui/LessonsMode.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <string>
#include <vector>

#include "common/ui/Beep.h"
#include "common/ui/MessageDialog.h"
#include "modes/ui/EditingPanelRegistry.h"
#include "modes/ui/MainMenu.h"
#include "morse/Cp1252.h"
#include "settings/SettingsValues.h"
#include "training/lessons/ui/LessonPanels.h"
#include "training/random/ui/RandomMode.h"
#include "training/random/ui/RandomPanel.h"

namespace velumi {
namespace {

// Asked before resetLocalLessons replaces every local lesson.
const QString kResetQuestion = QStringLiteral(
    "WARNING:\r\nThis action will delete all local lessons and reset default lessons\r\nAre you sure you want to do "
    "this ?");
const QString kKochSetText = QStringLiteral("The current set of lessons is: KOCH");
const QString kLocalSetText = QStringLiteral("The current set of lessons is: LOCAL");

// The book keeps Windows-1252 bytes and the widgets keep Unicode; these two functions convert at
// every crossing between them.
QString shownText(std::string_view cp1252) { return QString::fromStdString(cp1252ToUtf8(cp1252)); }
std::string cp1252Of(const QString& text) { return utf8ToCp1252(text.toStdString()); }

// "#21 #22 ... #40" for page 2.
QString pageLabelText(int page) {
    // Each number is padded to two digits, so page 1 reads "#01 #02 ... #20".
    QStringList numbers;
    for (int i = 1; i <= kLessonsPerPage; ++i)
        numbers << QStringLiteral("#%1").arg((page - 1) * kLessonsPerPage + i, 2, 10, QLatin1Char('0'));
    return numbers.join(u' ');
}

// Matches both forms an empty lesson can take in a widget: no text, or the single space the book
// stores.
bool isBlank(const QString& text) { return text.isEmpty() || text == QStringLiteral(" "); }

}  // namespace

// Both panels start hidden as children of the work area and are placed in its layout only when
// first opened.
LessonsMode::LessonsMode(ModeServices& services, RandomMode& random)
    : services_(services),
      random_(random),
      randomPanel_(random.panel()),
      settings_(new LessonSettingsPanel(&services.workAreaParent)),
      import_(new ImportLessonsPanel(&services.workAreaParent)) {
    settings_->mode = this;
    settings_->hide();
    import_->hide();
    // The file chooser offers only text files and starts in the folder it is given.
    chooseImportFile = [this](const QString& startFolder) {
        return QFileDialog::getOpenFileName(import_, tr("Import lessons"), startFolder, QStringLiteral("Text file (*.txt)"));
    };
    // Closing the settings panel from the registry runs the same steps as Exit, while the import
    // panel is simply hidden.
    services.panels.add(EditingPanel::LessonSettings, *settings_, [this] { closeSettingsAsByExit(); });
    services.panels.add(EditingPanel::LessonImport, *import_, [this] { import_->hide(); });
    // The choice panel's open and cancel hooks save and restore the page and the selected row, so
    // cancelling there brings the list back to where it was.
    random_.choicePanelOpening = [this] {
        savedChoicePage_ = page_;
        savedChoiceItem_ = randomPanel_.lessonList->currentRow();
    };
    random_.choicePanelCancelled = [this] {
        showPage(savedChoicePage_);
        selectRow(savedChoiceItem_);
    };
    random_.lessonNameFor = [this](const QString& text) { return lessonNameFor(text); };
    connectPanels();
    connectList();
    showCurrentSetLabel();
    // Setting the text fires textChanged and therefore kochOrderEdited, which marks the order
    // changed. The flag is cleared right after because nothing was edited.
    settings_->kochOrder->setText(shownText(book_.kochOrder()));
    kochListChanged_ = false;
    showPage(1);
}

LessonsMode::~LessonsMode() = default;

// --- wiring ---------------------------------------------------------------

void LessonsMode::connectPanels() {
    LessonSettingsPanel& s = *settings_;
    connect(s.number, &QLineEdit::textChanged, this, &LessonsMode::numberEdited);
    // Lower case, no spaces, at most 55 characters; the caret stays.
    connect(s.lessonText, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString cleaned = shownText(lessonFieldText(cp1252Of(text)));
        // Returns when cleaning changed nothing. setText does not emit textEdited, so the rewrite
        // below does not come back here.
        if (cleaned == text) return;
        const int typedCaret = settings_->lessonText->cursorPosition();
        // Only spaces before the caret move it: typing "ab c" with the caret at 4 gives "abc" with
        // the caret at 3. Lowering does not shift the caret, and min keeps it inside text that was
        // cut at 55.
        const int caret = typedCaret - static_cast<int>(text.left(typedCaret).count(u' '));
        settings_->lessonText->setText(cleaned);
        settings_->lessonText->setCursorPosition(std::min(caret, static_cast<int>(cleaned.size())));
    });
    connect(s.enter, &QPushButton::clicked, this, &LessonsMode::enterLesson);
    connect(s.lessonText, &QLineEdit::returnPressed, this, &LessonsMode::enterLesson);
    // Clicking a checked box unchecks it and so chooses the other set. chooseSet then sets both
    // boxes, so exactly one stays checked.
    connect(s.koch, &QCheckBox::clicked, this, [this](bool on) { chooseSet(on); });
    connect(s.local, &QCheckBox::clicked, this, [this](bool on) { chooseSet(!on); });
    connect(s.kochOrder, &QLineEdit::textChanged, this, &LessonsMode::kochOrderEdited);
    // Only the line edit is set here; kochOrderEdited stores the order through textChanged.
    connect(s.defaultKoch, &QPushButton::clicked, this,
            [this] { settings_->kochOrder->setText(shownText(kDefaultKochOrder)); });
    connect(s.resetLessons, &QToolButton::clicked, this, &LessonsMode::resetLocalLessons);
    connect(s.import, &QPushButton::clicked, this, &LessonsMode::openImport);
    connect(s.exit, &QPushButton::clicked, this, &LessonsMode::exitSettings);
    // OK and Exit share one handler.
    connect(s.kochExit, &QPushButton::clicked, this, &LessonsMode::exitSettings);
    connect(s.cancel, &QPushButton::clicked, this, &LessonsMode::cancelSettings);

    ImportLessonsPanel& i = *import_;
    connect(i.import, &QPushButton::clicked, this, &LessonsMode::importFromFile);
    connect(i.ok, &QPushButton::clicked, this, &LessonsMode::acceptImport);
    connect(i.cancel, &QPushButton::clicked, import_, &QWidget::hide);
    // The list holds at most 3500 characters, however they come in.
    connect(i.list, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = import_->list->toPlainText();
        if (text.size() <= static_cast<qsizetype>(kMaxImportListCharacters)) return;
        // Blocks textChanged while the text is cut, so trimming does not run this handler again.
        // The caret goes to the end.
        const QSignalBlocker blocker(import_->list);
        import_->list->setPlainText(text.left(static_cast<qsizetype>(kMaxImportListCharacters)));
        import_->list->moveCursor(QTextCursor::End);
    });

    // Each menu action is connected only when the menu defines it.
    if (QAction* menu = services_.menus.action(QStringLiteral("MenuLocallesson")))
        connect(menu, &QAction::triggered, this, [this] { openSettings(); });
    if (QAction* menu = services_.menus.action(QStringLiteral("MenuImportLessons")))
        connect(menu, &QAction::triggered, this, &LessonsMode::openImport);
}

void LessonsMode::connectList() {
    RandomPanel& p = randomPanel_;
    connect(p.pageDown, &QToolButton::clicked, this, [this] { stepPage(-1); });
    connect(p.pageUp, &QToolButton::clicked, this, [this] { stepPage(+1); });
    // The clicked row and page are kept for lessonNameFor, which prefers that row when several
    // rows show the same text.
    connect(p.lessonList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        clickedItem_ = randomPanel_.lessonList->row(item);
        clickedPage_ = page_;
    });
    connect(p.setLessons, &QPushButton::clicked, this, [this] { openSettings(); });
    // A right click on the list edits the lesson selected.
    p.lessonList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(p.lessonList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QListWidgetItem* item = randomPanel_.lessonList->itemAt(at);
        const int row = item ? randomPanel_.lessonList->row(item) : randomPanel_.lessonList->currentRow();
        // A row becomes a lesson number, so row 4 on page 2 is lesson 25. With no row, 0 opens the
        // panel without touching the number field.
        openSettings(row >= 0 ? row + kLessonsPerPage * (page_ - 1) + 1 : 0);
    });
    // Up and Down keys on the list go through eventFilter below.
    p.lessonList->installEventFilter(this);
}

// The settings panel shares the row below the work areas with the other
// editing panels, one open at a time; the import, which may stay open beside
// some of them, gets a row of its own under them.
void LessonsMode::placePanel(QWidget* panel) {
    auto* grid = qobject_cast<QGridLayout*>(services_.workAreaParent.layout());
    // The panel is added only once; the indexOf test keeps a reopened panel from being added
    // again.
    if (grid && grid->indexOf(panel) < 0) grid->addWidget(panel, panel == import_ ? 3 : 1, 0);
}

// --- the lesson list of the chosen-characters panel -------------------------

void LessonsMode::setListItems(const LessonPageItems& items, int page) {
    QListWidget& list = *randomPanel_.lessonList;
    // Signals are blocked while the list is cleared and refilled, so selection handlers do not see
    // the passing states.
    const QSignalBlocker blocker(&list);
    list.clear();
    for (const std::string& lesson : items) list.addItem(shownText(lesson));
    randomPanel_.pageLabel->setText(pageLabelText(page));
    // The page buttons follow the page: Down is off on page 1 and Up is off on page 3.
    randomPanel_.pageDown->setEnabled(page > 1);
    randomPanel_.pageUp->setEnabled(page < 3);
}

void LessonsMode::showPage(int page) {
    // page_ is clamped before use, so a stored page outside 1..3 still shows a valid page.
    page_ = std::clamp(page, 1, 3);
    setListItems(book_.pageItems(page_), page_);
}

// Beeps at the ends instead of moving. A step to another page selects that page's first row.
void LessonsMode::stepPage(int step) {
    const int page = page_ + step;
    if (page < 1 || page > 3) {
        beep();
        return;
    }
    showPage(page);
    selectRow(0);
}

void LessonsMode::selectRow(int row) {
    QListWidget& list = *randomPanel_.lessonList;
    // A row outside the list clears the selection instead.
    list.setCurrentRow(row >= 0 && row < list.count() ? row : -1);
}

// Lesson `number` as the list shows it, when it is on the page shown of the local set.
void LessonsMode::updateShownLesson(int number) {
    // Does nothing while the Koch set is shown or when the lesson is on another page. Lesson 25 is
    // row 4 of page 2.
    if (book_.kochCurrent() || (number - 1) / kLessonsPerPage + 1 != page_) return;
    if (QListWidgetItem* item = randomPanel_.lessonList->item((number - 1) % kLessonsPerPage))
        item->setText(shownText(book_.localLessons()[number - 1]));
}

// Finds the row showing text on the current page. It prefers the last clicked row when that row is
// on this page and still matches, and otherwise takes the first matching row. The row is selected
// and named like "Lesson #25 (local)"; an empty string means no row matches.
QString LessonsMode::lessonNameFor(const QString& text) {
    QListWidget& list = *randomPanel_.lessonList;
    int row = -1;
    if (clickedPage_ == page_ && clickedItem_ >= 0 && clickedItem_ < list.count() &&
        list.item(clickedItem_)->text() == text)
        row = clickedItem_;
    for (int i = 0; row < 0 && i < list.count(); ++i)
        if (list.item(i)->text() == text) row = i;
    if (row < 0) return {};
    selectRow(row);
    return QStringLiteral("Lesson #%1 (%2)")
        .arg(row + kLessonsPerPage * (page_ - 1) + 1)
        .arg(book_.kochCurrent() ? QStringLiteral("Koch") : QStringLiteral("local"));
}

// Alt with Up or Down steps the page. Plain Up on the first row, or Down on the last, moves to the
// neighbouring page and selects its last or first row, with a beep at page 1 or 3. Every other key
// gets the default handling.
bool LessonsMode::eventFilter(QObject* watched, QEvent* event) {
    if (watched != randomPanel_.lessonList || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool up = key->key() == Qt::Key_Up, down = key->key() == Qt::Key_Down;
    if (!up && !down) return QObject::eventFilter(watched, event);
    const int row = randomPanel_.lessonList->currentRow();
    // setListItems always fills a page with kLessonsPerPage rows, so the last row index is fixed.
    const int last = kLessonsPerPage - 1;
    if (key->modifiers() & Qt::AltModifier) {
        stepPage(up ? -1 : +1);
        return true;
    }
    if ((up && row == 0) || (down && row == last)) {
        const int page = page_ + (up ? -1 : +1);
        if (page < 1 || page > 3) {
            beep();
            return true;
        }
        showPage(page);
        selectRow(up ? last : 0);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// --- the lesson settings panel --------------------------------------------

LessonPanelView LessonsMode::currentView() const {
    // chosenText holds the box text as UTF-8 from toStdString, and cancelSettings turns it back
    // with fromStdString.
    return {page_, clickedPage_, randomPanel_.lessonList->currentRow(), randomPanel_.choiceBox->text().toStdString()};
}

// Clears both change flags and snapshots the book, the view and the texts the list shows, so that
// Cancel can restore them.
void LessonsMode::openSettings(int lessonNumber) {
    services_.panels.opening(EditingPanel::LessonSettings);
    placePanel(settings_);
    settings_->show();
    kochListChanged_ = false;
    lessonSetChanged_ = false;
    LessonPageItems items;
    for (int i = 0; i < kLessonsPerPage; ++i) {
        QListWidgetItem* item = randomPanel_.lessonList->item(i);
        // A missing row is stored as an empty string.
        items[i] = item ? cp1252Of(item->text()) : std::string();
    }
    snapshot_ = takeLessonPanelSnapshot(book_, currentView(), items);
    // A positive number is typed into the field, and its textChanged loads that lesson through
    // numberEdited. A 0 leaves the field as it was.
    if (lessonNumber > 0) settings_->number->setText(QString::number(lessonNumber));
    settings_->number->setFocus();
    settings_->number->selectAll();
}

void LessonsMode::closeSettingsPanel() { settings_->hide(); }

void LessonsMode::numberEdited(const QString& text) {
    // An empty field clears the lesson text. A bad entry beeps. A number out of range such as "75"
    // stays and only the lesson text is cleared. Non-numeric text clears the number field, which
    // comes back here as empty and clears the lesson text too.
    const std::optional<int> number = lessonNumberFromField(cp1252Of(text));
    if (!number) {
        numero_ = 0;
        settings_->lessonText->clear();
        return;
    }
    if (*number == 0) {
        beep();
        numero_ = 0;
        bool isNumber = false;
        text.toInt(&isNumber);
        if (isNumber) settings_->lessonText->clear();
        else settings_->number->clear();
        settings_->number->setFocus();
        return;
    }
    // numero_ is the lesson that Enter will write; 0 means none.
    numero_ = *number;
    const std::string& lesson = book_.localLessons()[numero_ - 1];
    // An empty lesson appears as an empty field, not as its single space.
    settings_->lessonText->setText(isEmptyLesson(lesson) ? QString() : shownText(lesson));
}

// Takes effect at once; Cancel does not undo it.
void LessonsMode::enterLesson() {
    // Without a valid number, Enter only beeps and puts focus back on the number field.
    if (numero_ == 0) {
        beep();
        settings_->number->setFocus();
        return;
    }
    // The field text goes through lessonFieldText again, so pasted text gets the same lowering,
    // space removal and 55-character cut.
    book_.setLocalLesson(numero_, lessonFieldText(cp1252Of(settings_->lessonText->text())));
    updateShownLesson(numero_);
    const QString box = randomPanel_.choiceBox->text();
    QListWidget& list = *randomPanel_.lessonList;
    // Searching from the last row selects the last of several rows that match the box text. The
    // box is then applied again unless it is blank.
    for (int i = list.count() - 1; i >= 0; --i)
        if (list.item(i)->text() == box) {
            selectRow(i);
            break;
        }
    if (!isBlank(box)) random_.applyChosenText(box);
    settings_->number->selectAll();
    settings_->number->setFocus();
}

void LessonsMode::chooseSet(bool koch) {
    // The list is not refilled here. The page buttons are set as for page 1, which is the page
    // Exit shows when the set changed.
    book_.setKochCurrent(koch);
    settings_->koch->setChecked(koch);
    settings_->local->setChecked(!koch);
    randomPanel_.pageDown->setEnabled(false);
    randomPanel_.pageUp->setEnabled(true);
    showCurrentSetLabel();
}

void LessonsMode::showCurrentSetLabel() {
    settings_->currentSet->setText(book_.kochCurrent() ? kKochSetText : kLocalSetText);
}

// Upper case is lowered in place. setText emits textChanged again, and that second pass stores the
// order and marks it changed. The caret is put back where it was.
void LessonsMode::kochOrderEdited(const QString& text) {
    const QString lowered = text.toLower();
    if (lowered != text) {
        const int caret = settings_->kochOrder->cursorPosition();
        settings_->kochOrder->setText(lowered);  // comes back here
        settings_->kochOrder->setCursorPosition(caret);
        return;
    }
    book_.setKochOrder(cp1252Of(text));
    kochListChanged_ = true;
}

void LessonsMode::applyBoxText() {
    const QString box = randomPanel_.choiceBox->text();
    if (!isBlank(box)) random_.applyChosenText(box);
}

// lessonSetChanged_ records whether the set differs from the snapshot. StayOpen returns with the
// panel still open. RefillAndApply shows page 1, selects its first row and copies lesson 1 of the
// current set into the box before the box is applied.
void LessonsMode::exitSettings() {
    lessonSetChanged_ = book_.kochCurrent() != snapshot_.kochCurrent;
    switch (lessonPanelExit(book_, snapshot_)) {
    case LessonPanelExit::StayOpen:
        return;
    case LessonPanelExit::CloseOnly:
        closeSettingsPanel();
        return;
    case LessonPanelExit::RefillAndApply:
        showPage(1);
        selectRow(0);
        randomPanel_.choiceBox->setText(shownText(book_.currentSet()[0]));
        break;
    case LessonPanelExit::CloseAndApply:
        break;
    }
    closeSettingsPanel();
    // Both flags are cleared only when the panel actually closes.
    kochListChanged_ = false;
    lessonSetChanged_ = false;
    applyBoxText();
}

void LessonsMode::cancelSettings() {
    {
        // The two boxes and the order field are blocked while they are set back, so
        // kochOrderEdited neither rebuilds nor flags the order again. The page, clicked page, row
        // and box text come from the snapshot, and local lessons entered meanwhile stay.
        const QSignalBlocker kochBlocker(settings_->koch), localBlocker(settings_->local),
            orderBlocker(settings_->kochOrder);
        LessonPanelView view = currentView();
        const LessonPageItems items = cancelLessonPanel(book_, view, snapshot_);
        settings_->koch->setChecked(book_.kochCurrent());
        settings_->local->setChecked(!book_.kochCurrent());
        settings_->kochOrder->setText(shownText(book_.kochOrder()));
        page_ = view.lessonPage;
        clickedPage_ = view.clickedLessonPage;
        setListItems(items, page_);
        selectRow(view.itemIndex);
        randomPanel_.choiceBox->setText(QString::fromStdString(view.chosenText));
    }
    // The label follows the restored set.
    showCurrentSetLabel();
    kochListChanged_ = false;
    lessonSetChanged_ = false;
    closeSettingsPanel();
}

void LessonsMode::resetLocalLessons() {
    // Nothing changes unless the question is confirmed.
    if (!MessageDialog::ask(kResetQuestion)) return;
    book_.resetLocalLessons();
    settings_->number->clear();
    settings_->lessonText->clear();
    showPage(1);
    selectRow(0);
    // After the reset the list shows page 1 with its first row selected, and the choice panel is
    // opened again.
    random_.openChoicePanel();
}

// --- the import panel ------------------------------------------------------

void LessonsMode::openImport() {
    // Focus goes to the start-number field.
    services_.panels.opening(EditingPanel::LessonImport);
    placePanel(import_);
    import_->show();
    import_->startNumber->setFocus();
}

void LessonsMode::importFromFile() {
    // The first import starts in the Documents folder; later imports start where the last file was
    // chosen.
    if (importFolder_.isEmpty())
        importFolder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString file = chooseImportFile(importFolder_);
    if (file.isEmpty()) return;
    importFolder_ = QFileInfo(file).absolutePath();
    // The path is passed in the file system's encoding.
    const std::optional<LessonImportRead> read = readLessonImportFile(QFile::encodeName(file).toStdString());
    if (!read) {
        MessageDialog::warn(QString::fromUtf8(kCannotOpenLessonFileMessage.data(),
                                              static_cast<qsizetype>(kCannotOpenLessonFileMessage.size())));
        return;
    }
    QStringList lines;
    for (const std::string& line : read->lines) lines << shownText(line);
    // The lines read are shown even when an error ended the reading, and the warning comes after
    // them.
    import_->list->setPlainText(lines.join(u'\n'));
    if (!read->error.empty())
        MessageDialog::warn(QString::fromUtf8(read->error.data(), static_cast<qsizetype>(read->error.size())));
}

void LessonsMode::acceptImport() {
    // Beeps on every OK, before any check.
    beep();
    QStringList shown = import_->list->toPlainText().split(u'\n');
    // A final line end would add an empty last line, so "a\nb\n" splits into three parts and the
    // last one is dropped. A single empty line is kept, so applyLessonImport reports that there is
    // nothing to import.
    if (shown.size() > 1 && shown.back().isEmpty()) shown.removeLast();  // the last line's line end
    std::vector<std::string> lines;
    for (const QString& line : shown) lines.push_back(cp1252Of(line));
    const LessonImportResult result = applyLessonImport(book_, lines, cp1252Of(import_->startNumber->text()));
    // A message means nothing was written, and the panel stays open.
    if (!result.message.empty()) {
        MessageDialog::warn(QString::fromUtf8(result.message.data(), static_cast<qsizetype>(result.message.size())));
        return;
    }
    if (result.badStartNumber) {
        import_->startNumber->clear();
        import_->startNumber->setFocus();
        blinkStartNumberLabel(kBlinkTimes);
        return;
    }
    // Only the lessons written are refreshed, and only if they are on the page shown of the local
    // set.
    for (int number = result.first; number <= result.last; ++number) updateShownLesson(number);
    import_->hide();
}

// A beep and 300 ms red, three times, 300 ms apart; the window goes on meanwhile.
void LessonsMode::blinkStartNumberLabel(int left) {
    // A new blink is ignored while one is running. Each round is red for kBlinkMs and then plain
    // for kBlinkMs, counting left down, and at 0 blinking_ is cleared. The timers take the label
    // as their context, so they do not fire once the label is gone.
    if (left == kBlinkTimes && blinking_) return;
    blinking_ = left > 0;
    if (left <= 0) return;
    QLabel* label = import_->startNumberLabel;
    beep();
    label->setStyleSheet(QStringLiteral("color: red;"));
    QTimer::singleShot(kBlinkMs, label, [this, label, left] {
        label->setStyleSheet(QString());
        QTimer::singleShot(kBlinkMs, label, [this, left] { blinkStartNumberLabel(left - 1); });
    });
}

// --- mode lifecycle and settings -------------------------------------------

void LessonsMode::stop() {
    // A settings panel still visible on stop is closed through Exit, so its choices are applied.
    if (settings_->isVisible()) exitSettings();
}

void LessonsMode::putToRest(Mode) { closePanels(); }

// The settings panel closes as if by Exit; the import panel is just hidden.
void LessonsMode::closePanels() {
    closeSettingsAsByExit();
    import_->hide();
}

void LessonsMode::closeSettingsAsByExit() {
    // isHidden is false for a panel not hidden itself, even inside a hidden parent, so Exit still
    // runs in that case.
    if (!settings_->isHidden()) exitSettings();
    settings_->hide();  // Exit keeps it open while the Koch order is empty
}

void LessonsMode::ownSettings(SettingsStore& store) {
    // Each key gets a reader, called once per stored value, and a writer that returns the values
    // to store. Each reader refreshes the page shown, since it changes the book.
    store.own(
        "LESSON",
        [this](std::string_view value, std::size_t) {
            if (const auto line = parseLessonLine(value)) book_.setLocalLesson(line->number, line->text);
            showPage(page_);
        },
        [this] {
            std::vector<std::string> values;
            for (int n = 1; n <= kLessonCount; ++n)
                if (isLessonWritten(book_.localLessons()[n - 1]))
                    values.push_back(lessonLineValue(book_.localLessons()[n - 1], n));
            return values;
        });
    store.own(
        "KOCHLIST",
        [this](std::string_view value, std::size_t) {
            // The order reaches the book through the field's textChanged and kochOrderEdited,
            // which also marks it changed; afterSettingsRead clears that mark.
            settings_->kochOrder->setText(shownText(value));
            showPage(page_);
        },
        [this] { return std::vector<std::string>{book_.kochOrder()}; });
    store.own(
        "KOCHCHOICE",
        [this](std::string_view value, std::size_t) {
            // Only "Y" chooses the Koch set; the writer stores nothing when the local set is
            // current.
            chooseSet(value == "Y");
            showPage(page_);
        },
        [this] { return book_.kochCurrent() ? std::vector<std::string>{"Y"} : std::vector<std::string>{}; });
    store.own(
        "PAGE", [this](std::string_view value, std::size_t) { showPage(lessonPageFromSetting(value)); },
        [this] { return std::vector<std::string>{std::to_string(page_)}; });
}

void LessonsMode::afterSettingsRead() {
    // Clears the change mark left by reading KOCHLIST, then shows the page with every stored value
    // in place.
    kochListChanged_ = false;
    showPage(page_);
}

}  // namespace velumi
