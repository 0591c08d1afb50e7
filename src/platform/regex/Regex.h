#pragma once
// Regular expressions over PCRE2 (UTF mode, JIT where available), with the options the text filter uses.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quarn::platform::regex {

// The engine refused a pattern; the message says where and why.
class ERegularExpressionError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Matching stopped at one of the bounds set on every match (steps, JIT stack), so that no answer is known.
class ERegularExpressionLimitError : public ERegularExpressionError {
public:
  using ERegularExpressionError::ERegularExpressionError;
};

struct TRegExOptions {
  bool multiLine = false;
  bool ignoreCase = false;
};

class TRegEx {
public:
  // Compiles the pattern; raises ERegularExpressionError when it is not a valid expression.
  TRegEx(std::string_view pattern, TRegExOptions options);
  ~TRegEx();
  TRegEx(TRegEx&&) noexcept;
  TRegEx& operator=(TRegEx&&) noexcept;

  // Whether the expression matches anywhere in `subject` (UTF-8; invalid UTF-8 never matches). Raises
  // ERegularExpressionLimitError when the match needs more than the bounds allow.
  bool IsMatch(std::string_view subject) const;

private:
  struct Compiled;
  std::unique_ptr<Compiled> compiled_;
};

}  // namespace quarn::platform::regex
