#include "app/HelpWindow.h"

#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace velumi {

HelpWindow::HelpWindow(QWidget* mainWindow) : QWidget(mainWindow, Qt::Window), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Velumi Help"));
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    // Links to the outside open in the desktop's browser, not in here.
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(640, 520);
}

void HelpWindow::setPage(const QString& url) { page_ = url; }

void HelpWindow::showHelpTopic(int topic) {
    topic_ = topic;
    QUrl url(page_);
    if (topic > 0) url.setFragment(QStringLiteral("topic-%1").arg(topic));
    browser_->setSource(url);  // a change of fragment alone only scrolls
    if (topic > 0)
        browser_->scrollToAnchor(url.fragment());
    else
        browser_->verticalScrollBar()->setValue(0);
    show();
    raise();
    activateWindow();
}

}  // namespace velumi
