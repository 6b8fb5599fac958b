/*
 * The panel edits shortcuts, a one-character key tied to a text of up to kMaxTextLength
 * characters. A changed key is lower-cased and checked for surrogates, then decideKeyField, judged
 * against the character pool, fills the text field and sets the radio buttons. Create also stays
 * disabled while the full notice shows. Text edits go through decideTextField with the current
 * key, which may rewrite the field, beep, or both. Enter converts the text to Windows-1252 and
 * acts on planEnter's answer; each successful change emits shortcutsChanged.
 */
#include "morse/ui/ShortcutPanel.h"

#include "common/ui/Beep.h"
#include "common/ui/MessageDialog.h"
#include "morse/Cp1252.h"
#include "morse/Shortcuts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace velumi {
namespace {

}  // namespace

ShortcutPanel::ShortcutPanel(ShortcutTable& shortcuts, const CharacterPool& pool, QWidget* parent)
    : QFrame(parent), shortcuts_(shortcuts), pool_(pool) {
    setObjectName(QStringLiteral("PanelLocalShortcut"));
    setFrameShape(QFrame::StyledPanel);
    buildControls();
    modes_ = std::make_unique<EditModeButtons>(*radioCreate_, *radioDelete_, *radioModify_);
    connectControls();
}

ShortcutPanel::~ShortcutPanel() = default;

void ShortcutPanel::buildControls() {
    auto* title = new QLabel(tr("SHORTCUT PROCESSING"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);

    editKey_ = makeField(this, "EditShortcut", 2);
    // The key field takes one QChar, set after makeField, which leaves the length free.
    editKey_->setMaxLength(1);
    // No length limit on the field itself: a text grown past 36 characters
    // is cut with a beep rather than silently refused.
    editText_ = makeField(this, "EditShortcutText", static_cast<int>(ShortcutTable::kMaxTextLength) + 1);
    radioCreate_ = makeRadio(this, "RadioButtonShortcutCreate", tr("Create"));
    radioDelete_ = makeRadio(this, "RadioButtonShortcutDelete", tr("Delete"));
    radioModify_ = makeRadio(this, "RadioButtonShortcutModify", tr("Modify"));
    buttonEnter_ = makeButton(this, "ButtonShortcutEnter", tr("Enter"));
    buttonExit_ = makeButton(this, "ButtonShortcutExit", tr("Exit"));

    labelFull_ = new QLabel(this);
    labelFull_->setObjectName(QStringLiteral("LabelShortcutPlein"));
    // Plain text, so the single ampersand left by ampersandCaption is shown as it stands.
    labelWarning_ = new QLabel(ampersandCaption(tr("Standard && local characters cannot be shortcuts")), this);
    labelWarning_->setObjectName(QStringLiteral("Labelshortcutwarning"));
    labelWarning_->setTextFormat(Qt::PlainText);

    auto* grid = new QGridLayout(this);
    grid->addWidget(title, 0, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Input a printable character"), this), 1, 0, 1, 2);
    grid->addWidget(editKey_, 2, 0);
    grid->addWidget(labelWarning_, 2, 1);
    grid->addWidget(new QLabel(tr("Input the associated text (max 36)"), this), 3, 0, 1, 2);
    grid->addWidget(editText_, 4, 0, 1, 2);

    auto* radios = new QHBoxLayout;
    radios->addWidget(radioCreate_);
    radios->addWidget(radioDelete_);
    radios->addWidget(radioModify_);
    radios->addStretch();
    grid->addLayout(radios, 5, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(buttonEnter_);
    buttons->addWidget(buttonExit_);
    buttons->addWidget(labelFull_, 1);
    grid->addLayout(buttons, 6, 0, 1, 2);
}

void ShortcutPanel::connectControls() {
    // textChanged for the key, so setText and clear also run keyChanged; the text field uses
    // textEdited, so setText from applyDecision does not refilter it.
    connect(editKey_, &QLineEdit::textChanged, this, &ShortcutPanel::keyChanged);
    connect(editText_, &QLineEdit::textEdited, this, &ShortcutPanel::textEdited);
    connect(buttonEnter_, &QPushButton::clicked, this, &ShortcutPanel::enterClicked);
    connect(buttonExit_, &QPushButton::clicked, this, &ShortcutPanel::exit);
}

void ShortcutPanel::open(const QString& key) {
    if (!key.isEmpty()) editKey_->setText(key);
    showFullNotice();
    show();
    raise();
    editKey_->setFocus();
}

void ShortcutPanel::exit() {
    // This clear runs keyChanged with an empty key before the buttons are unticked.
    editKey_->clear();
    editText_->clear();
    modes_->untickAll();
    hide();
    emit closed();
}

// "Table pleine !!!!" is shown as it stands in every language, and Create is
// unavailable while it shows.
void ShortcutPanel::showFullNotice() {
    const bool full = shortcuts_.isFull();
    labelFull_->setText(full ? QString::fromLatin1(ShortcutTable::kFullNotice) : QString());
    if (full) {
        // Unticked before it is disabled: ticked() still reports a disabled but checked button,
        // and Enter would then ask for a Create.
        radioCreate_->setChecked(false);
        radioCreate_->setEnabled(false);
    }
}

// Reads the label, not the table, so Create follows what showFullNotice or resetPanel last
// displayed.
bool ShortcutPanel::fullNoticeShown() const { return !labelFull_->text().isEmpty(); }

// Changes that clear the field come back here with an empty field.
void ShortcutPanel::keyChanged() {
    // setText re-enters this slot with the lowered text, so the decision is made once.
    if (forceLowerCase(*editKey_)) return;
    const QString text = editKey_->text();
    if (holdsSurrogate(text)) {
        editKey_->clear();
        refuseInput(*editKey_);
        return;
    }
    applyDecision(shortcuts_.decideKeyField(toUtf8(text), pool_));
}

void ShortcutPanel::applyDecision(const ShortcutKeyDecision& decision) {
    using Action = ShortcutKeyDecision::Action;
    // Create needs both the decision's consent and no full notice showing.
    const bool createAllowed = decision.createEnabled && !fullNoticeShown();
    switch (decision.action) {
        case Action::Empty:
            modes_->set(createAllowed, true, true);
            break;
        case Action::RefuseSpace:
        case Action::RefuseReserved:
        case Action::RefuseUnusable:
            // clear() re-enters keyChanged with an empty key before the beep.
            editKey_->clear();
            refuseInput(*editKey_);
            break;
        case Action::Existing:
            editText_->setText(fromUtf8(decision.text));
            modes_->set(false, true, true);
            break;
        case Action::New:
            editText_->clear();
            // With the table full, all three buttons end disabled and none ticked.
            modes_->set(createAllowed, false, false, createAllowed ? EditMode::Create : EditMode::None);
            break;
    }
}

void ShortcutPanel::textEdited() {
    const QString text = editText_->text();
    const int caret = editText_->cursorPosition();
    const ShortcutTextDecision d =
        ShortcutTable::decideTextField(toUtf8(text.left(caret)), toUtf8(text.mid(caret)), currentKey());
    // A rewrite and a beep are decided apart: the text may change silently, or the beep may come
    // with the text unchanged.
    if (d.changed) setFieldText(*editText_, fromUtf8(d.text), static_cast<int>(d.caret));
    if (d.beep) refuseInput(*editText_);
}

unsigned char ShortcutPanel::currentKey() const {
    const FieldCharacter field = readFieldCharacter(toUtf8(editKey_->text()));
    // 0 stands for any key field that does not hold one usable character, including an empty one.
    return field.kind == FieldCharacter::Kind::Character ? field.c : 0;
}

void ShortcutPanel::enterClicked() {
    const unsigned char key = currentKey();
    const std::string text = utf8ToCp1252(toUtf8(editText_->text()));
    switch (shortcuts_.planEnter(modes_->ticked(), key, text, pool_)) {
        case ShortcutEnterAction::Refuse: return refuseInput(*editKey_);
        // A full table only beeps, leaving the focus where it is.
        case ShortcutEnterAction::RefuseFull: return beep();
        case ShortcutEnterAction::AskConfirmation:
            if (confirmBuiltInOverride()) createShortcut(key, text);
            return;
        case ShortcutEnterAction::Create: return createShortcut(key, text);
        case ShortcutEnterAction::Modify: return modifyShortcut(key, text);
        case ShortcutEnterAction::Delete: return deleteShortcut(key);
    }
}

// The question keeps the event loop running: the panel may be closed, or even
// destroyed, before the answer comes.
bool ShortcutPanel::confirmBuiltInOverride() {
    const QPointer<ShortcutPanel> self(this);
    const bool yes = MessageDialog::ask(
        tr("This character has already a built-in Morse code. Do you confirm the creation as shortcut ?"));
    if (!self) return false;
    // A refused confirmation starts over with an empty panel.
    if (!yes) resetPanel();
    return yes;
}

void ShortcutPanel::createShortcut(unsigned char key, const std::string& text) {
    // A failed creation only beeps, without moving the focus.
    if (!shortcuts_.create(key, text)) return beep();
    showFullNotice();
    // Unlike the local-character panel, nothing is ticked after a creation.
    modes_->set(false, true, true);
    editKey_->setFocus();
    emit shortcutsChanged();
}

void ShortcutPanel::modifyShortcut(unsigned char key, const std::string& text) {
    if (!shortcuts_.modify(key, text)) return refuseInput(*editKey_);
    editKey_->setFocus();
    emit shortcutsChanged();
}

void ShortcutPanel::deleteShortcut(unsigned char key) {
    if (!shortcuts_.remove(key)) return refuseInput(*editKey_);
    // A deletion frees a slot, so resetPanel also clears the full notice.
    resetPanel();
    emit shortcutsChanged();
}

// After a Delete or a refused confirmation: notice and fields cleared, the
// three radio buttons unticked and enabled, the focus in the key field.
void ShortcutPanel::resetPanel() {
    labelFull_->clear();
    editKey_->clear();
    editText_->clear();
    // labelFull_ is already empty here, and this enables Create even if the full notice had
    // disabled it. It also overrides whatever keyChanged set when editKey_ was cleared.
    modes_->set(true, true, true);
    editKey_->setFocus();
}

}  // namespace velumi
