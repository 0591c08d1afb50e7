/*
 * Holds the command tables of the CnPack IDE Wizards and hands them out through two accessors. The
 * first table has two levels: 22 groups, each with a parent wizard, a menu path and its own array
 * of rows, 148 rows altogether. The second is a flat list of ten editor menu commands outside
 * these groups. A grouped row gives an identifier, a caption, a description and a key text, and
 * the key text is empty in all but 19 rows. Everything here is constant text; no key is parsed and
 * no identifier is looked up.
 */
#include "element/CnWizards.h"

#include <array>

namespace quarn::shortcut::element {

namespace {

// Parent wizard CnAlignSizeWizard, "CnPack -> Form Design Wizard -> ".
constexpr std::array<TCnWizardsRow, 27> kGroup0{{
    {"CnAlignLeft", "Align Left Edges", "Align Left Edges, Enabled when Selected >= 2", ""},
    {"CnAlignRight", "Align Right Edges", "Align Right Edges, Enabled when Selected >= 2", ""},
    {"CnAlignTop", "Align Top Edges", "Align Top Edges, Enabled when Selected >= 2", ""},
    {"CnAlignBottom", "Align Bottom Edges", "Align Bottom Edges, Enabled when Selected >= 2", ""},
    {"CnAlignHCenter", "Align Horizontal Centers", "Align Horizontal Centers, Enabled when Selected >= 2", ""},
    {"CnAlignVCenter", "Align Vertical Centers", "Align Vertical Centers, Enabled when Selected >= 2", ""},
    {"CnSpaceEquH", "Space Equally Horizontally", "Space Equally Horizontally, Enabled when Selected >= 3", ""},
    {"CnSpaceEquHX", "Space Equally Horizontally by...",
     "Space Equally Horizontally by a Given Value, Enabled when Selected >= 2", ""},
    {"CnSpaceIncH", "Increase Horizontal Space", "Increase Horizontal Space, Enabled when Selected >= 2", ""},
    {"CnSpaceDecH", "Decrease Horizontal Space", "Decrease Horizontal Space, Enabled when Selected >= 2", ""},
    {"CnSpaceRemoveH", "Remove Horizontal Space", "Remove Horizontal Space, Enabled when Selected >= 2", ""},
    {"CnSpaceEquV", "Space Equally Vertically", "Space Equally Vertically, Enabled when Selected >= 3", ""},
    {"CnSpaceEquVY", "Space Equally Vertically by...",
     "Space Equally Vertically by a Given Value, Enabled when Selected >= 2", ""},
    {"CnSpaceIncV", "Increase Vertical Space", "Increase Vertical Space, Enabled when Selected >= 2", ""},
    {"CnSpaceDecV", "Decrease Vertical Space", "Decrease Vertical Space, Enabled when Selected >= 2", ""},
    {"CnSpaceRemoveV", "Remove Vertical Space", "Remove Vertical Space, Enabled when Selected >= 2", ""},
    {"CnIncWidth", "Increase Width", "", ""},
    {"CnDecWidth", "Decrease Width", "", ""},
    {"CnIncHeight", "Increase Height", "", ""},
    {"CnDecHeight", "Decrease Height", "", ""},
    {"CnMakeMinWidth", "Shrink Width to Smallest", "Shrink Width to Smallest, Enabled when Selected >= 2", ""},
    {"CnMakeMaxWidth", "Grow Width to Largest", "Grow Width to Largest, Enabled when Selected >= 2", ""},
    {"CnMakeSameWidth", "Make Same Width", "Make same width to first selected control, Enabled when Selected >= 2", ""},
    {"CnMakeMinHeight", "Shrink Height to Smallest", "Shrink Height to Smallest, Enabled when Selected >= 2", ""},
    {"CnMakeMaxHeight", "Grow Height to Largest", "Grow Height to Largest, Enabled when Selected >= 2", ""},
    {"CnMakeSameHeight", "Make Same Height", "Make same height to first selected control, Enabled when Selected >= 2",
     ""},
    {"CnMakeSameSize", "Make Same Size", "Make same size to first selected control, Enabled when Selected >= 2", ""},
}};

// Parent wizard CnAlignSizeWizard, "CnPack -> Form Design Wizard -> More... -> ".
constexpr std::array<TCnWizardsRow, 17> kGroup1{{
    {"CnParentHCenter", "Center Horizontally", "Center horizontally in parent", ""},
    {"CnParentVCenter", "Center Vertically", "Center vertically in parent", ""},
    {"CnBringToFront", "Bring to Front", "Bring control to front", ""},
    {"CnSendToBack", "Send to Back", "Send control to back", ""},
    {"CnSnapToGrid", "Snap to Grid", "Snap to grid when control remove or resize", ""},
    {"CnUseGuidelines", "Designer Guideline", "Toggle Designer Guideline", ""},
    {"CnAlignToGrid", "Align to Grid", "Align to grid", ""},
    {"CnSizeToGrid", "Size to Grid", "Size to grid", ""},
    {"CnLockControls", "Lock Controls", "", ""},
    {"CnSelectRoot", "Select Form", "Select Current Form in Current Designer", ""},
    {"CnCopyCompName", "Copy Component's Name", "Copy Selected Component's Name to Clipboard", "Ctrl+Alt+N"},
    {"CnHideComponent", "Hide Non-visual", "Hide / Display the Non-visual Component", ""},
    {"CnNonArrange", "Arrange Non-visual...", "Arrange the Non-visual Components", ""},
    {"CnListComp", "Locate Components...", "Search and Locate Components in Designer", ""},
    {"CnCompToCode", "Convert to Code...", "Convert Selected Components to Creating Code", ""},
    {"CnCompRename", "Rename Component", "", ""},
    {"CnShowFlatForm", "Float Toolbar Options...", "Float Toolbar Options", ""},
}};

// Parent wizard CnEditorWizard, "CnPack -> Code Editor Wizard -> ".
constexpr std::array<TCnWizardsRow, 26> kGroup2{{
    {"CnEditorWizardConfig", "Options...", "Configurate the Code Editor Wizard", ""},
    {"CnEditorOpenFile", "Open File...", "Search and Open File in Search Path.", "Ctrl+Alt+O"},
    {"CnEditorCodeSwap", "Eval Swap", "Swap the Contents of the Evaluation Sign in Both Sides", ""},
    {"CnEditorZoomFullScreen", "Editor FullScreen Switch", "Switch Code Editor in FullScreen and Normal Mode", ""},
    {"CnEditorCodeToString", "Convert to String", "Convert Code Block Selected to String", ""},
    {"CnEditorCodeDelBlank", "Delete Blank Lines...", "Delete Blank Lines", ""},
    {"CnEditorCodeComment", "Comment Code", "Comment Selected Code Block with //", ""},
    {"CnEditorCodeUnComment", "Uncomment Code", "Uncomment Selected Code Block Commented by //", ""},
    {"CnEditorCodeIndent", "Indent", "Indent Code Block", ""},
    {"CnEditorCodeUnIndent", "Unindent", "Unindent Code Block", ""},
    {"CnAsciiChart", "ASCII Chart", "Display ASCII Chart", ""},
    {"CnEditorInsertColor", "Insert Color", "", ""},
    {"CnEditorInsertTime", "Insert Date Time", "", ""},
    {"CnEditorCollector", "Collector", "", ""},
    {"CnEditorSortLines", "Sort Selected Lines", "", ""},
    {"CnEditorToggleUses", "Toggle Uses/Include", "Jump between Current Place and Uses/Include Part", "Ctrl+Alt+U"},
    {"CnEditorToggleVar", "Toggle Var Field", "Jump between Current Place and Var Field", "Ctrl+Shift+V"},
    {"CnEditorPrevMessage", "Previous Message Line",
     "In Editor, Jump to Previous Line Marked by Selected Item in Message View", "Alt+,"},
    {"CnEditorNextMessage", "Next Message Line", "In Editor, Jump to Next Line Marked by Selected Item in Message View",
     "Alt+."},
    {"CnEditorJumpIntf", "Jump to Intf.", "Jump to Interface", ""},
    {"CnEditorJumpImpl", "Jump to Impl.", "Jump to Implementation", ""},
    {"CnEditorJumpMatchedKeyword", "Jump to Matched Keyword", "Jump to Matched Keyword under Cursor", "Ctrl+,"},
    {"CnEditorJumpPrevIdent", "Jump to Previous Identifier", "Jump to Previous Identifier under Cursor", "Ctrl+Alt+Up"},
    {"CnEditorJumpNextIdent", "Jump to Next Identifier", "Jump to Next Identifier under Cursor", "Ctrl+Alt+Down"},
    {"CnEditorFontInc", "Zoom Larger Font", "Zoom Larger Editor Font", ""},
    {"CnEditorFontDec", "Zoom Smaller Font", "Zoom Smaller Editor Font", ""},
}};

// No parent wizard, "CnPack -> ".
constexpr std::array<TCnWizardsRow, 2> kGroup3{{
    {"CnMessageBoxWizard", "MessageBox...", "Visual Designer for MessageBox Function", ""},
    {"CnComponentSelector", "Component Selector...", "Selecting Components with Multi-mode.", ""},
}};

// Parent wizard CnTabOrderWizard, "CnPack -> Tab Orders -> ".
constexpr std::array<TCnWizardsRow, 8> kGroup4{{
    {"CnTabOrderSetCurrControl", "Components Selected", "Auto Set Tab Orders.", ""},
    {"CnTabOrderSetCurrForm", "All Components of Current Form", "Auto Set Tab Orders in the Form.", "Ctrl+="},
    {"CnTabOrderSetOpenedForm", "All Opened Forms", "Auto Set Tab Orders in All Opened Forms.", ""},
    {"CnTabOrderSetProject", "All Forms in Current Project", "Auto Set Tab Orders in Current Project.", ""},
    {"CnTabOrderSetProjectGroup", "All Forms in Current ProjectGroup", "Auto Set Tab Orders in Current ProjectGroup.",
     ""},
    {"CnTabOrderAutoReset", "Auto Update Tab Orders", "Auto Update Tab Orders after Components Moved.", ""},
    {"CnTabOrderDispTabOrder", "Display Tab Orders", "Display Tab Orders in Designing Mode.", ""},
    {"CnTabOrderConfig", "Options...", "Display Options Dialog of Tab Order Wizard", ""},
}};

// No parent wizard, "CnPack -> ".
constexpr std::array<TCnWizardsRow, 1> kGroup5{{
    {"CnBookmarkWizard", "BookMark Browser...", "Browsing BookMarks of All Opening Files", ""},
}};

// Parent wizard CnSrcTemplate, "CnPack -> Source Templates -> ".
constexpr std::array<TCnWizardsRow, 8> kGroup6{{
    {"CnSrcTemplateConfig", "Options...", "Source Templates Options", ""},
    {"CnEditorItem0", "Pascal Unit Header", "", ""},
    {"CnEditorItem1", "C/C++ Unit Header", "", ""},
    {"CnEditorItem2", "Pascal Procedure Header", "Comment for Pascal procedure", ""},
    {"CnEditorItem3", "Comment Block", "Comment block", "Ctrl+Shift+,"},
    {"CnEditorItem4", "Comment Block 2", "Comment block 2", "Ctrl+Shift+."},
    {"CnEditorItem5", "Pascal Class Definition", "New Pascal Class Definition", ""},
    {"CnEditorItem6", "Unit initialization", "initialization", ""},
}};

// Parent wizard CnMsdnWizard, "CnPack -> MSDN Help Wizard -> ".
constexpr std::array<TCnWizardsRow, 3> kGroup7{{
    {"CnMsdnWizRunConfig", "Options...", "Set MSDN wizard Options", ""},
    {"CnMsdnWizRunMsdn", "MSDN Help...", "Open MSDN help", "Alt+F1"},
    {"CnMsdnWizRunSearch", "MSDN Search...", "Open MSDN Search", "Shift+F1"},
}};

// Parent wizard CnPas2HtmlWizard, "CnPack -> Export to HTML/RTF -> ".
constexpr std::array<TCnWizardsRow, 6> kGroup8{{
    {"CnPas2HtmlWizardCopySelected", "Copy as HTML Format",
     "Convert the Current Selection to HTML Format and Copy to Clipboard", ""},
    {"CnPas2HtmlWizardExportUnit", "Export Unit...", "Export Current Unit to a HTML or RTF File", ""},
    {"CnPas2HtmlWizardExportOpened", "Export All Opened...", "Exports All Opened Units to HTML or RTF Files", ""},
    {"CnPas2HtmlWizardExportDPR", "Export Current Project...", "Export Current Project to HTML or RTF Files", ""},
    {"CnPas2HtmlWizardExportBPG", "Export Project Group...", "Export Current ProjectGroup to HTML or RTF Files", ""},
    {"CnPas2HtmlWizardConfig", "Options...", "Convert Output Options", ""},
}};

// No parent wizard, "CnPack -> ".
constexpr std::array<TCnWizardsRow, 5> kGroup9{{
    {"CnReplaceWizard", "Replace in Files...", "Replace in Files", ""},
    {"CnSourceDiffWizard", "Source Compare...", "Compare and Merge Source Files", ""},
    {"CnStatWizard", "Source Statistics...", "Source Statistics", ""},
    {"CnPrefixWizard", "Prefix Wizard...", "Rename Prefix of Components", ""},
    {"CnCorPropWizard", "Property Corrector...", "Correct Properties According to Some Customized Rules", ""},
}};

// Parent wizard CnProjectExtWizard, "CnPack -> Project Enhancements -> ".
constexpr std::array<TCnWizardsRow, 9> kGroup10{{
    {"CnProjExtExploreUnit", "Browse Current File's Dir...", "Open Current File's Directory in Windows Explorer", ""},
    {"CnProjExtExploreProject", "Browse Project Dir...", "Open Project Directory in Windows Explorer", ""},
    {"CnProjExtExploreExe", "Browse Output Dir...", "Open Output Directory in Windows Explorer", "Ctrl+\\"},
    {"CnProjExtViewUnits", "List Units...", "Display Units List in Project Group", "Ctrl+U"},
    {"CnProjExtViewForms", "List Forms...", "Display Forms List in Project Group", ""},
    {"CnProjExtListUsed", "List Used...", "Show Units that Used by Current Unit", ""},
    {"CnProjExtBackup", "Project Backup...", "Compress and Backup Project Files", ""},
    {"CnProjExtDelTemp", "Clean Temporary Files...", "Clean Temporary Files in Project", ""},
    {"CnProjExtDirBuilder", "Project Dir Builder...", "Open Project Dir Builder", ""},
}};

// No parent wizard, "CnPack -> ".
constexpr std::array<TCnWizardsRow, 1> kGroup11{{
    {"CnCommentCropperWizard", "Comments Cropper...", "Crop Comments in Source Code", ""},
}};

// Parent wizard CnRepositoryMenuWizard, "CnPack -> Repository List -> ".
constexpr std::array<TCnWizardsRow, 2> kGroup12{{
    {"CnRepositoryMenu0CnIniFilerWizard", "INI Reader and Writer", "Generate a Read and Write Unit from a INI file.",
     ""},
    {"CnRepositoryMenu1CnMemProfWizard", "CnMemProf Project",
     "Generate A Project with CnMemProf to Report Memory Usage.", ""},
}};

// No parent wizard, "CnPack -> ".
constexpr std::array<TCnWizardsRow, 1> kGroup13{{
    {"CnExplorerWizard", "Explorer...",
     "Embedded Windows Explorer. Its Functions include Filtering, Favorites and Cleaning Temporary Files.", ""},
}};

// Parent wizard CnFilesSnapshotWizard, "CnPack -> Historical Files Snapshot -> ".
constexpr std::array<TCnWizardsRow, 3> kGroup14{{
    {"CnProjExtFilesSnapshotAdd", "Create a Snapshot...", "Create a Snapshot of Opened Files", "Ctrl+Shift+W"},
    {"CnProjExtFilesSnapshotManage", "Manage Snapshot List...", "Manage Snapshot List", ""},
    {"CnProjExtFileReopen", "Open Historical Files...", "Open Historical Files", "Ctrl+Shift+O"},
}};

// No parent wizard, "CnPack -> ".
constexpr std::array<TCnWizardsRow, 2> kGroup15{{
    {"CnProcListWizard", "Procedure List...", "List All Procedures and Functions in Current Source File", "Ctrl+D"},
    {"CnUsesCleaner", "Uses Cleaner...", "Clean Unused Units Reference", ""},
}};

// Parent wizard CnIdeEnhanceMenuWizard, "CnPack -> IDE Enhancements Settings -> ".
constexpr std::array<TCnWizardsRow, 7> kGroup16{{
    {"CnIdeEnhanceMenu0CnFormEnhanceWizard", "Form Designer Enhancements", "", ""},
    {"CnIdeEnhanceMenu1CnSourceHighlight", "Source Highlight Enhancements", "Bracket Match & Structure Highlight", ""},
    {"CnIdeEnhanceMenu2CnSrcEditorEnhance", "Editor Enhancements", "", ""},
    {"CnIdeEnhanceMenu3CnPaletteEnhanceWizard", "IDE Main Form Enhancements",
     "Component Palette & Main Form Enhancements", ""},
    {"CnIdeEnhanceMenu4CnInputHelper", "Code Input Helper", "Auto Drop Down Window like Code-Insight", ""},
    {"CnIdeEnhanceMenu5CnVerEnhanceWizard", "Version Enhancements", "Version Enhancements Wizard", ""},
    {"CnIdeEnhanceMenu6CnFeedReaderWizard", "FeedReader Wizard", "Display Feed Content in Status Bar", ""},
}};

// No parent wizard, "CnPack -> ".
constexpr std::array<TCnWizardsRow, 1> kGroup17{{
    {"CnIdeBRWizard", "IDE Config Backup/Restore...", "Open Forms and Units Created by High Version IDEs.", ""},
}};

// Parent wizard CnScriptWizard, "CnPack -> Script Wizard -> ".
constexpr std::array<TCnWizardsRow, 3> kGroup18{{
    {"CnScriptForm", "Script Window...", "Show the Script Window", ""},
    {"CnScriptWizardConfig", "Script Library...", "Script Libary Window", ""},
    {"CnScriptBrowseDemo", "Browse Demo...", "Open Script Demo Directory in Windows Explorer", ""},
}};

// No parent wizard, "CnPack -> ".
constexpr std::array<TCnWizardsRow, 1> kGroup19{{
    {"CnWizConfig", "Options...", "Options of CnPack IDE Wizards", ""},
}};

// Parent wizard CnWizMultiLang, "CnPack -> Languages -> ".
constexpr std::array<TCnWizardsRow, 5> kGroup20{{
    {"Language0CHT", "???? - Chinese (Traditional, Taiwan)", "????", ""},
    {"Language1DEU", "German - German (Germany)", "German", ""},
    {"Language2ENU", "English - English (United States)", "English", ""},
    {"Language3RUS", "Russian - Russian (Russia)", "Russian", ""},
    {"Language4CHS", "???? - Chinese (Simplified, PRC)", "????", ""},
}};

// Parent wizard CnWizAbout, "CnPack -> About... -> ".
constexpr std::array<TCnWizardsRow, 10> kGroup21{{
    {"CnWizAboutHelp", "Help Topics...", "CnPack IDE Wizards Help", ""},
    {"CnWizAboutHistory", "Update History...", "CnPack IDE Wizards Update History", ""},
    {"CnWizAboutTipOfDay", "Tip of Day...", "Display the Tip of Day", ""},
    {"CnWizAboutBugReport", "Bug Report or Suggestions...", "Open the Wizards to Report Error or Send Suggestion", ""},
    {"CnWizAboutUpgrade", "Check Update...", "Check the Latest Version of CnPack IDE Wizards", ""},
    {"CnWizAboutConfigIO", "Config Import/Export...", "Load/Save the Config Info of CnPack IDE Wizards", ""},
    {"CnWizAboutUrl", "CnPack WebSite", "Access the CnPack WebSite", ""},
    {"CnWizAboutBbs", "CnPack Forum", "Access CnPack Forum", ""},
    {"CnWizAboutMail", "Email", "Write Mail to CnPack", ""},
    {"CnWizAboutAbout", "About...", "About CnPack IDE Wizards", ""},
}};

// Ties each row array to its parent wizard and menu path. Neither text identifies a group:
// CnAlignSizeWizard heads two groups, and eight groups have an empty parent and the same path
// "CnPack -> ". Every path ends in " -> ", so a caption can follow directly, as in "CnPack -> Tab
// Orders -> Options...". The comments above the arrays repeat these texts, so change both
// together. A new array has an effect only once it is entered here and the count 22 is raised.
// Numbers in identifiers are plain text, not positions: CnEditorItem0 is the second row of its
// group.
constexpr std::array<TCnWizardsGroup, 22> kGroups{{
    {"CnAlignSizeWizard", "CnPack -> Form Design Wizard -> ", kGroup0},
    {"CnAlignSizeWizard", "CnPack -> Form Design Wizard -> More... -> ", kGroup1},
    {"CnEditorWizard", "CnPack -> Code Editor Wizard -> ", kGroup2},
    {"", "CnPack -> ", kGroup3},
    {"CnTabOrderWizard", "CnPack -> Tab Orders -> ", kGroup4},
    {"", "CnPack -> ", kGroup5},
    {"CnSrcTemplate", "CnPack -> Source Templates -> ", kGroup6},
    {"CnMsdnWizard", "CnPack -> MSDN Help Wizard -> ", kGroup7},
    {"CnPas2HtmlWizard", "CnPack -> Export to HTML/RTF -> ", kGroup8},
    {"", "CnPack -> ", kGroup9},
    {"CnProjectExtWizard", "CnPack -> Project Enhancements -> ", kGroup10},
    {"", "CnPack -> ", kGroup11},
    {"CnRepositoryMenuWizard", "CnPack -> Repository List -> ", kGroup12},
    {"", "CnPack -> ", kGroup13},
    {"CnFilesSnapshotWizard", "CnPack -> Historical Files Snapshot -> ", kGroup14},
    {"", "CnPack -> ", kGroup15},
    {"CnIdeEnhanceMenuWizard", "CnPack -> IDE Enhancements Settings -> ", kGroup16},
    {"", "CnPack -> ", kGroup17},
    {"CnScriptWizard", "CnPack -> Script Wizard -> ", kGroup18},
    {"", "CnPack -> ", kGroup19},
    {"CnWizMultiLang", "CnPack -> Languages -> ", kGroup20},
    {"CnWizAbout", "CnPack -> About... -> ", kGroup21},
}};

// The fields are ordered differently from the grouped rows: name, description, complete menu path,
// key. There is no identifier, and the path already ends with the command, so nothing is to be
// appended to it. That last part can differ from the name: "Move (line) Up" is found under "Others
// -> Move Up". Seven of the ten rows have an empty description, while every row has a key. All
// four fields accept a string literal, so swapped fields would still compile. The count must match
// the rows: a smaller one does not compile, a larger one adds silent empty rows at the end.
constexpr std::array<TCnWizardsEditorMenuRow, 10> kEditorMenuRows{{
    {"Toggle Comment", "Toggle Comment Selected Code Block",
     "Editor RMC -> CnPack Editor Menu -> Comment -> Toggle Comment", "Ctrl+/"},
    {"Indent block",
     "Moves the cursor to the right one tab position / Indents the current selected block by the amount specified in "
     "the block indent setting",
     "Editor RMC -> CnPack Editor Menu -> Format -> Indent", "Tab"},
    {"Unindent block",
     "Moves the cursor to the left one tab position / Outdents the current selected block by the amount specified in "
     "the block indent setting",
     "Editor RMC -> CnPack Editor Menu -> Format -> Unindent", "Shift+Tab"},
    {"Copy word under Cursor / selected block", "", "Editor RMC -> CnPack Editor Menu -> Edit -> Copy", "Ctrl+C"},
    {"Cut selection to clipboard", "", "Editor RMC -> CnPack Editor Menu -> Edit -> Cut", "Ctrl+C"},
    {"Duplicate line", "", "Editor RMC -> CnPack Editor Menu -> Edit -> Duplicate", "Ctrl+Alt+D"},
    {"Deletes selected block or the character to the right of the cursor", "",
     "Editor RMC -> CnPack Editor Menu -> Edit -> Delete", "Del"},
    {"Move (line) Up", "", "Editor RMC -> CnPack Editor Menu -> Others -> Move Up", "Ctrl+Shift+Alt+U"},
    {"Move (line) Down", "", "Editor RMC -> CnPack Editor Menu -> Others -> Move Down", "Ctrl+Shift+Alt+D"},
    {"Delete lines", "", "Editor RMC -> CnPack Editor Menu -> Others -> Delete Lines", "Ctrl+Shift+D"},
}};

}  // namespace

// Gives the groups in menu table order, each leading on to its own rows, so a caller needs two
// nested loops to reach the commands. The parent wizard and the path exist only at group level and
// must be taken along while the rows are walked. The span refers to constant arrays that last as
// long as the program, so it can be kept without copying. The arrays are compile-time constants
// and can therefore be read even while other static objects are being initialized.
std::span<const TCnWizardsGroup> CnWizardsRegistryTable() { return kGroups; }
// Kept apart from the groups because these rows have another type, with a complete path of their
// own and no parent wizard. A caller that wants every command has to walk both tables. The span
// has the same lifetime as the program, like the one above.
std::span<const TCnWizardsEditorMenuRow> CnWizardsEditorMenuTable() { return kEditorMenuRows; }

}  // namespace quarn::shortcut::element
