#pragma once
// The print preview: the prepared pages of one or more reports, one page at a time, at a zoom of
// 40 to 200 percent with scroll bars when the page does not fit; page turning runs across the
// reports as one sequence. The window's placement and zoom are kept in the calling program's
// profile under "VelRpPreviewDlg". Ending through "Drukuj" answers kPrint.

#include "platform/ui/dialog.h"
#include "print/engine/pressan_export.h"
#include "report/runtime/report_manager.h"

#include <QtWidgets/QAbstractScrollArea>

#include <vector>

namespace qx::base {
class Profile;
}

namespace qx::print {

class PRESSAN_EXPORT CVelRpPreviewWnd : public QAbstractScrollArea {
public:
    static constexpr int kMargin = 10;

    explicit CVelRpPreviewWnd(QWidget* parent = nullptr);
    void SetRepMan(report::CReportManager* report);
    report::CReportManager* GetRepMan() const { return m_report; }
    void SetZoom(int percent);
    int GetZoom() const { return m_zoom; }
    // The page number a caller keeps with the window; the window itself does not use it.
    int& CurPage() { return m_nPage; }
    // The page's shown size: its size on the screen, the margins around it, times the zoom.
    QSize ShownSize() const;
    void ResizeScrollBars();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // A quick second click zooms again rather than waiting for a double click.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }

private:
    report::CReportManager* m_report = nullptr;
    int m_nPage = 0;
    int m_zoom = 100;
};

// Asks for the number of a page to go to, from 1 to the count.
class PRESSAN_EXPORT CVelRpGoToPageDlg : public ui::Dialog {
public:
    explicit CVelRpGoToPageDlg(QWidget* parent = nullptr);
    int page = 0;
    int count = 100;

protected:
    bool onInitDialog() override;
    void onOK() override;
};

class PRESSAN_EXPORT CVelRpPreviewDlg : public ui::Dialog {
public:
    enum Control : int {
        idPage = 15000, idPrintButton = 58116, idPrevious = 58115, idNext = 58114, idGoTo = 58113,
        idZoomIn = 58117, idZoomOut = 58118, idClose = 58112, idHelpButton = 57670,
    };
    static constexpr int kPrint = 15018;
    static constexpr int kMinZoom = 40, kMaxZoom = 200, kZoomStep = 5;
    static constexpr const char* kSection = "VelRpPreviewDlg";

    explicit CVelRpPreviewDlg(QWidget* parent = nullptr);
    ~CVelRpPreviewDlg() override;

    void AddRepMan(report::CReportManager* report) { m_reports.push_back(report); }
    int FindRepMan(report::CReportManager* report) const;
    void SetRepMan(report::CReportManager* report);
    report::CReportManager* GetRepMan() const { return m_current; }
    // The profile the placement and zoom live in; the program's own when none is set.
    void SetProfile(base::Profile* profile) { m_profile = profile; }

    void DoZoomin();
    void DoZoomout();
    int GetZoom() const;
    void CheckControls() {}
    // The commands of the button row.
    void OnPreviewPrint();
    void OnPreviewZoomin() { DoZoomin(); }
    void OnPreviewZoomout() { DoZoomout(); }
    void OnPreviewClose();
    void OnPreviewNext();
    void OnPreviewPrev();
    // Goes to page n (from 1) of the sequence of all reports; false when there is no such page.
    bool GoToPage(int page);
    // The current page in the sequence (from 1) and the pages of all reports.
    int SequencePage() const;
    int SequenceCount() const;
    // The page window while the dialog's window exists.
    CVelRpPreviewWnd* PageWindow() { return m_page; }

protected:
    bool onInitDialog() override;
    bool preTranslateMessage(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void SetZoom(int percent);

private:
    struct Range {
        int first = 0;
        int last = -1;
    };
    static Range PagesOf(report::CReportManager* report);
    void ResizeControls();
    void Repaint();
    void RefreshPage();
    void WriteRegistry();
    void OnPreviewNumpage();
    base::Profile* Profile() const;

    std::vector<report::CReportManager*> m_reports;
    report::CReportManager* m_current = nullptr;
    CVelRpPreviewWnd* m_page = nullptr; // a control of the window: created with it, destroyed with it
    int m_zoom = 100;
    unsigned m_restoreFlags = 3;
    base::Profile* m_profile = nullptr;
};

} // namespace qx::print
