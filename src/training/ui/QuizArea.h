#pragma once
// Work area of the Quiz mode: the listening quiz.

#include <QGroupBox>

#include "common/ui/PlaceholderNote.h"

namespace velumi {

class QuizArea final : public QGroupBox {
public:
    explicit QuizArea(QWidget* parent = nullptr) : QGroupBox(QStringLiteral("Quiz"), parent) {
        setObjectName(QStringLiteral("QuizGroupBox"));
        addPlaceholderNote(this, QStringLiteral("The listening quiz is not available yet."));
    }
};

}  // namespace velumi
