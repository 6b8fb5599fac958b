#include "common/ui/MessageDialog.h"

#include "common/Rounding.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QtDebug>
#include <algorithm>
#include <climits>
#include <deque>

namespace velumi {

namespace {

MessageDialog* firstAlive = nullptr;
std::deque<MessageDialog::Scripted> scriptedAnswers;
QStringList shownTexts;
constexpr qsizetype shownTextsKept = 256;

// The designed form, in pixels at 100 % enlargement. The label is only a few
// pixels high as designed: every line of the message adds one line height to
// it, and the pictures follow its centre by moving half as far.
constexpr QSize designedWindow{380, 108};
constexpr QRect designedPictures{16, 12, 32, 32};
constexpr QRect designedLabel{64, 24, 300, 8};
constexpr QRect designedYes{102, 44, 80, 28};
constexpr QRect designedNo{198, 44, 80, 28};
constexpr QRect designedOk{150, 44, 80, 28};
constexpr QRect designedCheckBox{64, 80, 300, 20};
constexpr QPoint offsetFromAnchor{20, 200};
// Room left on the screen for the window frame when the message is very long.
constexpr int frameAllowance = 64;

void rememberShownText(const QString& text) {
    shownTexts.append(text);
    if (shownTexts.size() > shownTextsKept) shownTexts.removeFirst();
}

// Lines the label needs for `text` word-wrapped at `width`, broken exactly as
// QLabel breaks plain text when it paints it.
int wrappedLineCount(QString text, const QFont& font, int width) {
    if (text.isEmpty()) return 0;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

QString withUnixLineEnds(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QLabel* makePicture(QWidget* parent, const char* name, QStyle::StandardPixmap which) {
    auto* picture = new QLabel(parent);
    picture->setObjectName(QLatin1String(name));
    picture->setGeometry(designedPictures);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(parent->style()->standardIcon(which, nullptr, parent).pixmap(designedPictures.size()));
    return picture;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, QRect where) {
    auto* button = new QPushButton(QLatin1String(caption), parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(where);
    return button;
}

bool haveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

MessageDialog::MessageDialog(QWidget* anchor)
    // A title and a close button only, above the other windows. The size is
    // fixed from the start, so that no window manager offers to maximise it.
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FormDialog"));
    setWindowTitle(QStringLiteral("VELUMI"));
    buildControls();
    recordDesignedGeometry();
    connectButtons();
    returnToQuestionLayout();
    if (!firstAlive) firstAlive = this;
    setAnchor(anchor);
}

MessageDialog::~MessageDialog() {
    if (firstAlive == this) firstAlive = nullptr;
    if (QWidget* window = anchorWindow()) window->removeEventFilter(this);
    // Callers still waiting leave their event loops with No; they notice that
    // the dialog is gone and do not touch it again.
    answerAll(No);
}

MessageDialog* MessageDialog::instance() { return firstAlive; }

void MessageDialog::buildControls() {
    setFixedSize(designedWindow);
    imageQuestion_ = makePicture(this, "ImageQuestion", QStyle::SP_MessageBoxQuestion);
    imageWarning_ = makePicture(this, "ImageWarning", QStyle::SP_MessageBoxWarning);

    labelDialog_ = new QLabel(this);
    labelDialog_->setObjectName(QStringLiteral("LabelDialog"));
    labelDialog_->setGeometry(designedLabel);
    labelDialog_->setTextFormat(Qt::PlainText);  // messages may quote file contents: never markup
    labelDialog_->setWordWrap(true);
    labelDialog_->setAlignment(Qt::AlignCenter);

    buttonYes_ = makeButton(this, "ButtonYes", "Yes", designedYes);
    buttonNo_ = makeButton(this, "ButtonNo", "No", designedNo);
    buttonOk_ = makeButton(this, "ButtonOK", "OK", designedOk);

    checkBoxWarningFile_ = new QCheckBox(QStringLiteral("Do not show this warning anymore"), this);
    checkBoxWarningFile_->setObjectName(QStringLiteral("CheckBoxWarningFile"));
    checkBoxWarningFile_->setGeometry(designedCheckBox);
}

void MessageDialog::recordDesignedGeometry() {
    designed_ = {labelDialog_->geometry(), imageQuestion_->geometry(), buttonYes_->geometry(),
                 buttonNo_->geometry(),    buttonOk_->geometry(),      checkBoxWarningFile_->geometry(),
                 size()};
}

void MessageDialog::connectButtons() {
    connect(buttonYes_, &QPushButton::clicked, this, [this] { answerDisplayed(Yes); });
    connect(buttonNo_, &QPushButton::clicked, this, [this] { answerDisplayed(No); });
    connect(buttonOk_, &QPushButton::clicked, this, [this] { answerDisplayed(No); });
    connect(checkBoxWarningFile_, &QCheckBox::toggled, this, [this](bool ticked) {
        if (onScreen_) onScreen_->checkBoxTicked = ticked;
    });
}

void MessageDialog::setAnchor(QWidget* anchor) {
    if (anchor_ == anchor) return;
    if (QWidget* window = anchorWindow()) window->removeEventFilter(this);
    anchor_ = anchor;
    if (QWidget* window = anchorWindow()) window->installEventFilter(this);
    // As the anchor's child the dialog stays above it (and goes with it).
    const bool wasVisible = isVisible();
    hidingQuietly_ = true;
    setParent(anchor, windowFlags());
    hidingQuietly_ = false;
    if (wasVisible) show();
}

QWidget* MessageDialog::anchorWindow() const { return anchor_ ? anchor_->window() : nullptr; }

// ---- Requests -------------------------------------------------------------

void MessageDialog::Message_Warning(const QString& text) {
    Request request{.text = text, .warning = true};
    run(request);
}

bool MessageDialog::Message_WarningWithCheckBox(const QString& text) {
    Request request{.text = text, .warning = true, .checkBoxShown = true};
    run(request);
    return request.checkBoxTicked;
}

bool MessageDialog::Confirm(const QString& question) {
    Request request{.text = question};
    run(request);
    return request.answer == Yes;
}

void MessageDialog::warn(const QString& text) {
    if (MessageDialog* dialog = instance()) {
        dialog->Message_Warning(text);
        return;
    }
    if (!haveWidgets()) {  // command-line use: the log is the only place left
        qWarning().noquote() << text;
        return;
    }
    QPointer<MessageDialog> temporary = new MessageDialog;
    temporary->Message_Warning(text);
    delete temporary.data();
}

bool MessageDialog::ask(const QString& question) {
    if (MessageDialog* dialog = instance()) return dialog->Confirm(question);
    if (!haveWidgets()) {
        qWarning().noquote() << question << "(answered No: no window can be shown)";
        return false;
    }
    QPointer<MessageDialog> temporary = new MessageDialog;
    const bool yes = temporary->Confirm(question);
    delete temporary.data();
    return yes;
}

void MessageDialog::run(Request& request) {
    request.text = withUnixLineEnds(request.text);
    rememberShownText(request.text);
    if (answerFromScript(request)) return;

    const QPointer<MessageDialog> alive(this);
    pending_.push_back(&request);
    present(request);
    waitFor(request);
    // Still waiting here means the application is quitting: that is a No.
    if (request.answer == Waiting) request.answer = No;
    if (alive) finish(request);
}

bool MessageDialog::answerFromScript(Request& request) {
    if (scriptedAnswers.empty()) return false;
    const Scripted scripted = scriptedAnswers.front();
    scriptedAnswers.pop_front();
    request.answer = (scripted == Scripted::Yes && !request.warning) ? Yes : No;
    request.checkBoxTicked = request.checkBoxShown && scripted == Scripted::OkWithCheckBoxTicked;
    lastText_ = request.text;
    lastAnswer_ = request.answer;
    return true;
}

// Static on purpose: the dialog may be deleted while the loop runs.
void MessageDialog::waitFor(Request& request) {
    QEventLoop loop;
    request.loop = &loop;
    if (request.answer == Waiting) loop.exec();
    request.loop = nullptr;
}

void MessageDialog::finish(Request& request) {
    std::erase(pending_, &request);
    if (onScreen_ == &request) onScreen_ = nullptr;
    lastText_ = request.text;
    lastAnswer_ = request.answer;
    // The newest request still waiting comes back as it was left.
    const auto next = std::find_if(pending_.rbegin(), pending_.rend(),
                                   [](const Request* r) { return r->answer == Waiting; });
    if (next != pending_.rend()) {
        present(**next);
        return;
    }
    hideQuietly();
    returnToQuestionLayout();
}

// ---- Display --------------------------------------------------------------

void MessageDialog::present(Request& request) {
    const bool wasVisible = isVisible();
    display(request);
    if (!wasVisible) {
        move(restingPosition());
        show();
    }
    becomeActive();
}

void MessageDialog::display(Request& request) {
    onScreen_ = &request;
    labelDialog_->setText(request.text);
    showLayout(request.warning);
    checkBoxWarningFile_->setVisible(request.checkBoxShown);
    checkBoxWarningFile_->setChecked(request.checkBoxTicked);
    fitToText(request.text);
}

void MessageDialog::showLayout(bool warning) {
    imageWarning_->setVisible(warning);
    imageQuestion_->setVisible(!warning);
    buttonOk_->setVisible(warning);
    buttonYes_->setVisible(!warning);
    buttonNo_->setVisible(!warning);
    QPushButton* preferred = warning ? buttonOk_ : buttonYes_;
    preferred->setDefault(true);
    preferred->setFocus();
}

void MessageDialog::returnToQuestionLayout() {
    onScreen_ = nullptr;
    showLayout(false);
    checkBoxWarningFile_->setChecked(false);
    checkBoxWarningFile_->hide();
}

// Every control starts from its designed place: the label grows by the
// message's lines, whatever sits below it moves down as much, and the pictures
// move half as far so they stay level with the message's middle.
void MessageDialog::fitToText(const QString& text) {
    const int lineHeight = labelDialog_->fontMetrics().lineSpacing();
    const int lines = std::min(wrappedLineCount(text, labelDialog_->font(), designed_.label.width()),
                               linesThatFitOnScreen(lineHeight));
    const int grow = lines * lineHeight;
    const int half = static_cast<int>(roundHalfEven(grow, 2));
    labelDialog_->setGeometry(designed_.label.adjusted(0, 0, 0, grow));
    imageQuestion_->setGeometry(designed_.pictures.translated(0, half));
    imageWarning_->setGeometry(designed_.pictures.translated(0, half));
    buttonYes_->setGeometry(designed_.yes.translated(0, grow));
    buttonNo_->setGeometry(designed_.no.translated(0, grow));
    buttonOk_->setGeometry(designed_.ok.translated(0, grow));
    checkBoxWarningFile_->setGeometry(designed_.checkBox.translated(0, grow));
    setFixedSize(designed_.window + QSize(0, grow));
}

// A very long message must not push the buttons off the screen; what does not
// fit is cut at the bottom of the label.
int MessageDialog::linesThatFitOnScreen(int lineHeight) const {
    const QWidget* reference = anchorWindow() ? anchorWindow() : this;
    const QScreen* screen = reference->screen();
    if (!screen || lineHeight <= 0) return INT_MAX;
    const int room = screen->availableGeometry().height() - designed_.window.height() - frameAllowance;
    return std::max(0, room / lineHeight);
}

QPoint MessageDialog::restingPosition() const {
    const QWidget* main = anchorWindow();
    const QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    QPoint place = (main && main->isVisible())
                       ? main->frameGeometry().topLeft() + offsetFromAnchor
                       : available.center() - QPoint(width() / 2, height() / 2);
    if (available.isValid()) {  // keep the whole dialog on the screen
        const QSize size = frameGeometry().size();
        place.setX(std::clamp(place.x(), available.left(), std::max(available.left(), available.right() + 1 - size.width())));
        place.setY(std::clamp(place.y(), available.top(), std::max(available.top(), available.bottom() + 1 - size.height())));
    }
    return place;
}

void MessageDialog::becomeActive() {
    raise();
    activateWindow();
}

// The main window coming to the front must not bury an open message.
bool MessageDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate && watched == anchorWindow() && isVisible()) {
        QMetaObject::invokeMethod(
            this, [this] { if (isVisible()) becomeActive(); }, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Answers --------------------------------------------------------------

void MessageDialog::answerDisplayed(int answer) {
    Request* request = onScreen_;
    if (!request || request->answer != Waiting) {  // shown without a request
        hideQuietly();
        return;
    }
    request->answer = answer;
    if (request->loop) request->loop->quit();
}

void MessageDialog::answerAll(int answer) {
    for (Request* request : pending_) {
        if (request->answer != Waiting) continue;
        request->answer = answer;
        if (request->loop) request->loop->quit();
    }
}

void MessageDialog::reject() { answerDisplayed(No); }

// The title-bar button answers the message on screen with No. The window goes
// at once, so an application quit is never held up by it; a request still
// waiting beneath comes back when its caller resumes.
void MessageDialog::closeEvent(QCloseEvent* event) {
    answerDisplayed(No);
    hideQuietly();
    event->accept();
}

// Hidden by other code while callers wait: nobody could answer them anymore.
void MessageDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous() && !hidingQuietly_) answerAll(No);
}

void MessageDialog::hideQuietly() {
    hidingQuietly_ = true;
    hide();
    hidingQuietly_ = false;
}

QString MessageDialog::dialogText() const { return onScreen_ ? onScreen_->text : lastText_; }

int MessageDialog::dialogAnswer() const { return onScreen_ ? onScreen_->answer : lastAnswer_; }

// ---- Captions and enlargement -----------------------------------------------

void MessageDialog::setYesCaption(const QString& caption) { buttonYes_->setText(caption); }
void MessageDialog::setNoCaption(const QString& caption) { buttonNo_->setText(caption); }
void MessageDialog::setOkCaption(const QString& caption) { buttonOk_->setText(caption); }
void MessageDialog::setCheckBoxCaption(const QString& caption) { checkBoxWarningFile_->setText(caption); }

void MessageDialog::setEnlargePercent(int percent) { enlargePercent_ = std::clamp(percent, 100, 200); }

// ---- Test seam ------------------------------------------------------------

void MessageDialog::setNextAnswers(std::initializer_list<Scripted> answers) {
    scriptedAnswers.assign(answers.begin(), answers.end());
}

int MessageDialog::scriptedAnswersLeft() { return static_cast<int>(scriptedAnswers.size()); }

QStringList MessageDialog::takeShownTexts() { return std::exchange(shownTexts, {}); }

}  // namespace velumi
