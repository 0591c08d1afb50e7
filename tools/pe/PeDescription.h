#pragma once
// A JSON description of PE files to write (the format is documented in tools/pe_writer_main.cpp), turned
// into writer contents and written below one output folder.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "pe/PeWriter.h"

namespace quarn::platform::pe {

struct ImageJob {
  std::filesystem::path output;  // relative, normalised, never leaving the output folder
  PeImageContent image;
};

// Parses the whole description; false with `error` naming the entry and field at the first fault.
bool ParseImageDescription(std::string_view json, std::vector<ImageJob>& jobs, std::string& error);

// Reads the description file, checks all of it, then writes each file below `outputDir` (creating folders).
// Nothing is written when the description has a fault.
bool WriteImagesFromDescription(const std::filesystem::path& description, const std::filesystem::path& outputDir,
                                std::string& error);

}  // namespace quarn::platform::pe
