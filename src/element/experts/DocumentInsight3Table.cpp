#include <array>

#include "element/DocumentInsight3.h"

namespace quarn::shortcut::element {

namespace {

// Caption, INI key, default key; the description is "Documentation -> " and the caption.
constexpr std::array<TDocumentInsightRow, 4> kDocumentInsight3Rows{{
    {"Documentation Inspector", "DocInspector", "Ctrl+Shift+D"},
    {"Documentation Explorer", "DocExplorer", "Ctrl+Alt+N"},
    {"Fold Documentation", "FoldDocs", "Ctrl+Alt+C"},
    {"Unfold Documentation", "UnfoldDocs", "Ctrl+Alt+E"},
}};

}  // namespace

std::span<const TDocumentInsightRow> DocumentInsight3Table() { return kDocumentInsight3Rows; }

}  // namespace quarn::shortcut::element
