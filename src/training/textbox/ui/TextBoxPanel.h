#pragma once
// The text box panel of the main window: the box the user types into, its
// clear and Replay Text buttons, and the six message buttons.

#include <QWidget>

#include <array>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace velumi {

class TextBoxPanel final : public QWidget {
public:
    static constexpr int kMessageCount = 6;

    explicit TextBoxPanel(QWidget* parent = nullptr);

    QLabel* enterTextLabel = nullptr;
    QPlainTextEdit* textEdit = nullptr;
    QToolButton* clearTextButton = nullptr;
    QPushButton* replayTextButton = nullptr;
    QLabel* messageLabel = nullptr;
    std::array<QPushButton*, kMessageCount> messageButtons{};  // ButtonMsg1..ButtonMsg6

private:
    QWidget* buildMessageRow();
};

}  // namespace velumi
