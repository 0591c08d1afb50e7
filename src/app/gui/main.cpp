#include "app/gui/GuiShell.h"

int main(int argc, char** argv) { return quarn::app::RunGui(argc, argv); }
