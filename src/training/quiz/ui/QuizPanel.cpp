/*
 * Builds the Quiz work area as a group box whose left column holds an options grid, a row of
 * countdown pictures and the play row, and whose right column is a report box. The constructor
 * creates every widget, stores it in the panel's public pointer fields, gives it an object name
 * and lays it out, then calls buildReportBox last, which fills `report` and its children. The face
 * pictures are painted at run time by facePicture rather than loaded. The panel connects no
 * signals: it only creates, names and arranges widgets. STOP, the countdown pictures, the
 * `expected` box and three of the four faces start hidden.
 */
#include "training/quiz/ui/QuizPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "common/ui/UpDown.h"
#include "training/quiz/QuizAnswerDelay.h"
#include "training/quiz/QuizSession.h"
#include "training/random/ui/RandomPanel.h"
#include "training/ui/CountdownPicture.h"

namespace velumi {

namespace {

// Side of each face pixmap, and also the fixed size of its label, so a face label never grows or
// shrinks with the layout.
constexpr int kFaceSize = 64;             // px
// Side passed to countdownPicture for each of the three countdown images.
constexpr int kCountdownImageSize = 72;  // px

// Picks the fill and mouth shape; Covered skips the outline, eyes and mouth entirely.
enum class Mood { Waiting, Happy, Sad, Covered };

// The faces: a round face whose mouth says how the last answer went, and a
// plain dark disc that covers them for a learner who wants no feedback.
QPixmap facePicture(Mood mood) {
    QPixmap picture(kFaceSize, kFaceSize);
    // The pixmap starts transparent so the corners outside the round disc show the widget behind
    // it.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by 3 px on every side so the 2.5 px outline is not clipped at the pixmap edge; for 64
    // px the disc spans 3 to 61.
    const QRectF disc(3, 3, kFaceSize - 6, kFaceSize - 6);
    if (mood == Mood::Covered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x20, 0x20, 0x20));
        painter.drawEllipse(disc);
        return picture;
    }
    // Waiting, and any mood that is neither Happy nor Sad, takes the third fill.
    const QColor fill = mood == Mood::Happy ? QColor(0xff, 0xd8, 0x40)
                        : mood == Mood::Sad ? QColor(0xf0, 0x80, 0x70)
                                            : QColor(0xd8, 0xe0, 0xf0);
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 2.5));
    painter.setBrush(fill);
    painter.drawEllipse(disc);
    painter.setBrush(QColor(0x30, 0x30, 0x30));
    // Eyes sit at 38% of the height, at 36% and 64% of the width; for 64 px that is y ≈ 24.3 and x
    // ≈ 23.0 and 41.0.
    const double eyeY = kFaceSize * 0.38;
    painter.drawEllipse(QPointF(kFaceSize * 0.36, eyeY), 3.5, 4.5);
    painter.drawEllipse(QPointF(kFaceSize * 0.64, eyeY), 3.5, 4.5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 3, Qt::SolidLine, Qt::RoundCap));
    // For 64 px the mouth runs from x 19.2 to 44.8 at y ≈ 43.5.
    const double left = kFaceSize * 0.3, right = kFaceSize * 0.7, mouthY = kFaceSize * 0.68;
    QPainterPath mouth(QPointF(left, mouthY));
    // Screen y grows downward, so a control point 14 px below the mouth line bends it into a smile
    // and one 12 px above bends it into a frown; any other mood gets a straight line.
    switch (mood) {
        case Mood::Happy: mouth.quadTo(QPointF(kFaceSize * 0.5, mouthY + 14), QPointF(right, mouthY)); break;
        case Mood::Sad: mouth.quadTo(QPointF(kFaceSize * 0.5, mouthY - 12), QPointF(right, mouthY)); break;
        default: mouth.lineTo(QPointF(right, mouthY)); break;
    }
    painter.drawPath(mouth);
    return picture;
}

// Labels made here share one fixed size and a pointing-hand cursor, and differ only in object name
// and mood.
QLabel* face(const char* name, Mood mood, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setPixmap(facePicture(mood));
    label->setFixedSize(kFaceSize, kFaceSize);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// Display-only boxes: read-only, and with NoFocus they are skipped when focus moves between
// widgets.
QLineEdit* readOnlyBox(const char* name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

}  // namespace

QuizPanel::QuizPanel(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("QuizGroupBox"));
    setTitle(tr("Quiz"));

    auto* countLabel = new QLabel(tr("Number of characters to play:"), this);
    count = new QSpinBox(this);
    count->setObjectName(QStringLiteral("SpinEditQuizNumber"));
    // The count's bounds and start value come from QuizSession, and the arrows move it in steps of
    // 5.
    count->setRange(QuizSession::kMinQuestionCount, QuizSession::kMaxQuestionCount);
    count->setSingleStep(5);
    count->setValue(QuizSession::kDefaultQuestionCount);
    countLabel->setBuddy(count);

    lessonName = readOnlyBox("EditCaractersQuiz", this);
    changeLesson = new QPushButton(tr("Change"), this);
    changeLesson->setObjectName(QStringLiteral("ButtonChangeLessonQuiz"));

    auto* delayLabel = new QLabel(tr("Answer time (s):"), this);
    delayEdit = readOnlyBox("EditDelay", this);
    delayEdit->setMaximumWidth(60);
    // The up-down shows its position in a box of its own, kept hidden; the
    // visible box shows the step's label.
    auto* delayPosition = new QLineEdit(this);
    delayPosition->hide();
    delayUpDown = new UpDown(delayPosition, {QuizAnswerDelay::kMinPosition, QuizAnswerDelay::kMaxPosition, 1},
                             QuizAnswerDelay::kDefaultPosition, this);
    delayUpDown->setObjectName(QStringLiteral("UpDownDelay"));
    // The visible box starts with the default position's label. QuizAnswerDelay::label is read
    // through data() and size(), so the text is built with an explicit length and needs no
    // terminating null.
    delayEdit->setText(QString::fromLatin1(QuizAnswerDelay::label(QuizAnswerDelay::kDefaultPosition).data(),
                                           static_cast<int>(QuizAnswerDelay::label(QuizAnswerDelay::kDefaultPosition).size())));

    shortenDelay = new QCheckBox(tr("Shorten delay"), this);
    shortenDelay->setObjectName(QStringLiteral("CheckBoxAbortDelay"));
    shortenDelay->setToolTip(tr("Shorten delay when answer is given"));
    variableSpeed = new QCheckBox(tr("Variable speed"), this);
    variableSpeed->setObjectName(QStringLiteral("CheckBoxVitMod"));
    variableDelay = new QCheckBox(tr("Variable delay"), this);
    variableDelay->setObjectName(QStringLiteral("CheckBoxDelayAdjust"));
    variableDelay->setEnabled(false);

    play = new PressButton(tr("PLAY"), this);
    play->setObjectName(QStringLiteral("ButtonQuizOK"));
    play->setMinimumWidth(90);
    stop = new QPushButton(tr("STOP"), this);
    stop->setObjectName(QStringLiteral("ButtonQuizStop"));
    stop->setToolTip(tr("to Stop Quiz"));
    stop->setMinimumWidth(90);
    // Only PLAY shows in the play row at start; STOP is both hidden and disabled.
    stop->hide();
    stop->setEnabled(false);

    answer = new QLineEdit(this);
    answer->setObjectName(QStringLiteral("EditReponseQuiz"));
    // The answer box takes one character, in a font 8 points larger than its default and bold.
    answer->setMaxLength(1);
    answer->setAlignment(Qt::AlignCenter);
    answer->setFixedWidth(48);
    QFont answerFont = answer->font();
    answerFont.setPointSize(answerFont.pointSize() + 8);
    answerFont.setBold(true);
    answer->setFont(answerFont);
    expected = new QLineEdit(this);
    expected->setObjectName(QStringLiteral("EditRandomQuiz"));
    expected->hide();

    equalOccurrence = new QLabel(this);
    equalOccurrence->setObjectName(QStringLiteral("LabelOccurence"));

    auto* countdownRow = new QHBoxLayout;
    countdownRow->addStretch();
    // Creates three labels numbered 1 to 3. Label `seconds` goes to index seconds - 1, and the
    // stretches on both sides centre the row.
    for (int seconds = 1; seconds <= 3; ++seconds) {
        auto* image = new QLabel(this);
        image->setObjectName(QStringLiteral("ImageChronoQuiz%1").arg(seconds));
        image->setPixmap(countdownPicture(seconds, kCountdownImageSize));
        image->hide();
        countdownImages[static_cast<std::size_t>(seconds - 1)] = image;
        countdownRow->addWidget(image);
    }
    countdownRow->addStretch();

    // Rows 0 to 5 of two columns; equalOccurrence spans both columns on row 5.
    auto* options = new QGridLayout;
    options->addWidget(countLabel, 0, 0);
    options->addWidget(count, 0, 1);
    options->addWidget(lessonName, 1, 0);
    options->addWidget(changeLesson, 1, 1);
    auto* delayRow = new QHBoxLayout;
    delayRow->addWidget(delayEdit);
    delayRow->addWidget(delayUpDown);
    delayRow->addStretch();
    options->addWidget(delayLabel, 2, 0);
    options->addLayout(delayRow, 2, 1);
    options->addWidget(shortenDelay, 3, 0);
    options->addWidget(variableSpeed, 4, 0);
    options->addWidget(variableDelay, 4, 1);
    options->addWidget(equalOccurrence, 5, 0, 1, 2);

    auto* playRow = new QHBoxLayout;
    playRow->addWidget(play);
    playRow->addWidget(stop);
    playRow->addSpacing(16);
    playRow->addWidget(answer);
    playRow->addStretch();

    auto* left = new QVBoxLayout;
    left->addLayout(options);
    left->addLayout(countdownRow);
    left->addLayout(playRow);
    left->addStretch();

    auto* layout = new QHBoxLayout(this);
    // Stretch factor 1 for both the left column and the report box, so they split the extra width
    // evenly.
    layout->addLayout(left, 1);
    // The report box is built here, after the left column, and the layout makes it the panel's
    // child.
    layout->addWidget(buildReportBox(), 1);
}

// Creates the report group box with every child parented to it, fills the report fields and
// returns the box so the constructor can place it.
QGroupBox* QuizPanel::buildReportBox() {
    report = new QGroupBox(tr("Velumi report"), this);
    report->setObjectName(QStringLiteral("GroupBoxQuiz"));

    faceWaiting = face("Visage0", Mood::Waiting, report);
    faceCorrect = face("VisageHa", Mood::Happy, report);
    faceWrong = face("VisageHo", Mood::Sad, report);
    faceCover = face("VisageNoir", Mood::Covered, report);
    // Only the waiting face is visible at first.
    faceCorrect->hide();
    faceWrong->hide();
    faceCover->hide();

    auto* markLabel = new QLabel(tr("Proficiency Score\n(Click to hide)"), report);
    mark = readOnlyBox("EditMark", report);
    // The pointing-hand cursor matches the "Click to hide" hint in the label above.
    mark->setCursor(Qt::PointingHandCursor);
    auto* reviewLabel = new QLabel(tr("These characters need more review:"), report);
    review = readOnlyBox("EditRevise", report);
    streak = new QLabel(report);
    streak->setObjectName(QStringLiteral("Label10"));
    streak->setToolTip(tr("Correct answers in a row"));
    // The streak count is grey and bottom-aligned so it sits at the foot of the faces.
    streak->setStyleSheet(QStringLiteral("color: gray;"));
    streak->setAlignment(Qt::AlignBottom);

    clearReport = new QPushButton(tr("Clear report"), report);
    clearReport->setObjectName(QStringLiteral("ButtonResetReport"));
    detailedReport = new QPushButton(tr("Detailed report"), report);
    detailedReport->setObjectName(QStringLiteral("ButtonDetailedReport"));
    markButton = new QPushButton(tr("&Mark"), report);
    markButton->setObjectName(QStringLiteral("ButtonMark"));

    auto* faces = new QHBoxLayout;
    faces->addStretch();
    // All four faces share one row. Hidden widgets take no space in a layout, so only the visible
    // face shows, centred by the stretches.
    for (QLabel* label : {faceWaiting, faceCorrect, faceWrong, faceCover}) faces->addWidget(label);
    faces->addWidget(streak);
    faces->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clearReport);
    buttons->addWidget(detailedReport);
    buttons->addWidget(markButton);

    auto* layout = new QVBoxLayout(report);
    layout->addLayout(faces);
    layout->addWidget(markLabel);
    layout->addWidget(mark);
    layout->addWidget(reviewLabel);
    layout->addWidget(review);
    layout->addLayout(buttons);
    // The trailing stretch keeps the report's widgets packed at the top.
    layout->addStretch();
    return report;
}

}  // namespace velumi
