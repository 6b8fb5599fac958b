#include "monitor/ui/KidsDisplay.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "audio/playback/OneShotSounds.h"
#include "monitor/ui/KidsPictures.h"
#include "monitor/ui/MonitoringPanel.h"

namespace velumi {

namespace {

QLabel* picture(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->hide();
    return label;
}

// Widgets shown or hidden have their parents' layouts done again later,
// one level per event; here it is done at once, from the panel out to the
// window, so that the window's minimum follows now.
void settleLayouts(QWidget& panel) {
    for (QWidget* widget = &panel; widget != nullptr; widget = widget->parentWidget()) {
        if (widget->layout() == nullptr) continue;
        widget->layout()->invalidate();
        widget->layout()->activate();
    }
}

}  // namespace

KidsDisplay::KidsDisplay(MonitoringPanel& panel, OneShotSounds& sounds, std::function<int()> scalePercent)
    : QObject(&panel), panel_(panel), sounds_(sounds), scalePercent_(std::move(scalePercent)) {
    side_ = new QWidget(&panel);
    side_->setObjectName(QStringLiteral("PanelKids"));
    auto* sideLayout = new QGridLayout(side_);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    const char* rabbitNames[] = {"ImageRabbit", "ImageRabbitRun1", "ImageRabbitRun2", "ImageRabbitRun3"};
    for (std::size_t i = 0; i < rabbits_.size(); ++i) {
        rabbits_[i] = picture(rabbitNames[i], side_);
        sideLayout->addWidget(rabbits_[i], 0, 0);  // one place: one of them shows
    }
    keyUp_ = picture("ImageKeyUp", side_);
    keyDown_ = picture("ImageKeyDown", side_);
    sideLayout->addWidget(keyUp_, 1, 0);
    sideLayout->addWidget(keyDown_, 1, 0);
    sideLayout->setRowStretch(2, 1);

    bottom_ = new QWidget(&panel);
    bottom_->setObjectName(QStringLiteral("PanelKidsAlphabet"));
    auto* bottomLayout = new QHBoxLayout(bottom_);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    auto* pictures = new QGridLayout;
    alphabets_[0] = picture("ImageAlphabet1", bottom_);
    alphabets_[1] = picture("ImageAlphabet2", bottom_);
    for (QLabel* label : alphabets_) pictures->addWidget(label, 0, 0);
    bottomLayout->addLayout(pictures, 1);
    alphabetChoice_ = new QScrollBar(Qt::Vertical, bottom_);
    alphabetChoice_->setObjectName(QStringLiteral("ScrollBarAlphabet"));
    alphabetChoice_->setRange(0, 1);
    alphabetChoice_->setPageStep(1);
    alphabetChoice_->setToolTip(QStringLiteral("Letters / figures and punctuation"));
    alphabetChoice_->hide();
    bottomLayout->addWidget(alphabetChoice_);
    connect(alphabetChoice_, &QScrollBar::valueChanged, this, [this](int which) { setAlphabetPicture(which); });

    side_->hide();
    bottom_->hide();
    panel.placeKidsDisplay(side_, bottom_);

    timer_.setInterval(kFrameMs);
    connect(&timer_, &QTimer::timeout, this, [this] { nextFrame(); });
}

void KidsDisplay::paintPictures(int scalePercent) {
    if (scalePercent == paintedScale_) return;
    paintedScale_ = scalePercent;
    for (int pose = 0; pose < 4; ++pose)
        rabbits_[static_cast<std::size_t>(pose)]->setPixmap(kids::rabbit(pose, scalePercent));
    keyUp_->setPixmap(kids::key(false, scalePercent));
    keyDown_->setPixmap(kids::key(true, scalePercent));
    for (int which = 0; which < 2; ++which)
        alphabets_[static_cast<std::size_t>(which)]->setPixmap(kids::alphabet(which, scalePercent));
}

void KidsDisplay::enter() {
    if (shown_) return;
    QWidget& window = *panel_.window();
    // The window as monitoring shows it, its layouts brought up to date.
    settleLayouts(panel_);
    rememberedSize_ = window.frameGeometry().size();
    const int scale = std::max(1, scalePercent_());
    paintPictures(scale);
    shown_ = true;
    timer_.stop();
    showFrame(0);
    setAlphabetPicture(alphabet_);
    alphabetChoice_->show();
    showKey(false);
    side_->show();
    bottom_->show();

    QSize size = kids::scaled(keptSize_, scale);
    if (keptSize_.width() <= 0 || keptSize_.height() <= 0) {
        // Nothing kept yet: room for the rabbit beside and the alphabet below.
        const QSize rabbit = kids::scaled(kids::kRabbitSize, scale);
        const QSize alphabet = kids::scaled(kids::kAlphabetSize, scale);
        size = rememberedSize_ + QSize(rabbit.width() + 30, alphabet.height() + 10);
    }
    resizeWindow(size);
}

void KidsDisplay::leave() {
    if (!shown_) return;
    shown_ = false;
    timer_.stop();
    sounds_.stop();
    frame_ = 0;
    for (QLabel* label : rabbits_) label->hide();
    for (QLabel* label : alphabets_) label->hide();
    keyUp_->hide();
    keyDown_->hide();
    alphabetChoice_->hide();
    side_->hide();
    bottom_->hide();
    QWidget& window = *panel_.window();
    const QSize now = window.frameGeometry().size();
    const int scale = std::max(1, scalePercent_());
    keptSize_ = QSize(static_cast<int>(std::lround(now.width() * 100.0 / scale)),
                      static_cast<int>(std::lround(now.height() * 100.0 / scale)));
    resizeWindow(rememberedSize_);
}

// The outer size, as the window's other sizes are kept (WINDIM): the frame
// is taken off for the client size. The layouts are brought up to date
// first, so that the window's minimum follows the pictures shown or hidden.
void KidsDisplay::resizeWindow(QSize outerSize) {
    QWidget& window = *panel_.window();
    settleLayouts(panel_);
    const QSize frame = window.frameGeometry().size() - window.size();
    window.resize(outerSize - frame);
}

void KidsDisplay::success() {
    if (!shown_) return;
    if (frame_ == 0) showFrame(1);
    timer_.start();
    sounds_.playSuccess();
}

void KidsDisplay::reset() {
    timer_.stop();
    if (shown_) {
        showFrame(0);
        sounds_.stop();
    }
    frame_ = 0;
}

void KidsDisplay::showKey(bool down) {
    if (!shown_) return;
    keyUp_->setVisible(!down);
    keyDown_->setVisible(down);
}

void KidsDisplay::nextFrame() { showFrame(frame_ % 3 + 1); }

void KidsDisplay::showFrame(int frame) {
    frame_ = frame;
    for (std::size_t i = 0; i < rabbits_.size(); ++i) rabbits_[i]->setVisible(static_cast<int>(i) == frame);
}

void KidsDisplay::setAlphabetPicture(int which) {
    // Kept as given (a value from the settings file goes back unchanged);
    // any value other than 1 shows the letters.
    alphabet_ = which;
    const int shown = which == 1 ? 1 : 0;
    {
        const QSignalBlocker quiet(alphabetChoice_);
        alphabetChoice_->setValue(shown);
    }
    if (!shown_) return;  // for the next time the display is shown
    alphabets_[0]->setVisible(shown == 0);
    alphabets_[1]->setVisible(shown == 1);
}

}  // namespace velumi
