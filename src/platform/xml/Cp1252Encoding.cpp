#include "platform/xml/Cp1252Encoding.h"

#include <libxml/encoding.h>

#include <cstring>
#include <string>

#include "platform/text/Text.h"

namespace quarn::platform::xml {
namespace {

// libxml2's input converter: as many whole characters as `out` has room for. Every byte is a character.
int Cp1252ToUtf8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
  int read = 0;
  int written = 0;
  while (read < *inlen) {
    const std::string utf8 = text::Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(in + read), 1));
    if (written + static_cast<int>(utf8.size()) > *outlen) break;
    std::memcpy(out + written, utf8.data(), utf8.size());
    written += static_cast<int>(utf8.size());
    ++read;
  }
  *inlen = read;
  *outlen = written;
  return written;
}

// The output converter, for documents saved in Windows-1252: characters outside it are a conversion error.
int Utf8ToCp1252(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
  int read = 0;
  int written = 0;
  while (read < *inlen && written < *outlen) {
    const unsigned char lead = in[read];
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (read + length > *inlen) break;  // the rest of the character comes with the next call
    const std::string_view character(reinterpret_cast<const char*>(in + read), static_cast<std::size_t>(length));
    const std::string converted = text::Utf8ToCp1252(character);
    if (converted == "?" && character != "?") {
      *inlen = read;
      *outlen = written;
      return -2;
    }
    out[written++] = static_cast<unsigned char>(converted[0]);
    read += length;
  }
  *inlen = read;
  *outlen = written;
  return written;
}

}  // namespace

void RegisterCp1252WhenMissing() {
  if (xmlCharEncodingHandlerPtr existing = xmlFindCharEncodingHandler("windows-1252")) {
    xmlCharEncCloseFunc(existing);
    return;
  }
  // Registered handlers live as long as libxml2 does.
  xmlNewCharEncodingHandler("windows-1252", Cp1252ToUtf8, Utf8ToCp1252);
  xmlAddEncodingAlias("windows-1252", "cp1252");
}

}  // namespace quarn::platform::xml
