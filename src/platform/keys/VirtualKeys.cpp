/*
 * Defines the constant key table: one row for each pairing of a virtual-key code with a constant
 * name, giving its description and the consumers that examine it. Codes without a constant name
 * keep a row too, so the codes run from 0x01 to 0xFE without a gap. Three rows for 0x15 and two
 * for 0x19 turn 254 codes into 257 rows, so an index is not simply the code less one: 0x14 is at
 * 19, but 0x41 is at 67. A consumer walks the rows and asks CheckedBy whether a row concerns it.
 * Adding a row means raising VirtualKeyCount as well.
 */
#include "platform/keys/VirtualKeys.h"

namespace quarn::platform::keys {

namespace {
// The empty set: its bits are 0, so Contains fails for both consumers and a walk that filters on
// CheckedBy passes the row over. SHIFT, CTRL and ALT themselves (0x10 to 0x12) carry it, since
// they take part in a combination as modifier bits rather than as the key. Having a display name
// is a separate matter: PAUSE and CAPS LOCK are named in the shortcut table but are not examined.
// Both constants must stay constexpr, because the constinit table below is built from them and
// would not compile with values computed at start-up.
constexpr TChecks kNone{};
// Both bits set: 1 << 0 for Elements and 1 << 1 for Matrix give 3. Every examined row uses this
// one constant, so changing it changes all of them; a key meant for a single consumer needs a set
// of its own. A walk that tries each such row with all eight entries of TModifterCheckingOrder
// makes 109 * 8 = 872 combinations, and each further row adds eight. Each of these codes also has
// a name in the shortcut table. Keep that so for a new one, or KeyName returns an empty text for
// it; digits and letters have no constant name here to fall back on.
constexpr TChecks kBoth{TCheck::Elements, TCheck::Matrix};
}  // namespace

// Constant-initialised, so it is complete before any start-up code of another unit can read it.
constinit const std::array<TVirtualKeyDetail, VirtualKeyCount> TVirtualKeys = {{
    // code, constant name, description, checked by; the comment gives the row's index
    {0x01, "VK_LBUTTON", "Left mouse button", kNone},  // 0
    {0x02, "VK_RBUTTON", "Right mouse button", kNone},  // 1
    {0x03, "VK_CANCEL", "Control-break processing", kNone},  // 2
    {0x04, "VK_MBUTTON", "Middle mouse button", kNone},  // 3
    {0x05, "VK_XBUTTON1", "X1 mouse button", kNone},  // 4
    {0x06, "VK_XBUTTON2", "X2 mouse button", kNone},  // 5
    {0x07, "", "Undefined", kNone},  // 6
    {0x08, "VK_BACK", "BACKSPACE key", kBoth},  // 7
    {0x09, "VK_TAB", "TAB key", kBoth},  // 8
    {0x0A, "", "Reserved", kNone},  // 9
    {0x0B, "", "Reserved", kNone},  // 10
    {0x0C, "VK_CLEAR", "CLEAR key", kBoth},  // 11
    {0x0D, "VK_RETURN", "ENTER key", kBoth},  // 12
    {0x0E, "", "Undefined", kNone},  // 13
    {0x0F, "", "Undefined", kNone},  // 14
    {0x10, "VK_SHIFT", "SHIFT key", kNone},  // 15
    {0x11, "VK_CONTROL", "CTRL key", kNone},  // 16
    {0x12, "VK_MENU", "ALT key", kNone},  // 17
    {0x13, "VK_PAUSE", "PAUSE key", kNone},  // 18
    {0x14, "VK_CAPITAL", "CAPS LOCK key", kNone},  // 19
    {0x15, "VK_KANA", "IME Kana mode", kNone},  // 20
    {0x15, "VK_HANGUEL", "IME Hanguel mode (maintained for compatibility; use VK_HANGUL)", kNone},  // 21
    {0x15, "VK_HANGUL", "IME Hangul mode", kNone},  // 22
    {0x16, "", "Undefined", kNone},  // 23
    {0x17, "VK_JUNJA", "IME Junja mode", kNone},  // 24
    {0x18, "VK_FINAL", "IME final mode", kNone},  // 25
    {0x19, "VK_HANJA", "IME Hanja mode", kNone},  // 26
    {0x19, "VK_KANJI", "IME Kanji mode", kNone},  // 27
    {0x1A, "", "Undefined", kNone},  // 28
    {0x1B, "VK_ESCAPE", "ESC key", kBoth},  // 29
    {0x1C, "VK_CONVERT", "IME convert", kBoth},  // 30
    {0x1D, "VK_NONCONVERT", "IME nonconvert", kNone},  // 31
    {0x1E, "VK_ACCEPT", "IME accept", kNone},  // 32
    {0x1F, "VK_MODECHANGE", "IME mode change request", kNone},  // 33
    {0x20, "VK_SPACE", "SPACEBAR", kBoth},  // 34
    {0x21, "VK_PRIOR", "PAGE UP key", kBoth},  // 35
    {0x22, "VK_NEXT", "PAGE DOWN key", kBoth},  // 36
    {0x23, "VK_END", "END key", kBoth},  // 37
    {0x24, "VK_HOME", "HOME key", kBoth},  // 38
    {0x25, "VK_LEFT", "LEFT ARROW key", kBoth},  // 39
    {0x26, "VK_UP", "UP ARROW key", kBoth},  // 40
    {0x27, "VK_RIGHT", "RIGHT ARROW key", kBoth},  // 41
    {0x28, "VK_DOWN", "DOWN ARROW key", kBoth},  // 42
    {0x29, "VK_SELECT", "SELECT key", kBoth},  // 43
    {0x2A, "VK_PRINT", "PRINT key", kBoth},  // 44
    {0x2B, "VK_EXECUTE", "EXECUTE key", kBoth},  // 45
    {0x2C, "VK_SNAPSHOT", "PRINT SCREEN key", kBoth},  // 46
    {0x2D, "VK_INSERT", "INS key", kBoth},  // 47
    {0x2E, "VK_DELETE", "DEL key", kBoth},  // 48
    {0x2F, "VK_HELP", "HELP key", kBoth},  // 49
    {0x30, "", "0 key", kBoth},  // 50
    {0x31, "", "1 key", kBoth},  // 51
    {0x32, "", "2 key", kBoth},  // 52
    {0x33, "", "3 key", kBoth},  // 53
    {0x34, "", "4 key", kBoth},  // 54
    {0x35, "", "5 key", kBoth},  // 55
    {0x36, "", "6 key", kBoth},  // 56
    {0x37, "", "7 key", kBoth},  // 57
    {0x38, "", "8 key", kBoth},  // 58
    {0x39, "", "9 key", kBoth},  // 59
    {0x3A, "", "Undefined", kNone},  // 60
    {0x3B, "", "Undefined", kNone},  // 61
    {0x3C, "", "Undefined", kNone},  // 62
    {0x3D, "", "Undefined", kNone},  // 63
    {0x3E, "", "Undefined", kNone},  // 64
    {0x3F, "", "Undefined", kNone},  // 65
    {0x40, "", "Undefined", kNone},  // 66
    {0x41, "", "A key", kBoth},  // 67
    {0x42, "", "B key", kBoth},  // 68
    {0x43, "", "C key", kBoth},  // 69
    {0x44, "", "D key", kBoth},  // 70
    {0x45, "", "E key", kBoth},  // 71
    {0x46, "", "F key", kBoth},  // 72
    {0x47, "", "G key", kBoth},  // 73
    {0x48, "", "H key", kBoth},  // 74
    {0x49, "", "I key", kBoth},  // 75
    {0x4A, "", "J key", kBoth},  // 76
    {0x4B, "", "K key", kBoth},  // 77
    {0x4C, "", "L key", kBoth},  // 78
    {0x4D, "", "M key", kBoth},  // 79
    {0x4E, "", "N key", kBoth},  // 80
    {0x4F, "", "O key", kBoth},  // 81
    {0x50, "", "P key", kBoth},  // 82
    {0x51, "", "Q key", kBoth},  // 83
    {0x52, "", "R key", kBoth},  // 84
    {0x53, "", "S key", kBoth},  // 85
    {0x54, "", "T key", kBoth},  // 86
    {0x55, "", "U key", kBoth},  // 87
    {0x56, "", "V key", kBoth},  // 88
    {0x57, "", "W key", kBoth},  // 89
    {0x58, "", "X key", kBoth},  // 90
    {0x59, "", "Y key", kBoth},  // 91
    {0x5A, "", "Z key", kBoth},  // 92
    {0x5B, "VK_LWIN", "Left Windows key (Natural keyboard)", kNone},  // 93
    {0x5C, "VK_RWIN", "Right Windows key (Natural keyboard)", kNone},  // 94
    {0x5D, "VK_APPS", "Applications key (Natural keyboard)", kNone},  // 95
    {0x5E, "", "Reserved", kNone},  // 96
    {0x5F, "VK_SLEEP", "Computer Sleep key", kNone},  // 97
    {0x60, "VK_NUMPAD0", "Numeric keypad 0 key", kBoth},  // 98
    {0x61, "VK_NUMPAD1", "Numeric keypad 1 key", kBoth},  // 99
    {0x62, "VK_NUMPAD2", "Numeric keypad 2 key", kBoth},  // 100
    {0x63, "VK_NUMPAD3", "Numeric keypad 3 key", kBoth},  // 101
    {0x64, "VK_NUMPAD4", "Numeric keypad 4 key", kBoth},  // 102
    {0x65, "VK_NUMPAD5", "Numeric keypad 5 key", kBoth},  // 103
    {0x66, "VK_NUMPAD6", "Numeric keypad 6 key", kBoth},  // 104
    {0x67, "VK_NUMPAD7", "Numeric keypad 7 key", kBoth},  // 105
    {0x68, "VK_NUMPAD8", "Numeric keypad 8 key", kBoth},  // 106
    {0x69, "VK_NUMPAD9", "Numeric keypad 9 key", kBoth},  // 107
    {0x6A, "VK_MULTIPLY", "Multiply key", kBoth},  // 108
    {0x6B, "VK_ADD", "Add key", kBoth},  // 109
    {0x6C, "VK_SEPARATOR", "Separator key", kBoth},  // 110
    {0x6D, "VK_SUBTRACT", "Subtract key", kBoth},  // 111
    {0x6E, "VK_DECIMAL", "Decimal key", kBoth},  // 112
    {0x6F, "VK_DIVIDE", "Divide key", kBoth},  // 113
    {0x70, "VK_F1", "F1 key", kBoth},  // 114
    {0x71, "VK_F2", "F2 key", kBoth},  // 115
    {0x72, "VK_F3", "F3 key", kBoth},  // 116
    {0x73, "VK_F4", "F4 key", kBoth},  // 117
    {0x74, "VK_F5", "F5 key", kBoth},  // 118
    {0x75, "VK_F6", "F6 key", kBoth},  // 119
    {0x76, "VK_F7", "F7 key", kBoth},  // 120
    {0x77, "VK_F8", "F8 key", kBoth},  // 121
    {0x78, "VK_F9", "F9 key", kBoth},  // 122
    {0x79, "VK_F10", "F10 key", kBoth},  // 123
    {0x7A, "VK_F11", "F11 key", kBoth},  // 124
    {0x7B, "VK_F12", "F12 key", kBoth},  // 125
    {0x7C, "VK_F13", "F13 key", kBoth},  // 126
    {0x7D, "VK_F14", "F14 key", kBoth},  // 127
    {0x7E, "VK_F15", "F15 key", kBoth},  // 128
    {0x7F, "VK_F16", "F16 key", kBoth},  // 129
    {0x80, "VK_F17", "F17 key", kBoth},  // 130
    {0x81, "VK_F18", "F18 key", kBoth},  // 131
    {0x82, "VK_F19", "F19 key", kBoth},  // 132
    {0x83, "VK_F20", "F20 key", kBoth},  // 133
    {0x84, "VK_F21", "F21 key", kBoth},  // 134
    {0x85, "VK_F22", "F22 key", kBoth},  // 135
    {0x86, "VK_F23", "F23 key", kBoth},  // 136
    {0x87, "VK_F24", "F24 key", kBoth},  // 137
    {0x88, "", "Unassigned", kNone},  // 138
    {0x89, "", "Unassigned", kNone},  // 139
    {0x8A, "", "Unassigned", kNone},  // 140
    {0x8B, "", "Unassigned", kNone},  // 141
    {0x8C, "", "Unassigned", kNone},  // 142
    {0x8D, "", "Unassigned", kNone},  // 143
    {0x8E, "", "Unassigned", kNone},  // 144
    {0x8F, "", "Unassigned", kNone},  // 145
    {0x90, "VK_NUMLOCK", "NUM LOCK key", kNone},  // 146
    {0x91, "VK_SCROLL", "SCROLL LOCK key", kNone},  // 147
    {0x92, "", "OEM specific", kNone},  // 148
    {0x93, "", "OEM specific", kNone},  // 149
    {0x94, "", "OEM specific", kNone},  // 150
    {0x95, "", "OEM specific", kNone},  // 151
    {0x96, "", "OEM specific", kNone},  // 152
    {0x97, "", "Unassigned", kNone},  // 153
    {0x98, "", "Unassigned", kNone},  // 154
    {0x99, "", "Unassigned", kNone},  // 155
    {0x9A, "", "Unassigned", kNone},  // 156
    {0x9B, "", "Unassigned", kNone},  // 157
    {0x9C, "", "Unassigned", kNone},  // 158
    {0x9D, "", "Unassigned", kNone},  // 159
    {0x9E, "", "Unassigned", kNone},  // 160
    {0x9F, "", "Unassigned", kNone},  // 161
    {0xA0, "VK_LSHIFT", "Left SHIFT key", kNone},  // 162
    {0xA1, "VK_RSHIFT", "Right SHIFT key", kNone},  // 163
    {0xA2, "VK_LCONTROL", "Left CONTROL key", kNone},  // 164
    {0xA3, "VK_RCONTROL", "Right CONTROL key", kNone},  // 165
    {0xA4, "VK_LMENU", "Left MENU key", kNone},  // 166
    {0xA5, "VK_RMENU", "Right MENU key", kNone},  // 167
    {0xA6, "VK_BROWSER_BACK", "Browser Back key", kNone},  // 168
    {0xA7, "VK_BROWSER_FORWARD", "Browser Forward key", kNone},  // 169
    {0xA8, "VK_BROWSER_REFRESH", "Browser Refresh key", kNone},  // 170
    {0xA9, "VK_BROWSER_STOP", "Browser Stop key", kNone},  // 171
    {0xAA, "VK_BROWSER_SEARCH", "Browser Search key", kNone},  // 172
    {0xAB, "VK_BROWSER_FAVORITES", "Browser Favorites key", kNone},  // 173
    {0xAC, "VK_BROWSER_HOME", "Browser Start and Home key", kNone},  // 174
    {0xAD, "VK_VOLUME_MUTE", "Volume Mute key", kNone},  // 175
    {0xAE, "VK_VOLUME_DOWN", "Volume Down key", kNone},  // 176
    {0xAF, "VK_VOLUME_UP", "Volume Up key", kNone},  // 177
    {0xB0, "VK_MEDIA_NEXT_TRACK", "Next Track key", kNone},  // 178
    {0xB1, "VK_MEDIA_PREV_TRACK", "Previous Track key", kNone},  // 179
    {0xB2, "VK_MEDIA_STOP", "Stop Media key", kNone},  // 180
    {0xB3, "VK_MEDIA_PLAY_PAUSE", "Play/Pause Media key", kNone},  // 181
    {0xB4, "VK_LAUNCH_MAIL", "Start Mail key", kNone},  // 182
    {0xB5, "VK_LAUNCH_MEDIA_SELECT", "Select Media key", kNone},  // 183
    {0xB6, "VK_LAUNCH_APP1", "Start Application 1 key", kNone},  // 184
    {0xB7, "VK_LAUNCH_APP2", "Start Application 2 key", kNone},  // 185
    {0xB8, "", "Reserved", kNone},  // 186
    {0xB9, "", "Reserved", kNone},  // 187
    {0xBA, "VK_OEM_1",
     "Used for miscellaneous characters; it can vary by keyboard. For the US standard keyboard, the ';:' key",
     kBoth},  // 188
    {0xBB, "VK_OEM_PLUS", "For any country/region, the '+' key", kBoth},  // 189
    {0xBC, "VK_OEM_COMMA", "For any country/region, the ',' key", kBoth},  // 190
    {0xBD, "VK_OEM_MINUS", "For any country/region, the '-' key", kBoth},  // 191
    {0xBE, "VK_OEM_PERIOD", "For any country/region, the '.' key", kBoth},  // 192
    {0xBF, "VK_OEM_2",
     "Used for miscellaneous characters; it can vary by keyboard. For the US standard keyboard, the '/?' key",
     kBoth},  // 193
    {0xC0, "VK_OEM_3",
     "Used for miscellaneous characters; it can vary by keyboard. For the US standard keyboard, the '`~' key",
     kBoth},  // 194
    {0xC1, "", "Reserved", kNone},  // 195
    {0xC2, "", "Reserved", kNone},  // 196
    {0xC3, "", "Reserved", kNone},  // 197
    {0xC4, "", "Reserved", kNone},  // 198
    {0xC5, "", "Reserved", kNone},  // 199
    {0xC6, "", "Reserved", kNone},  // 200
    {0xC7, "", "Reserved", kNone},  // 201
    {0xC8, "", "Reserved", kNone},  // 202
    {0xC9, "", "Reserved", kNone},  // 203
    {0xCA, "", "Reserved", kNone},  // 204
    {0xCB, "", "Reserved", kNone},  // 205
    {0xCC, "", "Reserved", kNone},  // 206
    {0xCD, "", "Reserved", kNone},  // 207
    {0xCE, "", "Reserved", kNone},  // 208
    {0xCF, "", "Reserved", kNone},  // 209
    {0xD0, "", "Reserved", kNone},  // 210
    {0xD1, "", "Reserved", kNone},  // 211
    {0xD2, "", "Reserved", kNone},  // 212
    {0xD3, "", "Reserved", kNone},  // 213
    {0xD4, "", "Reserved", kNone},  // 214
    {0xD5, "", "Reserved", kNone},  // 215
    {0xD6, "", "Reserved", kNone},  // 216
    {0xD7, "", "Reserved", kNone},  // 217
    {0xD8, "", "Unassigned", kNone},  // 218
    {0xD9, "", "Unassigned", kNone},  // 219
    {0xDA, "", "Unassigned", kNone},  // 220
    {0xDB, "VK_OEM_4",
     "Used for miscellaneous characters; it can vary by keyboard. For the US standard keyboard, the '[{' key",
     kBoth},  // 221
    {0xDC, "VK_OEM_5",
     "Used for miscellaneous characters; it can vary by keyboard. For the US standard keyboard, the '\\|' key",
     kBoth},  // 222
    {0xDD, "VK_OEM_6",
     "Used for miscellaneous characters; it can vary by keyboard. For the US standard keyboard, the ']}' key",
     kBoth},  // 223
    {0xDE, "VK_OEM_7",
     "Used for miscellaneous characters; it can vary by keyboard. For the US standard keyboard, the "
     "'single-quote/double-quote' key",
     kBoth},  // 224
    {0xDF, "VK_OEM_8", "Used for miscellaneous characters; it can vary by keyboard", kNone},  // 225
    {0xE0, "", "Reserved", kNone},  // 226
    {0xE1, "", "OEM specific", kNone},  // 227
    {0xE2, "VK_OEM_102", "Either the angle bracket key or the backslash key on the RT 102-key keyboard", kNone},  // 228
    {0xE3, "", "OEM specific", kNone},  // 229
    {0xE4, "", "OEM specific", kNone},  // 230
    {0xE5, "VK_PROCESSKEY", "IME PROCESS key", kNone},  // 231
    {0xE6, "", "OEM specific", kNone},  // 232
    {0xE7, "VK_PACKET", "Used to pass Unicode characters as if they were keystrokes", kNone},  // 233
    {0xE8, "", "Unassigned", kNone},  // 234
    {0xE9, "", "OEM specific", kNone},  // 235
    {0xEA, "", "OEM specific", kNone},  // 236
    {0xEB, "", "OEM specific", kNone},  // 237
    {0xEC, "", "OEM specific", kNone},  // 238
    {0xED, "", "OEM specific", kNone},  // 239
    {0xEE, "", "OEM specific", kNone},  // 240
    {0xEF, "", "OEM specific", kNone},  // 241
    {0xF0, "", "OEM specific", kNone},  // 242
    {0xF1, "", "OEM specific", kNone},  // 243
    {0xF2, "", "OEM specific", kNone},  // 244
    {0xF3, "", "OEM specific", kNone},  // 245
    {0xF4, "", "OEM specific", kNone},  // 246
    {0xF5, "", "OEM specific", kNone},  // 247
    {0xF6, "VK_ATTN", "Attn key", kNone},  // 248
    {0xF7, "VK_CRSEL", "CrSel key", kNone},  // 249
    {0xF8, "VK_EXSEL", "ExSel key", kNone},  // 250
    {0xF9, "VK_EREOF", "Erase EOF key", kNone},  // 251
    {0xFA, "VK_PLAY", "Play key", kNone},  // 252
    {0xFB, "VK_ZOOM", "Zoom key", kNone},  // 253
    {0xFC, "VK_NONAME", "Reserved", kNone},  // 254
    {0xFD, "VK_PA1", "PA1 key", kNone},  // 255
    {0xFE, "VK_OEM_CLEAR", "Clear key", kNone},  // 256
}};

}  // namespace quarn::platform::keys
