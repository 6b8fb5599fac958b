#pragma once
// The File mode's work area (`PanelFile`): the path line, the text view
// `FileEdit` with the highlight of what has been heard, Play and Resume in
// one place, Hide/Show, "U>A", the noise, fading and drift switches, the
// status line and the loading progress; and the masked-text panel. Widgets
// only: FileMode drives them.

#include <QDialog>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace velumi {

class FileMode;
class ImpairmentButton;

// The plain-text view. The played part is painted over the text (two extra
// selections: the lines before the current one, which change once a line,
// and the current line, which changes every character), so a step of the
// highlight repaints one line of a large file and never lays it out again.
class FileView final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit FileView(QWidget* parent);

    // The played part [start, end) in view positions; end <= start shows none.
    void showPlayed(int start, int end);
    int playedStart() const { return playedStart_; }
    int playedEnd() const { return playedEnd_; }
    // The played text as the view shows it (for tests and the entry sheet).
    QString playedText() const;
    // Hidden: the background takes the text's colour and nothing is highlighted.
    void setTextHidden(bool hidden);
    bool textHidden() const { return hidden_; }
    // Keeps the end of the played part in sight while a file plays.
    bool followPlayed = false;

signals:
    // A mouse button was released over the text, the caret where it points.
    void clickedAt(int position);
    // Space or Enter: the mode decides whether it is swallowed.
    void playKey(bool& swallowed);
    // Esc in the view (never the window's Stop shortcut): the mode's.
    void escapeKey();

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void repaintHighlight();

    int playedStart_ = 0;
    int playedEnd_ = 0;
    bool hidden_ = false;
};

// A push button that reports which mouse button was released over it:
// Resume continues on the left button and restarts on the right one. The
// keyboard's click is a left release.
class ReleaseButton final : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
signals:
    void releasedWith(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Qt::MouseButton pressed_ = Qt::NoButton;
};

// "MASKED TEXT DELIMITORS": two one-character fields, OK and Cancel.
class MaskedTextPanel final : public QDialog {
    Q_OBJECT
public:
    explicit MaskedTextPanel(QWidget* parent);
    QLineEdit* startField;
    QLineEdit* endField;
    QPushButton* ok;
    QPushButton* cancel;
};

class FilePanel final : public QGroupBox {
    Q_OBJECT
public:
    explicit FilePanel(QWidget* parent);

    // The mode that drives this panel, for whoever holds only the work area.
    FileMode* mode = nullptr;

    QLabel* path;                 // PanelPathFile
    FileView* view;               // FileEdit
    QProgressBar* progress;       // ProgressBarFile: a large file is being read
    QPushButton* play;            // ButtonPlayFile
    ReleaseButton* resume;        // ButtonContinueFile
    QPushButton* hide;            // ButtonHideFile
    QToolButton* convert;         // SpeedButtonUFT8
    ImpairmentButton* noise;      // SpeedButtonNoiseFile
    ImpairmentButton* fading;     // SpeedButtonQSBFile
    ImpairmentButton* drift;      // SpeedButtonDriftFile
    QLabel* status;               // LabelwordsFile
};

}  // namespace velumi
