// vindra-pe-writer DESCRIPTION.json OUTPUT_DIR
//
// Writes small resource-only DLLs that carry version resources, as the sample environment's module files
// (so that no binary from elsewhere is kept in the source tree). The description is one JSON object:
//
//   {
//     "files": [
//       {
//         "output": "drive_c/Program Files/Acme/acme.dll",  // relative to OUTPUT_DIR, no "..", or instead
//         "path": "C:\\Program Files\\Acme\\acme.dll",        // a path on drive C:, OUTPUT_DIR standing for drive C:
//         "machine": "i386",                // optional: "i386" (PE32, the default) or "amd64" (PE32+)
//         "fileType": "dll",                // optional: "dll" (the default) or "app"
//         "fileVersion": "1.2.3.4",         // required: one to four parts, each 0 to 65535
//         "productVersion": "1.2",          // optional: defaults to fileVersion
//         "language": 1033,                 // optional: the language identifier, default 1033 (0x409)
//         "codePage": 1252,                 // optional: default 1252
//         "strings": {                      // optional: the string table, written in the order given
//           "CompanyName": "Acme",
//           "FileDescription": "Acme expert"
//         },
//         "extraLanguages": [               // optional: further version resources of the same file
//           { "language": 1031, "codePage": 1252, "fileVersion": "1.2.3.4", "strings": { ... } }
//         ]
//       }
//     ]
//   }
//
// An extra language takes the file's versions, file type and code page unless it gives its own. Each file
// is written through a temporary file and a rename. A fault in the description is reported on one line
// naming the entry and field, and then nothing is written at all. Two entries may not name the same output.
#include <iostream>
#include <string>

#include "pe/PeDescription.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vindra-pe-writer DESCRIPTION.json OUTPUT_DIR\n";
    return 2;
  }
  std::string error;
  if (!quarn::platform::pe::WriteImagesFromDescription(argv[1], argv[2], error)) {
    std::cerr << "vindra-pe-writer: " << error << "\n";
    return 1;
  }
  return 0;
}
