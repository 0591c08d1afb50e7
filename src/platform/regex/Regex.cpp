#include "platform/regex/Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <new>

namespace quarn::platform::regex {

namespace {

// Every match is bounded: about a million backtracking steps (a few milliseconds) and a 1 MB JIT stack, which
// holds a simple repeat over 10,000 characters. A text that needs more is an error, never a quiet "no match".
constexpr std::uint32_t kMatchLimit = 1'000'000;
constexpr PCRE2_SIZE kJitStackStart = 32 * 1024;
constexpr PCRE2_SIZE kJitStackMax = 1024 * 1024;

std::string ErrorMessage(int errorCode) {
  PCRE2_UCHAR message[256];
  pcre2_get_error_message(errorCode, message, sizeof message);
  return reinterpret_cast<const char*>(message);
}

// Invalid UTF-8 in the subject is text that cannot match, not a failure of the expression.
bool IsSubjectUtfError(int rc) { return rc <= PCRE2_ERROR_UTF8_ERR1 && rc >= PCRE2_ERROR_UTF8_ERR21; }

}  // namespace

struct TRegEx::Compiled {
  pcre2_code* code = nullptr;
  pcre2_match_data* matchData = nullptr;
  pcre2_match_context* matchContext = nullptr;
  pcre2_jit_stack* jitStack = nullptr;
  ~Compiled() {
    if (jitStack) pcre2_jit_stack_free(jitStack);
    if (matchContext) pcre2_match_context_free(matchContext);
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
    throw ERegularExpressionError("invalid regular expression at offset " + std::to_string(errorOffset) + ": " +
                                  ErrorMessage(errorCode));
  }
  pcre2_jit_compile(compiled_->code, PCRE2_JIT_COMPLETE);  // falls back to the interpreter when JIT is absent
  compiled_->matchData = pcre2_match_data_create_from_pattern(compiled_->code, nullptr);
  compiled_->matchContext = pcre2_match_context_create(nullptr);
  if (!compiled_->matchData || !compiled_->matchContext) throw std::bad_alloc();
  pcre2_set_match_limit(compiled_->matchContext, kMatchLimit);
  compiled_->jitStack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
  // Without a stack of its own the JIT code uses a 32 KB one; the interpreter needs none.
  if (compiled_->jitStack) pcre2_jit_stack_assign(compiled_->matchContext, nullptr, compiled_->jitStack);
}

TRegEx::~TRegEx() = default;
TRegEx::TRegEx(TRegEx&&) noexcept = default;
TRegEx& TRegEx::operator=(TRegEx&&) noexcept = default;

bool TRegEx::IsMatch(std::string_view subject) const {
  const int rc = pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                             compiled_->matchData, compiled_->matchContext);
  if (rc >= 0) return true;
  if (rc == PCRE2_ERROR_NOMATCH || IsSubjectUtfError(rc)) return false;
  throw ERegularExpressionLimitError("the regular expression needs more work than allowed on a text of " +
                                     std::to_string(subject.size()) + " bytes (" + ErrorMessage(rc) + ")");
}

}  // namespace quarn::platform::regex
