#pragma once
// Errors of the report engine: a numeric code from the engine's Polish error table, with a
// comment. Thrown by value and caught by reference as basic_exeption, err_exeption or exeption.

#include "report/core/ov_array.h"
#include "report/core/ov_string.h"
#include "report/core/scrivel_export.h"

#include <cstdint>
#include <exception>
#include <string>

namespace qx::report {

// Codes of the error table; 0-24 are script errors, 25-31 data-table errors.
enum ov_error_code : unsigned {
    ovErrUnknown = 0,
    ovErrTypeMismatch = 4,
    ovErrBadArrayIndex = 10,
    ovErrBadArraySize = 11,
    ovErrBadParameter = 19,
    ovErrExpectedLexeme = 20,
    ovErrUnexpectedLexeme = 21,
    ovErrTableOpen = 25,
    // A report file or memory image that ends early or contradicts its own lengths.
    ovErrDamagedReport = 32,
};

class SCRIVEL_EXPORT exeption : public std::exception {
public:
    explicit exeption(int autoDelete = 1) : m_autoDelete(autoDelete) {}
    exeption(const exeption&) = default;
    exeption& operator=(const exeption&) = default;
    ~exeption() override = default;
    // Disposes of an error made on the heap; one whose flag is 0 belongs to someone else and stays.
    virtual void Delete();
    const char* what() const noexcept override { return "report engine error"; }

protected:
    std::int32_t m_autoDelete;
};

class SCRIVEL_EXPORT err_exeption : public exeption {
public:
    err_exeption(unsigned code, const string_array* texts);
    // The code; out (when given) receives "err <code>:<text>", "error <code>:" for a code outside
    // the table, or "error <code>" without a table.
    unsigned GetError(ov_string* out) const;
    const char* what() const noexcept override { return m_what.c_str(); }

protected:
    std::uint32_t m_code;
    const string_array* m_texts; // not owned
    std::string m_what;
};

class SCRIVEL_EXPORT basic_exeption : public err_exeption {
public:
    explicit basic_exeption(unsigned code = ovErrUnknown);
    basic_exeption(unsigned code, const ov_string& comment);
    ov_string GetErrComment() const { return m_comment; }

private:
    ov_string m_comment;
};

// The engine's error texts, indexed by code.
SCRIVEL_EXPORT const string_array& ErrorTexts();

[[noreturn]] SCRIVEL_EXPORT void throw_basic_exeption(unsigned code, const ov_string& comment = ov_string());

} // namespace qx::report
