#pragma once
// abbreviationList: common abbreviations with their meanings; a click plays
// the abbreviation.

#include "training/lists/ui/ReferenceListView.h"

namespace velumi {

struct ReferenceListTexts;

class AbbreviationListView : public ReferenceListView {
    Q_OBJECT

public:
    // Starts with the English rows.
    explicit AbbreviationListView(QWidget* parent = nullptr);
    void build(const ReferenceListTexts& texts);

protected:
    std::string clickText(int row) const override;
};

}  // namespace velumi
