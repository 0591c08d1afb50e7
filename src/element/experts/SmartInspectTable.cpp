#include <array>

#include "element/SmartInspect.h"

namespace quarn::shortcut::element {

namespace {

// Details, key, description: an explanation, a line break and the command's menu path.
constexpr std::array<experts::TFixedExpertRow, 6> kSmartInspectRows{{
    {"Instrument Unit", "Ctrl+Alt+I",
     "Opens a dialog and allows you to select which methods should be instrumented or uninstrumented.\r\n"
     "SmartInspect -> Instrument Unit..."},
    {"Instrument Current Method", "Ctrl+Alt+N",
     "Instruments the method where your text cursor is positioned.\r\nSmartInspect -> Instrument Current Method"},
    {"Uninstrument Current Method", "Ctrl+Alt+J",
     "Uninstruments the method where your text cursor is positioned.\r\n"
     "SmartInspect -> Uninstrument Current Method"},
    {"Instrument All Methods", "Ctrl+Alt+A",
     "Instruments all methods and functions in the current unit.\r\nSmartInspect -> Instrument All Methods"},
    {"Uninstrument All Methods", "Ctrl+Alt+X",
     "Uninstruments all methods and functions in the current unit.\r\nSmartInspect -> Uninstrument All Methods"},
    {"Update All Methods", "Ctrl+Alt+U",
     "Updates the method names in the Enter- and LeaveMethod calls of all instrumented methods and functions in "
     "the current unit.\r\nSmartInspect -> Update All Methods"},
}};

}  // namespace

std::span<const experts::TFixedExpertRow> SmartInspectTable() { return kSmartInspectRows; }

}  // namespace quarn::shortcut::element
