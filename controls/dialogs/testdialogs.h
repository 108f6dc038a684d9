#pragma once
// The test queue that shows its result lines in a dialog, with a progress bar and the details of a
// line, and the dialog that lists the differences an object test found.

#include "controls/core/export.h"
#include "controls/core/objtest.h"
#include "controls/dialogs/flgdialog.h"

#include <memory>
#include <vector>

namespace qx::controls {

enum TestDialogId : int {
    IDC_TEST_FRAME = 3033,
    IDC_TEST_LINES = 3034,
    IDC_TEST_PROGRESS = 3035,
    IDC_TEST_GO = 3036,
    IDC_TEST_DETAILS_LINES = 3037,
    IDC_TEST_DETAILS = 3038,
};
constexpr UINT ID_START_TESTS = 1025;

// The differences of an object test as a list.
class QV_EXPORT CDlgDetails : public CFlgDialog {
public:
    explicit CDlgDetails(const CObjTestErrorList* errors);

protected:
    void OnLoadData(CFlgDataExchange& dx) override;
    void AddFlexConstraints() override;

private:
    const CObjTestErrorList* m_pList;
};

// Details of a line that open the differences of an object test.
class QV_EXPORT CDlgObjTestDetails : public CTestDetails {
public:
    explicit CDlgObjTestDetails(const CObjTestErrorList* errors) : m_pList(errors) {}
    void ShowDetails() override;

private:
    const CObjTestErrorList* m_pList;
};

// The same for a queue that shows nothing.
class QV_EXPORT CTraceObjTestDetails : public CTestDetails {
public:
    explicit CTraceObjTestDetails(const CObjTestErrorList* errors) : m_pList(errors) {}
    void ShowDetails() override {}

private:
    const CObjTestErrorList* m_pList;
};

// RunTests shows the dialog; the tests start once it is up and their lines appear as they run.
// "Zamknij" during a run lets the running test end and starts no other.
class QV_EXPORT CDlgTestQueue : public CFlgDialog, public CTestQueue, public CTestOutput {
public:
    explicit CDlgTestQueue(QWidget* parent = nullptr);
    ~CDlgTestQueue() override;

    void RunTests() override;
    void BeforeTest(CTestItem* test) override;
    void PostTest(CTestItem* test) override;
    CTestOutput* GetOutput() override { return this; }
    void PrintLn(const char* text, std::unique_ptr<CTestDetails> details) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void HandleOK() override;
    void OnStartTests();
    void OnSelChangeLista();
    void OnSzeczegolyTestu();

private:
    bool m_bAutoStart = true;
    std::vector<std::unique_ptr<CTestDetails>> m_Details;
};

} // namespace qx::controls
