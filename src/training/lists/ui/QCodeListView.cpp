/*
 * Sets up the Q-code list with 30 visible rows and the English rows at construction. A click plays
 * what qCodeClickText derives from that row's stored Windows-1252 text.
 */
#include "training/lists/ui/QCodeListView.h"

#include "training/lists/ReferenceLists.h"

namespace velumi {

QCodeListView::QCodeListView(QWidget* parent) : ReferenceListView(parent) {
    setObjectName(QStringLiteral("ListCodeQ"));
    setToolTip(tr("Click on the Q code to play"));
    setVisibleRowCount(30);
    build(englishReferenceLists());
}

void QCodeListView::build(const ReferenceListTexts& texts) { setRows(buildQCodeList(texts)); }

std::string QCodeListView::clickText(int row) const {
    return qCodeClickText(rows().at(static_cast<std::size_t>(row)));
}

}  // namespace velumi
