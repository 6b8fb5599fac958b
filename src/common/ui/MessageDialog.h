#pragma once
// MessageDialog: the one window through which every warning and every yes/no
// question of the program is shown ("VELUMI", a message, a picture, Yes/No or
// OK, and an optional "Do not show this warning anymore" check box).
//
// Creating it
//   The main window creates its dialog first thing in its constructor, before
//   any initialisation that may warn (process priority, sound buffers, sound
//   card), and passes itself as the anchor:
//       dialog_ = new MessageDialog(this);
//   While the anchor is not shown yet the dialog is centred on the screen;
//   once it is, the dialog appears 20 px right of and 200 px below the anchor's
//   top-left corner and stays above it. Code that runs before any main window
//   exists may create a dialog without an anchor, or use the static warn() and
//   ask(), which fall back on a temporary dialog when none exists yet.
//
// Waiting
//   Message_Warning() and Confirm() return only once answered, but they keep
//   the event loop running (a nested QEventLoop): timers, sound completions and
//   the other windows stay live and may raise further warnings or questions
//   meanwhile. Requests stack up: the newest is shown; once it is answered the
//   one beneath reappears as it was and keeps waiting, and every caller gets
//   its own answer. Deleting the dialog, hiding it from code, or quitting the
//   application while requests wait answers them all with No. Callers must
//   therefore tolerate being re-entered during the call and must not assume
//   that the objects they use survive it.
//
// Tests
//   setNextAnswers() scripts the answers of the next requests: they are
//   answered at once, without showing anything and without an event loop.
//   takeShownTexts() returns the texts of the recent requests, scripted or not.

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <vector>

class QCheckBox;
class QEventLoop;
class QLabel;
class QPushButton;

namespace velumi {

class MessageDialog : public QDialog {
    Q_OBJECT

public:
    // dialogAnswer() values; OK and closing the window answer No.
    enum Answer : int { Waiting = -1, No = 0, Yes = 1 };

    // Answers a test can script; a question answered Ok is answered No.
    enum class Scripted { Yes, No, Ok, OkWithCheckBoxTicked };

    explicit MessageDialog(QWidget* anchor = nullptr);
    ~MessageDialog() override;

    // The first dialog created that is still alive, or nullptr.
    static MessageDialog* instance();

    // The window the dialog is placed against and kept above (the main window).
    void setAnchor(QWidget* anchor);
    QWidget* anchor() const { return anchor_; }

    // A warning with OK; returns once acknowledged.
    void Message_Warning(const QString& text);
    // The same with the "Do not show this warning anymore" check box;
    // returns whether the user ticked it.
    bool Message_WarningWithCheckBox(const QString& text);
    // A Yes/No question; true only for Yes.
    bool Confirm(const QString& question);

    // The same through instance(), or a temporary dialog if none exists.
    static void warn(const QString& text);
    static bool ask(const QString& question);

    // The message on screen (or the last one shown) and the answer of the
    // request on screen: Waiting while it waits, otherwise the last answer.
    QString dialogText() const;
    int dialogAnswer() const;

    // Captions in the current language; English until languages are loaded.
    void setYesCaption(const QString& caption);
    void setNoCaption(const QString& caption);
    void setOkCaption(const QString& caption);
    void setCheckBoxCaption(const QString& caption);

    // Display enlargement in percent (100..200). Kept for the display scaling,
    // which does not exist yet; it has no effect on the layout so far.
    void setEnlargePercent(int percent);
    int enlargePercent() const { return enlargePercent_; }

    // Test seam: replaces the queue of scripted answers.
    static void setNextAnswers(std::initializer_list<Scripted> answers);
    static int scriptedAnswersLeft();
    // The texts of the recent requests (the last 256), oldest first; clears them.
    static QStringList takeShownTexts();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Request {
        QString text;
        bool warning = false;
        bool checkBoxShown = false;
        bool checkBoxTicked = false;
        int answer = Waiting;
        QEventLoop* loop = nullptr;
    };

    // Where the controls were placed at creation; every message size starts here.
    struct DesignedGeometry {
        QRect label, pictures, yes, no, ok, checkBox;
        QSize window;
    };

    void buildControls();
    void recordDesignedGeometry();
    void connectButtons();

    void run(Request& request);
    bool answerFromScript(Request& request);
    static void waitFor(Request& request);
    void finish(Request& request);

    void present(Request& request);
    void display(Request& request);
    void showLayout(bool warning);
    void fitToText(const QString& text);
    QPoint restingPosition() const;
    void becomeActive();

    QWidget* anchorWindow() const;
    int linesThatFitOnScreen(int lineHeight) const;
    void answerDisplayed(int answer);
    void answerAll(int answer);
    void hideQuietly();
    void returnToQuestionLayout();

    QLabel* labelDialog_ = nullptr;
    QLabel* imageQuestion_ = nullptr;
    QLabel* imageWarning_ = nullptr;
    QPushButton* buttonYes_ = nullptr;
    QPushButton* buttonNo_ = nullptr;
    QPushButton* buttonOk_ = nullptr;
    QCheckBox* checkBoxWarningFile_ = nullptr;

    DesignedGeometry designed_;
    QPointer<QWidget> anchor_;
    std::vector<Request*> pending_;  // oldest first; each lives in its caller's frame
    Request* onScreen_ = nullptr;
    QString lastText_;
    int lastAnswer_ = No;
    int enlargePercent_ = 100;
    bool hidingQuietly_ = false;
};

}  // namespace velumi
