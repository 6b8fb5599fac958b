/*
 * The panel edits the user's local characters by passing each field change to LocalCharacters and
 * acting on the decision it returns. A typed character is lower-cased and checked for surrogates,
 * then decideCharacterField's answer fills the code and comment fields and sets which radio
 * buttons are enabled or ticked. Code and comment edits pass through caret-aware filters that drop
 * refused input with a beep. Enter converts the three fields to Windows-1252 and asks planEnter
 * what the ticked mode leads to, possibly after a confirmation. Every successful change emits
 * tablesChanged, and a repeating QTimer flashes the warning label.
 */
#include "morse/ui/LocalCharacterPanel.h"

#include "common/ui/Beep.h"
#include "common/ui/MessageDialog.h"
#include "morse/Cp1252.h"
#include "morse/LocalCharacters.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace velumi {
namespace {

// The warning flashes red and back three times, 300 ms each.
constexpr int kFlashPhaseMs = 300;
// Six ticks of 300 ms: flashWarning paints phase 0 red, ticks bring phases 1, 3 and 5 normal and 2
// and 4 red, and the sixth tick stops the timer with the label normal, 1.8 s in all.
constexpr int kFlashPhases = 6;

}  // namespace

LocalCharacterPanel::LocalCharacterPanel(LocalCharacters& locals, const ShortcutTable& shortcuts, QWidget* parent)
    : QFrame(parent), locals_(locals), shortcuts_(shortcuts) {
    setObjectName(QStringLiteral("PanelLocalCharacters"));
    setFrameShape(QFrame::StyledPanel);
    buildControls();
    // Must follow buildControls, because it binds references to the three radio buttons, which are
    // null before.
    modes_ = std::make_unique<EditModeButtons>(*radioCreate_, *radioDelete_, *radioModify_);
    connectControls();
    // The timer is not single-shot, so it keeps ticking until nextFlashPhase stops it.
    flashTimer_.setInterval(kFlashPhaseMs);
}

LocalCharacterPanel::~LocalCharacterPanel() = default;

void LocalCharacterPanel::buildControls() {
    auto* title = new QLabel(tr("LOCAL CHARACTER ENTRY"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);

    editCharacter_ = makeField(this, "EditLocalCharacter", 2, 1);
    editCode_ = makeField(this, "EditLocalCode", 11, static_cast<int>(LocalCharacters::kMaxCodeLength));
    // Dots and dashes are hard to count in a proportional font.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setBold(true);
    editCode_->setFont(fixed);
    // Overrides the width makeField took from the proportional font: eleven dashes in the bold
    // fixed font plus 16 pixels of margin.
    editCode_->setFixedWidth(QFontMetrics(fixed).horizontalAdvance(QString(11, QLatin1Char('-'))) + 16);
    editComment_ = makeField(this, "EditLocalComment", 23, static_cast<int>(LocalCharacters::kMaxCommentLength));
    radioCreate_ = makeRadio(this, "RadioButtonLocalCreate", tr("Create"));
    radioDelete_ = makeRadio(this, "RadioButtonLocalDelete", tr("Delete"));
    radioModify_ = makeRadio(this, "RadioButtonLocalModify", tr("Modify"));
    buttonEnter_ = makeButton(this, "ButtonLocalCaractereEnter", tr("Enter"));
    buttonExit_ = makeButton(this, "ButtonLocalCaractereExit", tr("Exit"));

    labelFull_ = new QLabel(this);
    labelFull_->setObjectName(QStringLiteral("LabelLocalPlein"));
    labelWarning_ = new QLabel(tr("Standard characters cannot be modified (pages 1 and 2 of Alphabet)"), this);
    labelWarning_->setObjectName(QStringLiteral("LabelLocalWarning"));
    labelWarning_->setWordWrap(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(title, 0, 0, 1, 2);
    grid->addWidget(editCharacter_, 1, 0);
    grid->addWidget(new QLabel(tr("<= Input a printable character"), this), 1, 1);
    grid->addWidget(editCode_, 2, 0);
    grid->addWidget(new QLabel(tr("<= Input the dot/dash code"), this), 2, 1);
    grid->addWidget(editComment_, 3, 0);
    grid->addWidget(new QLabel(tr("<= Comment"), this), 3, 1);

    auto* radios = new QHBoxLayout;
    radios->addWidget(radioCreate_);
    radios->addWidget(radioDelete_);
    radios->addWidget(radioModify_);
    radios->addStretch();
    grid->addLayout(radios, 4, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(buttonEnter_);
    buttons->addWidget(buttonExit_);
    buttons->addWidget(labelFull_, 1);
    grid->addLayout(buttons, 5, 0, 1, 2);
    grid->addWidget(labelWarning_, 6, 0, 1, 2);
}

void LocalCharacterPanel::connectControls() {
    // The character field listens to textChanged, which also fires on setText and clear, so open,
    // the lower-casing and every clearing pass through characterChanged. Code and comment use
    // textEdited, so the setText calls in applyDecision do not run their filters again.
    connect(editCharacter_, &QLineEdit::textChanged, this, &LocalCharacterPanel::characterChanged);
    connect(editCode_, &QLineEdit::textEdited, this, &LocalCharacterPanel::codeEdited);
    connect(editComment_, &QLineEdit::textEdited, this, &LocalCharacterPanel::commentEdited);
    connect(buttonEnter_, &QPushButton::clicked, this, &LocalCharacterPanel::enterClicked);
    connect(buttonExit_, &QPushButton::clicked, this, &LocalCharacterPanel::exit);
    connect(&flashTimer_, &QTimer::timeout, this, &LocalCharacterPanel::nextFlashPhase);
}

void LocalCharacterPanel::open(const QString& character) {
    // An empty argument keeps whatever the field already holds. setText reaches characterChanged
    // through textChanged.
    if (!character.isEmpty()) editCharacter_->setText(character);
    showFullNotice();
    show();
    raise();
    editCharacter_->setFocus();
}

void LocalCharacterPanel::exit() {
    clearFields();
    // clearFields has already run characterChanged with an empty field, which may tick or enable
    // buttons; untickAll then leaves none ticked.
    modes_->untickAll();
    hide();
    emit closed();
}

// Changes that clear the field come back here with an empty field, which
// re-enables the three radio buttons.
void LocalCharacterPanel::characterChanged() {
    // setText inside forceLowerCase re-enters this slot with the lowered text, so returning here
    // means the decision is made once, on that text.
    if (forceLowerCase(*editCharacter_)) return;
    const QString text = editCharacter_->text();
    // clear() re-enters this slot with an empty field before the beep.
    if (holdsSurrogate(text)) {
        editCharacter_->clear();
        refuseInput(*editCharacter_);
        return;
    }
    applyDecision(locals_.decideCharacterField(toUtf8(text), shortcuts_));
}

void LocalCharacterPanel::applyDecision(const LocalCharacterDecision& decision) {
    using Action = LocalCharacterDecision::Action;
    switch (decision.action) {
        // Reached also through the clear() calls of the refusal cases below, so a refused
        // character ends with all three buttons enabled.
        case Action::Empty:
            modes_->set(true, true, true);
            break;
        case Action::RefuseStandard:
            editCharacter_->clear();
            refuseInput(*editCharacter_);
            // Only a standard character gets the flashing warning on top of the beep.
            flashWarning();
            break;
        case Action::RefuseSpace:
        case Action::RefuseShortcutKey:
        case Action::RefuseUnusable:
            editCharacter_->clear();
            refuseInput(*editCharacter_);
            break;
        case Action::Existing:
            editCode_->setText(QString::fromStdString(decision.code));
            editComment_->setText(fromUtf8(decision.comment));
            // The character already exists, so Create is disabled and nothing is ticked.
            modes_->set(false, true, true);
            break;
        case Action::New:
            editCode_->clear();
            editComment_->clear();
            // An unknown character can only be created, so Create is the only enabled button and
            // comes ticked.
            modes_->set(true, false, false, EditMode::Create);
            break;
    }
}

void LocalCharacterPanel::codeEdited() {
    // applyFieldFilter returns true only when the filter removed something, which is the refusal
    // that beeps.
    if (applyFieldFilter(*editCode_, &LocalCharacters::decideCodeField)) refuseInput(*editCode_);
}

void LocalCharacterPanel::commentEdited() {
    if (applyFieldFilter(*editComment_, &LocalCharacters::decideCommentField)) refuseInput(*editComment_);
}

LocalCharacterFields LocalCharacterPanel::currentFields() const {
    LocalCharacterFields fields;
    // When the field does not hold exactly one usable character, fields.character keeps its
    // default value and planEnter judges that.
    const FieldCharacter field = readFieldCharacter(toUtf8(editCharacter_->text()));
    if (field.kind == FieldCharacter::Kind::Character) fields.character = field.c;
    // LocalCharacters receives code and comment in Windows-1252, not in the UTF-8 the fields give.
    fields.code = utf8ToCp1252(toUtf8(editCode_->text()));
    fields.comment = utf8ToCp1252(toUtf8(editComment_->text()));
    return fields;
}

void LocalCharacterPanel::enterClicked() {
    const LocalCharacterFields fields = currentFields();
    switch (locals_.planEnter(modes_->ticked(), fields, shortcuts_)) {
        case LocalEnterAction::Refuse: return refuseInput(*editCharacter_);
        // A full table only beeps; the focus stays where it is.
        case LocalEnterAction::RefuseFull: return beep();
        case LocalEnterAction::AskConfirmation: {
            // Creates only if the user said yes and the panel still exists.
            if (confirmBuiltInOverride()) createCharacter(fields);
            return;
        }
        case LocalEnterAction::Create: return createCharacter(fields);
        case LocalEnterAction::Modify: return modifyCharacter(fields);
        case LocalEnterAction::Delete: return deleteCharacter(fields.character);
    }
}

// The question keeps the event loop running: the panel may be closed, or even
// destroyed, before the answer comes.
bool LocalCharacterPanel::confirmBuiltInOverride() {
    // QPointer turns null if the panel is destroyed while the dialog is open, so the check below
    // comes before any member is touched.
    const QPointer<LocalCharacterPanel> self(this);
    const bool yes = MessageDialog::ask(
        tr("This character has already a built-in Morse code. Do you confirm its creation as local ?"));
    if (!self) return false;
    if (!yes) {
        clearFields();
        modes_->untickAll();
        editCharacter_->setFocus();
    }
    return yes;
}

void LocalCharacterPanel::createCharacter(const LocalCharacterFields& fields) {
    // After a creation the table count has changed, hence the notice refresh; the character now
    // exists, so only Delete and Modify are enabled, Modify ticked.
    if (!locals_.create(fields)) return refuseInput(*editCharacter_);
    showFullNotice();
    modes_->set(false, true, true, EditMode::Modify);
    editCharacter_->setFocus();
    emit tablesChanged();
}

void LocalCharacterPanel::modifyCharacter(const LocalCharacterFields& fields) {
    if (!locals_.modify(fields)) return refuseInput(*editCharacter_);
    editCharacter_->setFocus();
    emit tablesChanged();
}

void LocalCharacterPanel::deleteCharacter(unsigned char character) {
    if (!locals_.remove(character)) return refuseInput(*editCharacter_);
    // A deletion leaves room, so the full notice goes without asking isFull.
    labelFull_->clear();
    // Clearing the character field re-enters characterChanged with an empty field.
    clearFields();
    modes_->untickAll();
    editCharacter_->setFocus();
    emit tablesChanged();
}

void LocalCharacterPanel::clearFields() {
    editCharacter_->clear();
    editCode_->clear();
    editComment_->clear();
}

void LocalCharacterPanel::showFullNotice() {
    labelFull_->setText(locals_.isFull() ? tr("The local characters page is full !") : QString());
}

// Timer driven, so the window stays live and a new refusal during a flash
// simply starts it again.
void LocalCharacterPanel::flashWarning() {
    // Resetting the phase makes a new refusal during a flash restart the full three flashes;
    // start() on a running timer restarts its interval too.
    flashPhase_ = 0;
    setWarningRed(true);
    flashTimer_.start();
}

void LocalCharacterPanel::nextFlashPhase() {
    ++flashPhase_;
    if (flashPhase_ >= kFlashPhases) flashTimer_.stop();
    // Red on the even phases 2 and 4 only; from phase 6 on it stays normal.
    setWarningRed(flashPhase_ < kFlashPhases && flashPhase_ % 2 == 0);
}

void LocalCharacterPanel::setWarningRed(bool red) {
    // With red false the label gets the panel's palette unchanged, which drops the red colour.
    QPalette colours = palette();
    if (red) colours.setColor(QPalette::WindowText, Qt::red);
    labelWarning_->setPalette(colours);
}

}  // namespace velumi
