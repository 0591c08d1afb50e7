#include "platform/regex/Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace quarn::platform::regex {

struct TRegEx::Compiled {
  pcre2_code* code = nullptr;
  pcre2_match_data* matchData = nullptr;
  ~Compiled() {
    if (matchData) pcre2_match_data_free(matchData);
    if (code) pcre2_code_free(code);
  }
};

TRegEx::TRegEx(std::string_view pattern, TRegExOptions options) : compiled_(std::make_unique<Compiled>()) {
  std::uint32_t flags = PCRE2_UTF | PCRE2_UCP;
  if (options.multiLine) flags |= PCRE2_MULTILINE;
  if (options.ignoreCase) flags |= PCRE2_CASELESS;
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  compiled_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags, &errorCode,
                                  &errorOffset, nullptr);
  if (!compiled_->code) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(errorCode, message, sizeof message);
    throw ERegularExpressionError("invalid regular expression at offset " + std::to_string(errorOffset) + ": " +
                                  reinterpret_cast<const char*>(message));
  }
  pcre2_jit_compile(compiled_->code, PCRE2_JIT_COMPLETE);  // falls back to the interpreter when JIT is absent
  compiled_->matchData = pcre2_match_data_create_from_pattern(compiled_->code, nullptr);
}

TRegEx::~TRegEx() = default;
TRegEx::TRegEx(TRegEx&&) noexcept = default;
TRegEx& TRegEx::operator=(TRegEx&&) noexcept = default;

bool TRegEx::IsMatch(std::string_view subject) const {
  const int rc = pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                             compiled_->matchData, nullptr);
  return rc >= 0;
}

}  // namespace quarn::platform::regex
