#pragma once
// Tests of data objects: an object test compares the trees of two recordset sources and collects
// every difference; a test queue runs tests one after another and writes a line before and after
// each to an output, a test may attach details to a line. The queue with an output that shows
// nothing lives here; the dialog queue is in the dialog framework.

#include "controls/core/export.h"
#include "controls/core/objtestsource.h"

#include <memory>
#include <string>
#include <vector>

namespace qx::controls {

class QV_EXPORT CObjTestError {
public:
    virtual ~CObjTestError() = default;
    // The kind of difference; null in the base.
    virtual const char* GetDescription() const { return nullptr; }
    // Where it lies; null in the base.
    virtual const char* GetDetail() const { return nullptr; }
};

class QV_EXPORT CCTEWithString : public CObjTestError {
public:
    explicit CCTEWithString(const char* detail) : m_strDetail(detail ? detail : "") {}
    const char* GetDetail() const override { return m_strDetail.c_str(); }

private:
    std::string m_strDetail;
};

class QV_EXPORT CNoRecordsetTestError : public CCTEWithString {
public:
    using CCTEWithString::CCTEWithString;
    const char* GetDescription() const override { return "Nie udało się otrzymać recordsetu"; }
};

class QV_EXPORT CRecordCountMismatchTestError : public CCTEWithString {
public:
    using CCTEWithString::CCTEWithString;
    const char* GetDescription() const override { return "Liczba rekordów w recordsetach się nie zgadza"; }
};

class QV_EXPORT CFieldCountMismatchTestError : public CCTEWithString {
public:
    using CCTEWithString::CCTEWithString;
    const char* GetDescription() const override { return "Liczba pól w recordsetach się nie zgadza"; }
};

class QV_EXPORT CValueMismatchTestError : public CCTEWithString {
public:
    using CCTEWithString::CCTEWithString;
    const char* GetDescription() const override { return "Zawartość rekordsetów różni się"; }
};

// The errors in the order they were found; the list owns them.
using CObjTestErrorList = std::vector<std::unique_ptr<CObjTestError>>;

class CTestQueue;

class QV_EXPORT CTestDetails {
public:
    virtual ~CTestDetails() = default;
    virtual void ShowDetails() = 0;
};

class QV_EXPORT CTestOutput {
public:
    virtual ~CTestOutput() = default;
    // Takes the details over (null allowed).
    virtual void PrintLn(const char* text, std::unique_ptr<CTestDetails> details) = 0;
};

class QV_EXPORT CTestItem {
public:
    virtual ~CTestItem() = default;
    virtual void Run(CTestOutput* output, CTestQueue* queue) = 0;
    virtual const char* GetName() = 0;
};

// Compares the sources' trees: the root recordsets row by row, fields by position (the key and
// link fields left out, as they differ between two copies of an object), then the child levels of
// each row. Database and conversion errors of the sources leave Compare as exceptions.
class QV_EXPORT CObjTest {
public:
    virtual ~CObjTest() = default;
    virtual CTestRsSource* GetLeftSource() = 0;
    virtual CTestRsSource* GetRightSource() = 0;
    // S_OK without a difference; E_FAIL when one was found or a source is missing.
    virtual HRESULT Compare();

    const CObjTestErrorList& Errors() const { return m_Errors; }

protected:
    CObjTestErrorList m_Errors;

private:
    void PrzejdzWezel(CSmartPtr<CLevelNode> left, CSmartPtr<CLevelNode> right);
    void PrzejdzRs(CSmartPtr<CRsNode> left, CSmartPtr<CRsNode> right);
};

// Runs its tests from the one added last; COM and database errors of a test are written as a line
// and the queue goes on. Once terminated, no further test starts.
class QV_EXPORT CTestQueue {
public:
    virtual ~CTestQueue() = default;
    // Puts the test first; the queue does not own it.
    virtual void Add(CTestItem* test);
    virtual void RemoveAllTests();
    virtual void BeforeTest(CTestItem*) {}
    virtual void RunTests();
    virtual void PostTest(CTestItem*) {}
    virtual CTestOutput* GetOutput() = 0;

    int GetTestCount() const { return static_cast<int>(m_Tests.size()); }
    int GetCurrentTestNo() const { return m_nCurrent; }
    bool ContinueTest() const { return m_bContinue; }
    void TerminateTests() { m_bContinue = false; }
    bool IsWorking() const { return m_bWorking; }

protected:
    std::vector<CTestItem*> m_Tests;
    int m_nCurrent = 0;
    bool m_bContinue = true;
    bool m_bWorking = false;
};

class QV_EXPORT CTraceTestOutput : public CTestOutput {
public:
    void PrintLn(const char*, std::unique_ptr<CTestDetails>) override {}
};

class QV_EXPORT CTraceTestQueue : public CTestQueue {
public:
    void BeforeTest(CTestItem* test) override;
    void PostTest(CTestItem* test) override;
    CTestOutput* GetOutput() override { return &m_Output; }

private:
    CTraceTestOutput m_Output;
};

// The lines a queue writes around each test.
QV_EXPORT std::string TestStartLine(const char* name);
QV_EXPORT std::string TestEndLine(const char* name);

} // namespace qx::controls
