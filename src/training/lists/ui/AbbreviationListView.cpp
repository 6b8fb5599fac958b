/*
 * Shows the abbreviation list, starting with the English texts, and turns a click on a row into
 * the abbreviation that abbreviationClickText extracts.
 */
#include "training/lists/ui/AbbreviationListView.h"

#include "training/lists/ReferenceLists.h"

namespace velumi {

AbbreviationListView::AbbreviationListView(QWidget* parent) : ReferenceListView(parent) {
    setObjectName(QStringLiteral("ListAbreviations"));
    setToolTip(tr("Click on the abreviation to play"));
    setVisibleRowCount(31);
    build(englishReferenceLists());
}

void AbbreviationListView::build(const ReferenceListTexts& texts) { setRows(buildAbbreviationList(texts)); }

// at() throws std::out_of_range for a row outside the stored rows.
std::string AbbreviationListView::clickText(int row) const {
    return abbreviationClickText(rows().at(static_cast<std::size_t>(row)));
}

}  // namespace velumi
