#pragma once
// qCodeList: the Q codes with their meanings; a click plays the code.

#include "training/lists/ui/ReferenceListView.h"

namespace velumi {

struct ReferenceListTexts;

class QCodeListView : public ReferenceListView {
    Q_OBJECT

public:
    // Starts with the English rows.
    explicit QCodeListView(QWidget* parent = nullptr);
    void build(const ReferenceListTexts& texts);

protected:
    std::string clickText(int row) const override;
};

}  // namespace velumi
