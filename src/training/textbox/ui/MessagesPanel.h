#pragma once
// messagesPanel: the six local messages, editable, each playable by a click on its
// "MSG#" label. A dock widget: it sits in the main window and can be dragged
// out to float; while it floats, its own title and "x" button give way to
// the floating window's frame.

#include "morse/LocalMessages.h"

#include <QDockWidget>
#include <QString>
#include <QTimer>

#include <array>

class QLabel;
class QLineEdit;
class QToolButton;

namespace velumi {

class MessagesPanel : public QDockWidget {
    Q_OBJECT

public:
    explicit MessagesPanel(LocalMessages& messages, QWidget* parent = nullptr);

    // Shows the panel with the focus in the first message. The main window
    // first stops a playing quiz and closes its other panels.
    void open();
    // The edit boxes show the model again (after the settings were read);
    // messageChanged() is emitted for each message.
    void reloadMessages();

signals:
    // Message i (1..6) was edited: the main window makes it the hint of
    // messageButtons i.
    void messageChanged(int i, QString text);
    // A click on "MSG#" i with message i not empty: the main window queues
    // the message (element i - 1 of the messages) and starts playback.
    void playMessageRequested(int i);
    // Hidden by its "x" button or the floating window's close button.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildTitleBar();
    QWidget* buildMessageRows();
    QLineEdit& edit(int i) { return *edits_.at(static_cast<std::size_t>(i - 1)); }
    std::string& message(int i) { return messages_.at(static_cast<std::size_t>(i - 1)); }
    void messageEdited(int i);
    void labelClicked(int i);
    void floatingChanged(bool floating);
    void useFrameOnceDropped();

    LocalMessages& messages_;
    QWidget* titleBar_ = nullptr;
    QLabel* title_ = nullptr;
    QToolButton* buttonClose_ = nullptr;
    std::array<QLineEdit*, kMessageCount> edits_{};
    std::array<QLabel*, kMessageCount> labels_{};
    // While the panel is being dragged out the mouse is held; the floating
    // window gets its frame once the button is released.
    QTimer dropWatch_;
};

}  // namespace velumi
