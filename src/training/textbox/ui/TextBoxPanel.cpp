/*
 * Builds the text-box widgets on a four-row grid. The first row holds the "Enter Text" label with
 * the clear button aligned right. The editor and Replay Text each span both columns below it, and
 * the message-button row comes last. Widgets are exposed as public pointers that TextBoxMode,
 * TextReplay and TextTyping connect to.
 */
#include "training/textbox/ui/TextBoxPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace velumi {

TextBoxPanel::TextBoxPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PanelText"));

    enterTextLabel = new QLabel(QStringLiteral("Enter Text"), this);
    enterTextLabel->setObjectName(QStringLiteral("Label1"));

    clearTextButton = new QToolButton(this);
    clearTextButton->setObjectName(QStringLiteral("SpeedButtonRAZtext"));
    clearTextButton->setToolTip(QStringLiteral("Clear text"));
    clearTextButton->setIcon(QIcon(QStringLiteral(":/icons/gomme.svg")));
    clearTextButton->setAutoRaise(true);

    textEdit = new QPlainTextEdit(this);
    textEdit->setObjectName(QStringLiteral("Editcaractere"));
    textEdit->setToolTip(QStringLiteral("Only characters having a morse code are played"));
    // Tab moves the focus on instead of being inserted into the text.
    textEdit->setTabChangesFocus(true);
    textEdit->setMinimumHeight(70);

    // The '&' makes Alt+T the button's mnemonic.
    replayTextButton = new QPushButton(QStringLiteral("Replay &Text"), this);
    replayTextButton->setObjectName(QStringLiteral("ButtonReplayText"));
    replayTextButton->setToolTip(QStringLiteral("to Replay the above text"));
    replayTextButton->setEnabled(false);  // the box starts empty

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(enterTextLabel, 0, 0);
    layout->addWidget(clearTextButton, 0, 1, Qt::AlignRight);
    // The editor spans one row and both columns.
    layout->addWidget(textEdit, 1, 0, 1, 2);
    layout->addWidget(replayTextButton, 2, 0, 1, 2);
    // buildMessageRow() fills messageLabel and messageButtons, which stay null until this runs.
    layout->addWidget(buildMessageRow(), 3, 0, 1, 2);
}

QWidget* TextBoxPanel::buildMessageRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    messageLabel = new QLabel(QStringLiteral("MSG # >>"), row);
    messageLabel->setObjectName(QStringLiteral("LabelMsg"));
    layout->addWidget(messageLabel);
    // Button i is captioned and named after i + 1 (ButtonMsg1..ButtonMsg6). Its array index stays
    // zero-based, and TextBoxMode maps index i to message i + 1.
    for (int i = 0; i < kMessageCount; ++i) {
        auto* button = new QPushButton(QString::number(i + 1), row);
        button->setObjectName(QStringLiteral("ButtonMsg%1").arg(i + 1));
        // A fixed 28-pixel width keeps the six buttons compact in one row.
        button->setFixedWidth(28);
        messageButtons[static_cast<std::size_t>(i)] = button;
        layout->addWidget(button);
    }
    return row;
}

}  // namespace velumi
