#pragma once
#include <exception>
#include <string>

namespace trelvix {

// An error the application reports to the user: its message is shown by
// TApplication::HandleException under the application title.
class Exception : public std::exception {
public:
  explicit Exception(std::wstring message) : message_(std::move(message)) {}
  const std::wstring& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return "trelvix::Exception"; }

private:
  std::wstring message_;
};

// What an error says to the user: an Exception's message, else the
// standard error's text ("Unknown error" for none).
std::wstring ExceptionMessage(const std::exception& error);

// Substitutes the first %s of a message template, e.g.
// Format(L"Invalid data type for '%s'", L"AppLaunch").
std::wstring FormatMessageText(std::wstring_view pattern, std::wstring_view argument);

} // namespace trelvix
