#pragma once
// The help viewer: the help page of the current language in a window of its
// own, opened at the section of a topic number (anchors "topic-N").

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace velumi {

class HelpWindow final : public QWidget {
public:
    // The English page, bundled with the program.
    static QString defaultPage() { return QStringLiteral("qrc:/help/velumi_en.html"); }

    explicit HelpWindow(QWidget* mainWindow);

    // The page of the current language; takes effect at the next topic.
    void setPage(const QString& url);
    // Shows the window at `topic`; 0 opens the contents at the top.
    void showHelpTopic(int topic);

    int currentTopic() const { return topic_; }
    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_;
    QString page_ = defaultPage();
    int topic_ = 0;
};

}  // namespace velumi
