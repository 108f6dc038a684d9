#pragma once
// The frame's progress window, the application's progress part: a small top-most window in the
// middle of the main window with an icon, a list of steps with the running one marked, a labelled
// bar and a detail line. Long operations report to it on the main thread, so every change repaints
// it at once; no input reaches the program meanwhile, and clicks on it go to the window beneath.
// It also shows the program's balloon messages.

#include "framework/app/parts.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QWidget>

#include <string>
#include <vector>

namespace qx::frame {

class CRtProgress : public QWidget, public qx::app::CRtProgress {
public:
    static constexpr int kVisibleSteps = 5;

    CRtProgress();
    ~CRtProgress() override;

    HRESULT Start() override;
    HRESULT Stop() override;
    HRESULT Init(const char* label, short minimum, short maximum) override;
    HRESULT SetPos(std::uint32_t position) override;
    HRESULT Clear() override;
    HRESULT AddText(const char* text) override;
    HRESULT Update() override;
    HRESULT FirstIdleNotification() override { return S_OK; }
    HRESULT SecondIdleNotification() override { return S_OK; }
    HRESULT ShowTip(const char* title, const char* text, QWidget* window) override;
    HRESULT ShowTipAt(const char* title, const char* text, long x, long y) override;
    void SetText(const char* text) override;

    // What the window shows, for those who look.
    const std::vector<std::string>& Steps() const { return m_steps; }
    // The running step; -1 for none (every step counts as done).
    int CurrentStep() const { return m_nCurrent; }
    const std::string& Label() const { return m_strLabel; }
    const std::string& Detail() const { return m_strDetail; }
    QProgressBar& Bar() { return *m_pBar; }
    // The client size the layout needs.
    QSize CalcLayout();
    QRect ProgressLine() const { return m_progressLine; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void PumpPaint();
    bool Created() const { return m_bCreated; }

    QProgressBar* m_pBar;
    // The window it is centred on and stays above; not its parent.
    QPointer<QWidget> m_owner;
    std::vector<std::string> m_steps;
    int m_nCurrent = -1;
    std::string m_strLabel;
    std::string m_strDetail;
    QElapsedTimer m_started;
    bool m_bCreated = false;
    QRect m_icon;
    QRect m_stepColumn;
    QRect m_progressLine;
    QRect m_detailLine;
    QRect m_markerColumn;
    QRect m_statusColumn;
};

} // namespace qx::frame
