/*
 * Builds and drives the quiz report window. The constructor lays out the heading labels, a row of
 * sort and save buttons, a five-column grid, the confusions memo and the saved-as label, then
 * wires the buttons. setReport hands over the statistics and code table the window reads. Each
 * sort reorders the statistics themselves and then calls refresh, which rebuilds every grid row
 * and confusion line from them. save writes those same rows through saveQuizReport under
 * reportFolder and shows the resulting path.
 */
#include "training/ui/QuizReportWindow.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStandardPaths>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "common/ui/MessageDialog.h"
#include "morse/MorseTables.h"
#include "training/quiz/QuizStatistics.h"

namespace velumi {
namespace {

// These are the designed widths in grid order: column 0 holds the character under a blank header,
// followed by code, played, errors and success.
constexpr std::array<int, 5> kColumnWidths{20, 96, 74, 71, 83};  // px at 100 %
constexpr int kRowHeight = 24;                                   // px

// QString::fromStdString reads the bytes as UTF-8, which is how the report texts and headings are
// held here.
QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

// The button is owned by parent, and the caller places it in a layout.
QToolButton* toolButton(const char* name, const QString& caption, const QString& hint, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(hint);
    return button;
}

}  // namespace

QuizReportWindow::QuizReportWindow(QWidget* mainWindow)
    : SecondaryWindow(mainWindow, "TFormReport", QStringLiteral("QUIZ - Report"), {500, 560}) {
    // The default is evaluated at each save, so the documents folder is looked up then. Callers
    // may replace reportFolder.
    reportFolder = [] { return defaultReportFolder(); };

    lessonName = new QLabel(this);
    lessonName->setObjectName(QStringLiteral("Label1"));
    QFont bold = lessonName->font();
    bold.setBold(true);
    lessonName->setFont(bold);
    equalOccurrence = new QLabel(this);
    equalOccurrence->setObjectName(QStringLiteral("Label2"));
    answerSpeed = new QLabel(this);
    answerSpeed->setObjectName(QStringLiteral("StaticTextQuizVitesse"));

    sortAlphabeticalButton = toolButton("SpeedButtonTrrAZ", QStringLiteral("A..Z"), tr("Sort A..Z"), this);
    sortAscendingButton =
        toolButton("SpeedButtonTriMinMax", QStringLiteral("% \u2191"), tr("Sort by success, lowest first"), this);
    sortDescendingButton =
        toolButton("SpeedButtonMaxmin", QStringLiteral("% \u2193"), tr("Sort by success, highest first"), this);
    saveButton = toolButton("SpeedButtonSave", tr("Save"), tr("Save the report"), this);

    grid = new QTableWidget(0, 5, this);
    grid->setObjectName(QStringLiteral("StringGridReport"));
    // Column 0 holds the character itself and has no header text.
    grid->setHorizontalHeaderLabels({QString(), texts_.code.c_str(), texts_.played.c_str(), texts_.errors.c_str(),
                                     texts_.success.c_str()});
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // The rows are the quiz's statistics: an edited cell would not be what
    // the sorts and the save use.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    for (int column = 0; column < 5; ++column)
        grid->setColumnWidth(column, kColumnWidths[static_cast<std::size_t>(column)]);
    // A fixed-pitch family keeps the dots and dashes of the code column aligned from row to row.
    // The style hint lets Qt substitute a typewriter font when none is named Monospace.
    QFont codeFont = grid->font();
    codeFont.setFamily(QStringLiteral("Monospace"));
    codeFont.setStyleHint(QFont::TypeWriter);
    grid->setFont(codeFont);

    auto* confusionsLabel = new QLabel(fromUtf8(texts_.confusionsHeader) + QStringLiteral(":"), this);
    confusions = new QPlainTextEdit(this);
    confusions->setObjectName(QStringLiteral("MemoConfusions"));
    confusions->setReadOnly(true);
    confusions->setMaximumHeight(90);
    savedAs = new QLabel(this);
    savedAs->setObjectName(QStringLiteral("LabelSavedAs"));
    savedAs->setWordWrap(true);
    savedAs->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sortAlphabeticalButton);
    buttons->addWidget(sortAscendingButton);
    buttons->addWidget(sortDescendingButton);
    buttons->addStretch();
    buttons->addWidget(saveButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lessonName);
    layout->addWidget(equalOccurrence);
    layout->addWidget(answerSpeed);
    layout->addLayout(buttons);
    layout->addWidget(grid, 1);
    layout->addWidget(confusionsLabel);
    layout->addWidget(confusions);
    layout->addWidget(savedAs);

    connect(sortAlphabeticalButton, &QToolButton::clicked, this, &QuizReportWindow::sortAlphabetical);
    connect(sortAscendingButton, &QToolButton::clicked, this, &QuizReportWindow::sortBySuccessAscending);
    connect(sortDescendingButton, &QToolButton::clicked, this, &QuizReportWindow::sortBySuccessDescending);
    connect(saveButton, &QToolButton::clicked, this, &QuizReportWindow::save);
}

// This only builds the path to the Velumi subfolder; nothing is created here.
QString QuizReportWindow::defaultReportFolder() {
    // On Linux this is the XDG documents folder (user-dirs.dirs), else ~/Documents.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty result means Qt found no documents location, so the home folder's Documents is used
    // instead, whether or not it exists.
    if (documents.isEmpty()) documents = QDir::home().filePath(QStringLiteral("Documents"));
    return QDir(documents).filePath(QStringLiteral("Velumi"));
}

// This only stores the pointers; nothing is redrawn until showReport, a sort or refresh runs.
// Either pointer may be null: refresh then shows no rows or blank codes, and save does nothing.
void QuizReportWindow::setReport(QuizStatistics* statistics, const MorseTable* table) {
    statistics_ = statistics;
    table_ = table;
}

void QuizReportWindow::setHeading(const QuizReportHeading& heading) {
    lessonName->setText(fromUtf8(heading.lessonName));
    equalOccurrence->setText(fromUtf8(heading.equalOccurrence));
    answerSpeed->setText(fromUtf8(heading.answerSpeed));
}

void QuizReportWindow::showReport() {
    setWindowTitle(QStringLiteral("QUIZ - Report"));
    // Sorting first replaces any order left from an earlier showing, and it also refills the grid,
    // because every sort ends with refresh.
    sortAlphabetical();
    grid->scrollToTop();
    // The screen the window is on is used, else the primary screen; with neither, the window stays
    // where it was.
    if (const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect area = shownOn->availableGeometry();
        // right() is the area's last pixel column, hence the +1. For example, on a 1920 px area at
        // x 0, a 500 px frame goes to x 1420. The current y is kept unless it lies above the
        // area's top.
        move(area.right() - frameGeometry().width() + 1, std::max(area.top(), y()));
    }
    show();
    raise();
}

void QuizReportWindow::refresh() {
    const std::vector<QuizCharacterRow> none;
    // Without statistics the local empty vector is used, so the grid ends with no rows rather than
    // stale ones.
    const std::vector<QuizCharacterRow>& rows = statistics_ ? statistics_->rows() : none;
    grid->setRowCount(static_cast<int>(rows.size()));
    QString confusionLines;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QuizCharacterRow& row = rows[i];
        const std::string code = table_ ? table_->code(row.character) : std::string();
        const std::array<QString, 5> cells{fromUtf8(quizReportCharacter(row.character)),
                                          fromUtf8(quizReportCodeCell(code)), QString::number(row.played),
                                          QString::number(row.errors), QString::number(row.successPercent())};
        for (int column = 0; column < 5; ++column) {
            // Each cell gets a new item; setItem deletes any item it replaces, so repeated
            // refreshes do not pile up items.
            auto* item = new QTableWidgetItem(cells[static_cast<std::size_t>(column)]);
            // Played, errors and success are numbers and are right aligned.
            if (column >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(static_cast<int>(i), column, item);
        }
        const std::string line = quizConfusionLine(row, texts_);
        // A row whose confusion line is empty adds nothing.
        if (!line.empty()) confusionLines += fromUtf8(line) + u'\n';
    }
    // trimmed drops the newline after the last line.
    confusions->setPlainText(confusionLines.trimmed());
    // Long codes (figures, punctuation) need more than the designed width.
    grid->resizeColumnToContents(1);
    // The column is fitted to its contents, then raised back to the 96 px design width if the
    // contents were narrower, so it only ever grows.
    grid->setColumnWidth(1, std::max(grid->columnWidth(1), kColumnWidths[1]));
}

// This reorders the statistics themselves, not just the view. With no statistics, only the redraw
// happens.
void QuizReportWindow::sortAlphabetical() {
    if (statistics_) statistics_->sortAlphabetical();
    refresh();
}

void QuizReportWindow::sortBySuccessAscending() {
    if (statistics_) statistics_->sortBySuccessAscending();
    refresh();
}

void QuizReportWindow::sortBySuccessDescending() {
    if (statistics_) statistics_->sortBySuccessDescending();
    refresh();
}

void QuizReportWindow::save() {
    // With no statistics, no table or no rows, the method returns without writing a file or
    // showing a message.
    if (!statistics_ || !table_ || statistics_->empty()) return;
    // The time is read once, so the report text and the save get the same stamp.
    const QDateTime at = currentTime();
    const QuizReportStamp stamp{at.date().year(), at.date().month(), at.date().day(), at.time().hour(),
                                at.time().minute()};
    const std::string bytes = quizReportText(*statistics_, *table_, stamp, texts_);
    const std::filesystem::path folder(QFile::encodeName(reportFolder()).toStdString());
    const QuizReportSaveResult result = saveQuizReport(folder, stamp, bytes);
    // A reported error, or a result without a path, counts as failure; lastSavedPath and the
    // saved-as label keep their earlier values.
    if (result.error || result.path.empty()) {
        MessageDialog::warn(tr("Can't create Quiz file"));
        return;
    }
    // decodeName reverses the encodeName used for the folder, so the shown path reads as the
    // user's own file name.
    lastSavedPath_ = QFile::decodeName(QByteArray::fromStdString(result.path.string()));
    savedAs->setText(tr("Saved as ") + lastSavedPath_);
    MessageDialog::warn(tr("Saved as ") + lastSavedPath_);
}

}  // namespace velumi
