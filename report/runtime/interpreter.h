#pragma once
// The interpreter of report scripts. A small Basic: Dim with types and arrays, assignments,
// if/elseif/else/endif, for/next, while/wend, functions in modules, arithmetic on integers,
// exact numbers, amounts and dates, string concatenation, and fields of the report's tables as
// Table.Field. Programs are runs of {...} sections; a cell expression prints its text with the
// value of each {...} block's last expression in place of the block.
//
// Names compare without case. Assigning to an undeclared name declares it; reading one is an
// error. Every error is a basic_exeption with the engine's code and the place in its comment.

#include "report/core/ov_string.h"
#include "report/core/ov_variant.h"
#include "report/runtime/runtime_export.h"

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qx::report {

// What a script reaches beyond its own variables: the report's tables and pages.
class CScriptHost {
public:
    virtual ~CScriptHost() = default;
    // False when no table of the report has that name.
    virtual bool FieldValue(std::string_view table, std::string_view field, ov_variant& value) = 0;
    // A "declare table" section of a program.
    virtual void DeclareTable(std::string_view declaration) = 0;
    // The number of the page being generated, from 1.
    virtual int PageNumber() const = 0;
};

class RUNTIME_EXPORT CBasicInterpreter {
public:
    using ValueText = std::function<std::string(const ov_variant&)>;
    using Clock = std::function<std::time_t()>;

    CBasicInterpreter();
    ~CBasicInterpreter();
    CBasicInterpreter(const CBasicInterpreter&) = delete;
    CBasicInterpreter& operator=(const CBasicInterpreter&) = delete;

    // The folder of module files the report names without giving their text.
    void SetDefaultModulesPath(const ov_string& folder);
    ov_string GetDefaultModulesPath() const;
    void SetHost(CScriptHost* host);
    // Today's date for Date() and Now(); the system clock unless set.
    void SetClock(Clock clock);

    // Forgets every variable and function.
    void Reset();
    // Its functions become callable and its statements run. An empty text reads the module from
    // the modules folder ("<name>" or "<name>.bas"); a missing one is error 12.
    void LoadModule(std::string_view name, std::string_view text);
    void RunProgram(std::string_view program);
    // The printed text of a cell expression, each block's value written by `text`.
    std::string EvaluateCell(std::string_view expression, const ValueText& text);
    // The value of one expression (a group's condition, a range limit); braces around it are allowed.
    ov_variant Evaluate(std::string_view expression);

    bool GetVariable(std::string_view name, ov_variant& value) const;
    // Declares the name when it is new; a declared variable keeps its type.
    void SetVariable(std::string_view name, const ov_variant& value);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

// The plain text of a value: numbers with a decimal point and their digits, dates as the date
// format of the process gives them.
RUNTIME_EXPORT std::string PlainText(const ov_variant& value);

} // namespace qx::report
