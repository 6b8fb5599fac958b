/*
 * Lays out the text entry panel in a grid. A label and a clear button sit on top, the text box
 * below them, then the replay button, then a row with one numbered button per local message. Every
 * widget gets a Qt parent inside the panel, so the raw pointers kept in its members live as long
 * as the panel does. The panel only builds and names the widgets; no signal is connected here.
 */
#include "training/TextBoxPanel.h"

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

    Label1 = new QLabel(QStringLiteral("Enter Text"), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    SpeedButtonRAZtext = new QToolButton(this);
    SpeedButtonRAZtext->setObjectName(QStringLiteral("SpeedButtonRAZtext"));
    SpeedButtonRAZtext->setToolTip(QStringLiteral("Clear text"));
    SpeedButtonRAZtext->setIcon(QIcon(QStringLiteral(":/icons/gomme.svg")));
    SpeedButtonRAZtext->setAutoRaise(true);

    Editcaractere = new QPlainTextEdit(this);
    Editcaractere->setObjectName(QStringLiteral("Editcaractere"));
    Editcaractere->setToolTip(QStringLiteral("Only characters having a morse code are played"));
    // Tab moves focus to the next control instead of typing a tab into the text.
    Editcaractere->setTabChangesFocus(true);
    Editcaractere->setMinimumHeight(70);

    ButtonReplayText = new QPushButton(QStringLiteral("Replay &Text"), this);
    ButtonReplayText->setObjectName(QStringLiteral("ButtonReplayText"));
    ButtonReplayText->setToolTip(QStringLiteral("to Replay the above text"));
    ButtonReplayText->setEnabled(false);  // the box starts empty

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Label1, 0, 0);
    // Column 1 holds only the clear button; the text box, the replay button and the message row
    // span both columns.
    layout->addWidget(SpeedButtonRAZtext, 0, 1, Qt::AlignRight);
    layout->addWidget(Editcaractere, 1, 0, 1, 2);
    layout->addWidget(ButtonReplayText, 2, 0, 1, 2);
    layout->addWidget(buildMessageRow(), 3, 0, 1, 2);
}

// Called from the constructor, which puts the returned row in the grid. ButtonMsg[i] holds the
// button labelled i + 1 and named "ButtonMsg" followed by i + 1, so ButtonMsg[0] is message 1.
QWidget* TextBoxPanel::buildMessageRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    LabelMsg = new QLabel(QStringLiteral("MSG # >>"), row);
    LabelMsg->setObjectName(QStringLiteral("LabelMsg"));
    layout->addWidget(LabelMsg);
    for (int i = 0; i < kMessageCount; ++i) {
        auto* button = new QPushButton(QString::number(i + 1), row);
        button->setObjectName(QStringLiteral("ButtonMsg%1").arg(i + 1));
        button->setFixedWidth(28);
        ButtonMsg[static_cast<std::size_t>(i)] = button;
        layout->addWidget(button);
    }
    return row;
}

}  // namespace velumi
