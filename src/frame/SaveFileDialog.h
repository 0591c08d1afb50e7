#pragma once
// The GUI's save-file dialog, which the desktop stand-in asks for a file name.
#include <QString>

#include <string>

#include "platform/Desktop.h"

namespace quarn::shortcut::frame {

// A save-file filter of the Windows form ("csv files (*.csv)|*.csv*|All files (*.*)|*.*") as a Qt file dialog
// filter ("csv files (*.csv*);;All files (*)").
QString QtFileFilter(const std::string& AWindowsFilter);
// The save dialog of the GUI, for platform::Desktop::SetSaveFileChooser.
platform::Desktop::SaveFileChooser QtSaveFileChooser();

}  // namespace quarn::shortcut::frame
