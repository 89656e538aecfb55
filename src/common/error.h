#pragma once
// The one error type that travels from the file layer and the print surface up
// to the event dispatcher, the only place that catches it.
#include <stdexcept>
#include <string>

namespace penko {

// Error numbers follow the classic BASIC run-time numbers (53 file not found,
// 70 permission denied, ...), which PENKO's error reports show beside the text.
enum ErrorCode : int {
    ErrIllegalCall = 5,
    ErrOutOfMemory = 7,
    ErrSubscript = 9,
    ErrInternal = 51,
    ErrBadFileName = 52,
    ErrFileNotFound = 53,
    ErrBadFileMode = 54,
    ErrDeviceIo = 57,
    ErrDiskFull = 61,
    ErrInputPastEnd = 62,
    ErrPermission = 70,
    ErrPathAccess = 75,
    ErrPrinter = 482,
};

// text and where are Shift-JIS bytes like every other text of the program.
class Error : public std::runtime_error {
public:
    Error(ErrorCode code, std::string text, std::string where)
        : std::runtime_error(text), m_code(code), m_text(std::move(text)), m_where(std::move(where)) {}
    ErrorCode code() const { return m_code; }
    const std::string& text() const { return m_text; }
    const std::string& where() const { return m_where; }

private:
    ErrorCode m_code;
    std::string m_text;
    std::string m_where;
};

} // namespace penko
