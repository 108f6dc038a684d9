#pragma once
// The wizard of a complex task: a band with the page's title and information, the pages one after
// another, and a last page that runs the task on a worker thread and shows its progress events in a
// summary list and two progress bars. "Anuluj" during the run asks the task to stop (between
// databases, and the running backup manager's call); after the run only "Zamknij" is left.

#include "controls/dialogs/flgdialog.h"
#include "controls/views/listboxes.h"
#include "interfaces/office.h"
#include "plugins/complex/dialogs/eventsink.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace qx::complex {

// What the wizard's DoModal answers when a run the user stopped ended it; every other way out
// answers IDCANCEL.
inline constexpr int ID_WIZFINISH = 12325;

class CComplexTaskDlg;

class CComplexTaskPage : public controls::CFlgDialog {
public:
    CComplexTaskPage(const char* templateName, std::string title, std::string info);

    const std::string& Title() const { return m_strTitle; }
    const std::string& Info() const { return m_strInfo; }
    // The skin's picture the band shows with the page.
    UINT HeaderBitmap() const { return m_nHeaderBitmap; }
    void SetHeaderBitmap(UINT bitmap) { m_nHeaderBitmap = bitmap; }
    // The page becomes the shown one.
    virtual void Enter() {}
    // The page is left forward; false keeps it (its errors are shown).
    virtual bool Leave() { return true; }

protected:
    // Enter and Escape belong to the wizard.
    void HandleOK() override;
    void HandleCancel() override;
    // Runs OnSaveData and shows what it rejected; true when nothing was.
    bool SaveAndCheck();
    // The wizard's caption, for the page's messages.
    std::string Caption() const;

    CComplexTaskDlg* m_pWizard = nullptr;

private:
    friend class CComplexTaskDlg;
    std::string m_strTitle;
    std::string m_strInfo;
    UINT m_nHeaderBitmap = 10001;
};

// The last page: the chosen databases, then the task's progress.
class CRunPage : public CComplexTaskPage, public TaskEventView {
public:
    CRunPage(std::string title, std::string info, std::string heading);

    // The lines before the run: the heading and the databases.
    void ShowDatabases(const std::vector<std::string>& names);
    void OnMessage(const std::string& text) override;
    void OnPercent(long percent) override;
    void OnPercent2(long percent) override;
    void OnStarted(const std::string& task) override;
    void OnCompleted(const std::string& description) override;

    controls::CSummaryListBox& List() { return m_list; }

protected:
    bool onInitDialog() override;
    void AddFlexConstraints() override;

private:
    std::string m_strHeading;
    controls::CSummaryListBox m_list;
};

class CComplexTaskDlg : public controls::CFlgDialog {
public:
    explicit CComplexTaskDlg(std::string caption, QWidget* parent = nullptr);
    ~CComplexTaskDlg() override;

    // Pages in their order; the last is the run page.
    void AddPage(CComplexTaskPage& page);
    void SetRunPage(CRunPage& page);

    int CurrentPage() const { return m_nCurrent; }
    void ShowPage(int index);
    void Next();
    void Back();
    // "W&ykonaj": the task on a worker thread; the wizard then waits for "Zamknij", unless the user
    // stopped the task (kComplexTaskAborted), which closes it at once with ID_WIZFINISH. "Anuluj"
    // during the run only records an abort request.
    void Finish();
    bool Running() const { return m_bRunning; }
    bool Finished() const { return m_bFinished; }

    // A sink that shows the task's events on the run page, queued to this thread.
    com::ComPtr<IComplexTaskEvents> MakeEventSink();
    // At every main progress event of the run; a wizard may act on the abort request here.
    virtual void OnTaskProgress() {}

protected:
    // On the worker: runs the task with its events going to `sink`; the outcome. The task reports
    // itself through its events; `message` says why the task object was never called, if it was not.
    virtual HRESULT RunTask(IComplexTaskEvents* sink, std::string& message) = 0;
    // From this thread when "Anuluj" has recorded an abort request during the run.
    virtual void OnAbortRequested() {}
    // From this thread when the task failed, not stopped by the user, with the cause it gave.
    virtual void OnTaskFailed(HRESULT, const std::string& /*cause*/) {}
    // The names the run page lists before the run.
    virtual std::vector<std::string> DatabaseNames() = 0;

    bool onInitDialog() override;
    void onDestroy() override;
    void AddFlexConstraints() override;

public:
    // Enter is the shown page's Next or "W&ykonaj", and "Zamknij" after the run; Escape and
    // "Anuluj" close, or stop a run.
    void HandleOK() override;
    void HandleCancel() override;

private:
    void UpdateButtons();
    void ShowHeaderPicture(UINT bitmap);

    std::string m_strCaption;
    std::vector<CComplexTaskPage*> m_pages;
    CRunPage* m_pRun = nullptr;
    int m_nCurrent = -1;
    std::atomic<bool> m_bRunning{false};

protected:
    // "Anuluj" was pressed while the task ran.
    bool m_bAbortRequested = false;

private:
    bool m_bFinished = false;
    std::thread m_worker;
};

} // namespace qx::complex
