/*
 * Compares two object trees in step, then runs queues of tests. Compare starts at the root
 * recordsets; PrzejdzRs checks one pair row by row and hands each row's children to PrzejdzWezel,
 * which pairs the sibling levels and calls PrzejdzRs again. Differences collect in m_Errors, while
 * a missing recordset or values that cannot be compared end the walk with an exception.
 */
#include "controls/core/objtest.h"

#include "platform/base/error.h"
#include "platform/base/format.h"
#include "platform/com/com_error.h"

#include <QtCore/QtGlobal>

#include <algorithm>

namespace qx::controls {

HRESULT CObjTest::Compare()
{
    // Errors describes the latest comparison only; a missing source gives E_FAIL with an empty
    // list.
    m_Errors.clear();
    CTestRsSource* left = GetLeftSource();
    CTestRsSource* right = GetRightSource();
    if (!left || !right)
        return E_FAIL;
    const CSmartPtr<CLevelNode> leftRoot = left->GetFirstLevelNode();
    const CSmartPtr<CLevelNode> rightRoot = right->GetFirstLevelNode();
    if (!leftRoot)
        m_Errors.push_back(std::make_unique<CNoRecordsetTestError>("Lewy argument"));
    if (!rightRoot)
        m_Errors.push_back(std::make_unique<CNoRecordsetTestError>("Prawy argument"));
    if (leftRoot && rightRoot)
        PrzejdzRs(leftRoot->GetRsNode(), rightRoot->GetRsNode());
    return m_Errors.empty() ? S_OK : E_FAIL;
}

void CObjTest::PrzejdzWezel(CSmartPtr<CLevelNode> left, CSmartPtr<CLevelNode> right)
{
    // Neither side has a level below this row, which counts as agreement.
    if (!left && !right)
        return;
    if (!left || !right) {
        m_Errors.push_back(std::make_unique<CNoRecordsetTestError>(nullptr));
        return;
    }
    while (left && right) {
        PrzejdzRs(left->GetRsNode(), right->GetRsNode());
        left = left->GetNextLevelNode();
        right = right->GetNextLevelNode();
        // One side ran out of levels first: with three against two, two pairs are compared and one
        // error is added.
        if (!left != !right) {
            m_Errors.push_back(std::make_unique<CNoRecordsetTestError>(nullptr));
            return;
        }
    }
}

void CObjTest::PrzejdzRs(CSmartPtr<CRsNode> left, CSmartPtr<CRsNode> right)
{
    RsPtr leftRs;
    RsPtr rightRs;
    left->GetRs(leftRs);
    right->GetRs(rightRs);
    if (!leftRs || !rightRs)
        throw com::ComError(E_POINTER);
    const long count = leftRs->recordCount();
    // Rows are paired by position, so unequal counts end this branch, child levels included.
    if (count != rightRs->recordCount()) {
        m_Errors.push_back(std::make_unique<CRecordCountMismatchTestError>(nullptr));
        return;
    }
    const long fields = leftRs->fields().count();
    if (fields != rightRs->fields().count()) {
        m_Errors.push_back(std::make_unique<CFieldCountMismatchTestError>(nullptr));
        return;
    }
    // Moving to the first row of an empty ADO recordset is an error.
    if (count <= 0)
        return;
    std::string key;
    std::string link;
    left->GetKeyField(key);
    left->GetLinkField(link);
    leftRs->moveFirst();
    rightRs->moveFirst();
    // Testing one side for the end is enough, as the counts are equal.
    for (; !leftRs->eof(); leftRs->moveNext(), rightRs->moveNext()) {
        for (long position = 0; position < fields; ++position) {
            // Identifiers differ between two copies of an object; they are not compared.
            const std::string name = rightRs->fields()[position].name();
            if (name == key || name == link)
                continue;
            const auto equal =
                com::exactlyEqual(leftRs->fields()[position].value(), rightRs->fields()[position].value());
            // An empty result means the two values could not be compared, which is not the same as
            // a difference.
            if (!equal)
                throw com::ComError(E_INVALIDARG);
            if (!*equal)
                m_Errors.push_back(std::make_unique<CValueMismatchTestError>(name.c_str()));
        }
        // The child levels take their parent key from the current rows, so this has to come before
        // moveNext.
        PrzejdzWezel(left->GetFirstChildLevelNode(leftRs), right->GetFirstChildLevelNode(rightRs));
    }
}

// ---- queues

void CTestQueue::Add(CTestItem* test)
{
    m_Tests.insert(m_Tests.begin(), test);
}

void CTestQueue::RemoveAllTests()
{
    // Drops the pointers without deleting the tests. RunTests iterates over this same vector, so a
    // running test must not change it.
    m_Tests.clear();
    m_nCurrent = 0;
}

void CTestQueue::RunTests()
{
    m_nCurrent = 0;
    m_bWorking = true;
    // A failure that leaves the run must not leave the queue working, or it would never start again.
    struct IdleAtExit {
        bool& working;
        ~IdleAtExit() { working = false; }
    } idleAtExit{m_bWorking};
    for (CTestItem* test : m_Tests) {
        // Checked between tests: a test that calls TerminateTests still finishes and gets its
        // PostTest.
        if (!m_bContinue)
            break;
        ++m_nCurrent;
        CTestOutput* output = GetOutput();
        BeforeTest(test);
        // Only base::Error is held here; any other exception leaves the run without PostTest and
        // the remaining tests.
        try {
            test->Run(output, this);
        } catch (const base::Error& e) {
            // A database or COM failure ends only its own test; the log keeps why.
            qWarning("Test %s przerwany: %s", test->GetName(), e.what());
        }
        PostTest(test);
    }
}

std::string TestStartLine(const char* name)
{
    // A null name is replaced before it reaches %s.
    return base::format("%s: Początek testu", name ? name : "(null)");
}

std::string TestEndLine(const char* name)
{
    return base::format("%s: Koniec testu", name ? name : "(null)");
}

void CTraceTestQueue::BeforeTest(CTestItem* test)
{
    GetOutput()->PrintLn(TestStartLine(test->GetName()).c_str(), nullptr);
}

void CTraceTestQueue::PostTest(CTestItem* test)
{
    GetOutput()->PrintLn(TestEndLine(test->GetName()).c_str(), nullptr);
}

} // namespace qx::controls
