#pragma once
// What a user does to the panels and lists under test: clicks on list rows
// and labels, typing into fields, finding controls by objectName.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace velumi::testing {

template <class T = QWidget>
T* control(const QObject& parent, const char* name) {
    T* widget = parent.findChild<T*>(QLatin1String(name));
    if (!widget) ADD_FAILURE() << "no control named " << name;
    return widget;
}

// Presses and releases `button` over `row`, scrolling it into view first.
inline void clickRow(QListWidget& list, int row, Qt::MouseButton button = Qt::LeftButton) {
    list.scrollToItem(list.item(row));
    const QPoint at = list.visualItemRect(list.item(row)).center();
    QTest::mouseClick(list.viewport(), button, {}, at);
}

// Types `text` one character at a time, as key presses carrying that
// character (QTest::keyClicks only knows ASCII).
inline void typeText(QWidget& widget, const QString& text) {
    for (int i = 0; i < text.size(); ++i) {
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length - 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QCoreApplication::sendEvent(&widget, &press);
        QCoreApplication::sendEvent(&widget, &release);
    }
}

inline void typeInto(QLineEdit& field, const QString& text) {
    field.setFocus();
    typeText(field, text);
}

inline void click(QWidget& parent, const char* buttonName) {
    if (auto* button = control<QAbstractButton>(parent, buttonName)) button->click();
}

}  // namespace velumi::testing
