#include "element/DDevExtensions2.h"

namespace quarn::shortcut::element {

namespace {

constexpr TDDevNodePath kNoNode{};

// Details, default key, key node, switch node, switch default.
constexpr std::array<TDDevExtensionsRow, 9> kDDevExtensions2Rows{{
    {"Extended IDE Settings", "", {"DDevExtensions", "DSUFeatures", "StructureViewSearchHotKey"}, kNoNode, true},
    {"Find Unit/Use Unit",
     "",
     {"DDevExtensions", "UnitSelector", "FindUseUnitHotKey"},
     {"DDevExtensions", "UnitSelector", "ReplaceUseUnit"},
     true},
    {"Indent text block with Tab", "Tab", kNoNode, {"DDevExtensions", "KeyBindings", "TabIndent"}, true},
    {"Extended Home", "Home", kNoNode, {"DDevExtensions", "KeyBindings", "ExtendedHome"}, true},
    {"Extended Ctrl-Left", "Ctrl+Left", kNoNode, {"DDevExtensions", "KeyBindings", "ExtendedCtrlLeftRight"}, false},
    {"Extended Ctrl-Right", "Ctrl+Right", kNoNode, {"DDevExtensions", "KeyBindings", "ExtendedCtrlLeftRight"}, false},
    {"Shift-Ctrl-Alt-Up move line/block",
     "Ctrl+Shift+Alt+Up",
     kNoNode,
     {"DDevExtensions", "KeyBindings", "MoveLineBlock"},
     true},
    {"Shift-Ctrl-Alt-Down move line/block",
     "Ctrl+Shift+Alt+Down",
     kNoNode,
     {"DDevExtensions", "KeyBindings", "MoveLineBlock"},
     true},
    {"Find declaration on Ctrl-Alt-PgUp",
     "Ctrl+Alt+PgUp",
     kNoNode,
     {"DDevExtensions", "KeyBindings", "FindDeclOnCaret"},
     true},
}};

}  // namespace

std::span<const TDDevExtensionsRow> DDevExtensions2Table() { return kDDevExtensions2Rows; }

}  // namespace quarn::shortcut::element
